#include "catalogue/CatalogueConnection.h"

#include "catalogue/CatalogueCache.h"
#include "catalogue/CatalogueCopyCheck.h"
#include "catalogue/CatalogueImport.h"
#include "catalogue/SqliteRows.h"
#include "sqlite/JetText.h"
#include "sqlite/SqliteDatabase.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QUrl>

#include <atomic>
#include <optional>
#include <thread>

#include <sqlite3.h>

namespace {

// The SQLite connection shared by the connection object and its prepared
// statements; the generation tells statements of an earlier opening apart.
struct SqliteHandle
{
    SqliteDatabase db;
    quint64 generation = 0;
};

void bindParameter(SqliteStatement &statement, int index, const QVariant &value)
try {
    if (value.isNull()) {
        statement.bindNull(index);
    } else {
        switch (value.typeId()) {
        case QMetaType::Bool:
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::Long:
        case QMetaType::LongLong:
        case QMetaType::Short:
        case QMetaType::UShort:
        case QMetaType::UChar:
        case QMetaType::Char:
            statement.bindInt64(index, value.toLongLong());
            break;
        case QMetaType::Double:
        case QMetaType::Float:
            statement.bindDouble(index, value.toDouble());
            break;
        case QMetaType::QByteArray: {
            const QByteArray bytes = value.toByteArray();
            statement.bindBlob(index, bytes.constData(), static_cast<size_t>(bytes.size()));
            break;
        }
        default: {
            const QByteArray text = value.toString().toUtf8();
            statement.bindText(index, std::string_view(text.constData(), static_cast<size_t>(text.size())));
            break;
        }
        }
    }
} catch (const SqliteError &error) {
    throw CatalogueError(QStringLiteral("Параметр %1 запроса не задан: %2").arg(index).arg(QString::fromUtf8(error.what())));
}

// Opens an imported catalogue read-only with Jet's text semantics; not open
// when SQLite cannot read the file.
SqliteDatabase openImported(const QString &file)
{
    // The file never changes once written (a new version gets a new name),
    // so SQLite need not lock it.
    const std::string uri = QUrl::fromLocalFile(file).toString(QUrl::FullyEncoded).toStdString() + "?immutable=1";
    try {
        SqliteDatabase db(uri, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI);
        db.check(JetText::registerOn(db.handle()));
        return db;
    } catch (const SqliteError &) {
        return SqliteDatabase();
    }
}

} // namespace

int CatalogueResult::columnIndex(const QString &name) const
{
    for (qsizetype i = 0; i < columns.size(); ++i) {
        if (columns.at(i).compare(name, Qt::CaseInsensitive) == 0)
            return static_cast<int>(i);
    }
    return -1;
}

struct CatalogueStatement::Private
{
    std::shared_ptr<SqliteHandle> handle;
    quint64 generation = 0;
    SqliteStatement statement;

    bool isValid() const { return handle && handle->db.isOpen() && handle->generation == generation && statement.isValid(); }

    ~Private()
    {
        // A statement of a closed connection was finalized by close().
        if (!isValid())
            statement.release();
    }
};

CatalogueStatement::CatalogueStatement() = default;
CatalogueStatement::~CatalogueStatement() = default;
CatalogueStatement::CatalogueStatement(CatalogueStatement &&) noexcept = default;
CatalogueStatement &CatalogueStatement::operator=(CatalogueStatement &&) noexcept = default;

bool CatalogueStatement::isValid() const
{
    return d && d->isValid();
}

CatalogueResult CatalogueStatement::run(const QVariantList &parameters)
{
    if (!isValid())
        throw CatalogueError(QStringLiteral("Запрос недействителен: соединение с каталогом закрыто"));
    SqliteStatement &statement = d->statement;
    statement.reset();
    statement.clearBindings();
    const int expected = statement.parameterCount();
    if (parameters.size() != expected)
        throw CatalogueError(QStringLiteral("Запросу нужно параметров: %1, передано: %2").arg(expected).arg(parameters.size()));
    for (int i = 0; i < expected; ++i)
        bindParameter(statement, i + 1, parameters.at(i));
    // Reset whether the reading succeeds or throws: the statement runs again.
    const auto reset = qScopeGuard([&statement] { statement.reset(); });
    return SqliteRows::readAll(statement);
}

struct CatalogueConnection::Private
{
    explicit Private(CatalogueConnection *owner)
        : owner(owner), importProgress([owner](const CatalogueImport::Progress &progress) {
              emit owner->importProgress(progress.table, progress.rows, progress.total);
          })
    {
    }

    // Imports through the helper; importFinished follows however it ends.
    void runImport(const QString &source, const QString &target)
    {
        const auto finished = qScopeGuard([this] { emit owner->importFinished(); });
        const auto import = [&] { CatalogueImport::run(source, target, importTimeLimit, importProgress); };
        if (importWait)
            importWait(import);
        else
            import();
    }

    CatalogueConnection *owner;
    QString databaseFile;
    std::chrono::milliseconds importTimeLimit{60000};
    ImportWait importWait;
    std::shared_ptr<SqliteHandle> handle = std::make_shared<SqliteHandle>();
    QString openedFile;
    // Used when the cache folder cannot be written: an import for this run.
    std::unique_ptr<QTemporaryDir> temporaryFolder;
    QString temporaryName;
    CatalogueImport::ProgressListener importProgress;
    PageCheck pageCheck = PageCheck::BeforeUse;
    // Set when the background check found the open copy damaged: every
    // statement fails with it until the next open().
    QString damage;
    // The background check of the open copy's pages, on a connection of its own.
    std::thread pageCheckThread;
    std::atomic<bool> pageCheckStop = false;

    std::function<bool()> cancelled;

    SqliteStatement compile(const QString &sql) const;
    void installCancelCheck()
    {
        if (!handle->db.isOpen())
            return;
        if (!cancelled) {
            sqlite3_progress_handler(handle->db.handle(), 0, nullptr, nullptr);
            return;
        }
        // Every few thousand steps of the engine; non-zero interrupts the statement.
        sqlite3_progress_handler(
            handle->db.handle(), 4000, [](void *self) {
                return static_cast<Private *>(self)->cancelled() ? 1 : 0;
            },
            this);
    }
    QString importedFile(const QFileInfo &catalogue);
    SqliteDatabase openChecked(const QString &file, QString *problem) const;
    void discardCopy(const QString &file);
    void startPageCheck(const QString &file);
    void stopPageCheck();
    void pagesDamaged(quint64 generation, const QString &file, const QString &problem);
};

SqliteStatement CatalogueConnection::Private::compile(const QString &sql) const
{
    if (!handle->db.isOpen())
        throw CatalogueError(QStringLiteral("Соединение с каталогом не открыто"));
    if (!damage.isEmpty())
        throw CatalogueError(damage);
    const QByteArray text = sql.toUtf8();
    std::string_view tail;
    SqliteStatement statement;
    try {
        statement = handle->db.prepare(std::string_view(text.constData(), static_cast<size_t>(text.size())), &tail);
    } catch (const SqliteError &error) {
        throw CatalogueError(QStringLiteral("Ошибка в запросе: %1").arg(QString::fromUtf8(error.what())));
    }
    if (!statement.isValid())
        throw CatalogueError(QStringLiteral("Пустой запрос"));
    // One statement per text, as Jet takes it; a final ";" is allowed.
    const QByteArray rest = QByteArray(tail.data(), static_cast<qsizetype>(tail.size())).trimmed();
    if (!rest.isEmpty() && rest != ";")
        throw CatalogueError(QStringLiteral("В тексте запроса больше одной команды"));
    return statement;
}

// The SQLite file for this version of the catalogue, imported if needed.
QString CatalogueConnection::Private::importedFile(const QFileInfo &catalogue)
{
    const CatalogueCache cache(catalogue);
    if (cache.makeWritable()) {
        CatalogueImport::removeAbandonedParts(cache.folder());
        if (!QFileInfo::exists(cache.file())) {
            runImport(catalogue.absoluteFilePath(), cache.file());
            cache.removeOtherVersions();
        }
        return cache.file();
    }
    // No cache folder to write to: import into a temporary folder kept for this run.
    if (!temporaryFolder || temporaryName != cache.name()) {
        auto folder = std::make_unique<QTemporaryDir>();
        if (!folder->isValid())
            throw CatalogueError(QStringLiteral("Нет папки для копии каталога: %1").arg(folder->errorString()));
        runImport(catalogue.absoluteFilePath(), folder->filePath(cache.name()));
        temporaryFolder = std::move(folder);
        temporaryName = cache.name();
    }
    return temporaryFolder->filePath(temporaryName);
}

// The copy opened when it passes the checks that open() makes; null, with
// what is wrong, when it does not.
SqliteDatabase CatalogueConnection::Private::openChecked(const QString &file, QString *problem) const
{
    std::optional<QString> found = CatalogueCopyCheck::fileProblem(file);
    SqliteDatabase db = found ? SqliteDatabase() : openImported(file);
    if (!found && !db.isOpen())
        found = QStringLiteral("файл не открывается как база данных SQLite");
    if (!found)
        found = CatalogueCopyCheck::recordProblem(db);
    if (!found && pageCheck == PageCheck::BeforeUse)
        found = CatalogueCopyCheck::pageProblem(db);
    if (!found)
        return db;
    *problem = *found;
    return SqliteDatabase();
}

// Removes a damaged copy (a folder too, when one lies in its place), so
// that the next importedFile() makes it again.
void CatalogueConnection::Private::discardCopy(const QString &file)
{
    if (QFileInfo(file).isDir())
        QDir(file).removeRecursively();
    else
        QFile::remove(file);
    if (temporaryFolder && file == temporaryFolder->filePath(temporaryName))
        temporaryFolder.reset();
}

void CatalogueConnection::Private::startPageCheck(const QString &file)
{
    const quint64 generation = handle->generation;
    pageCheckStop = false;
    pageCheckThread = std::thread([this, file, generation] {
        std::optional<QString> problem;
        {
            SqliteDatabase db = openImported(file);
            if (!db.isOpen())
                return;
            problem = CatalogueCopyCheck::pageProblem(db, &pageCheckStop);
        }
        if (problem && !pageCheckStop)
            QMetaObject::invokeMethod(
                owner, [this, generation, file, reason = *problem] { pagesDamaged(generation, file, reason); }, Qt::QueuedConnection);
    });
}

void CatalogueConnection::Private::stopPageCheck()
{
    if (!pageCheckThread.joinable())
        return;
    pageCheckStop = true;
    pageCheckThread.join();
}

void CatalogueConnection::Private::pagesDamaged(quint64 generation, const QString &file, const QString &problem)
{
    // An answer about a copy that has been closed since counts no more.
    if (generation != handle->generation || !handle->db.isOpen())
        return;
    discardCopy(file);
    damage = QStringLiteral("Копия каталога %1 повреждена (%2), каталог будет прочитан заново").arg(QDir::toNativeSeparators(file), problem);
    emit owner->copyDamaged(damage);
}

CatalogueConnection::CatalogueConnection(QObject *parent)
    : QObject(parent), d(std::make_unique<Private>(this))
{
}

CatalogueConnection::~CatalogueConnection()
{
    d->stopPageCheck();
    if (d->handle->db.isOpen()) {
        const QSignalBlocker blocker(this);
        close();
    }
}

void CatalogueConnection::setDatabaseFile(const QString &path)
{
    d->databaseFile = path;
}

QString CatalogueConnection::databaseFile() const
{
    return d->databaseFile;
}

void CatalogueConnection::setImportTimeLimit(std::chrono::milliseconds limit)
{
    d->importTimeLimit = limit;
}

void CatalogueConnection::setImportWait(ImportWait wait)
{
    d->importWait = std::move(wait);
}

void CatalogueConnection::setPageCheck(PageCheck check)
{
    d->pageCheck = check;
}

void CatalogueConnection::open()
{
    if (isOpen())
        close();
    CatalogueImport::checkSource(d->databaseFile);
    const QFileInfo catalogue(d->databaseFile);
    QString file = d->importedFile(catalogue);
    QString problem;
    SqliteDatabase db = d->openChecked(file, &problem);
    if (!db.isOpen()) {
        // A damaged copy is imported afresh once.
        d->discardCopy(file);
        file = d->importedFile(catalogue);
        db = d->openChecked(file, &problem);
        if (!db.isOpen())
            throw CatalogueError(QStringLiteral("Копия каталога %1 повреждена: %2").arg(QDir::toNativeSeparators(file), problem));
    }
    d->handle->db = std::move(db);
    d->openedFile = file;
    d->installCancelCheck();
    d->damage.clear();
    if (d->pageCheck == PageCheck::Background)
        d->startPageCheck(file);
    emit opened();
}

void CatalogueConnection::openCopy(const QString &file)
{
    if (isOpen())
        close();
    SqliteDatabase db = openImported(file);
    if (!db.isOpen())
        throw CatalogueError(QStringLiteral("Не удалось открыть копию каталога %1").arg(QDir::toNativeSeparators(file)));
    d->handle->db = std::move(db);
    d->openedFile = file;
    d->installCancelCheck();
}

void CatalogueConnection::setCancelCheck(std::function<bool()> cancelled)
{
    d->cancelled = std::move(cancelled);
    d->installCancelCheck();
}

void CatalogueConnection::close()
{
    d->stopPageCheck();
    SqliteDatabase &db = d->handle->db;
    if (!db.isOpen())
        return;
    // Prepared statements still held elsewhere become invalid now (and
    // let go of theirs unfinalized).
    while (sqlite3_stmt *statement = sqlite3_next_stmt(db.handle(), nullptr))
        sqlite3_finalize(statement);
    db = SqliteDatabase();
    ++d->handle->generation;
    d->openedFile.clear();
    emit closed();
}

bool CatalogueConnection::isOpen() const
{
    return d->handle->db.isOpen();
}

QString CatalogueConnection::openedFile() const
{
    return d->openedFile;
}

void CatalogueConnection::importTo(const QString &target)
{
    CatalogueImport::checkTarget(d->databaseFile, target);
    // What an import into the same file that was killed left beside it.
    const QFileInfo written(target);
    CatalogueImport::removeAbandonedParts(written.path(), written.fileName() + QLatin1Char('.'));
    d->runImport(d->databaseFile, target);
}

CatalogueResult CatalogueConnection::query(const QString &sql)
{
    SqliteStatement statement = d->compile(sql);
    return SqliteRows::readAll(statement);
}

CatalogueStatement CatalogueConnection::prepare(const QString &sql)
{
    CatalogueStatement prepared;
    prepared.d = std::make_unique<CatalogueStatement::Private>();
    prepared.d->statement = d->compile(sql);
    prepared.d->handle = d->handle;
    prepared.d->generation = d->handle->generation;
    return prepared;
}
