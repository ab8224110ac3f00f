#include "catalogue/CatalogueConnection.h"

#include "catalogue/CatalogueCache.h"
#include "catalogue/CatalogueCopyCheck.h"
#include "catalogue/CatalogueImport.h"
#include "sqlite/JetText.h"
#include "catalogue/SqliteRows.h"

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
    sqlite3 *db = nullptr;
    quint64 generation = 0;
};

QString sqliteMessage(sqlite3 *db)
{
    return QString::fromUtf8(sqlite3_errmsg(db));
}

void bindParameter(sqlite3_stmt *statement, int index, const QVariant &value)
{
    int rc = SQLITE_OK;
    if (value.isNull()) {
        rc = sqlite3_bind_null(statement, index);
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
            rc = sqlite3_bind_int64(statement, index, value.toLongLong());
            break;
        case QMetaType::Double:
        case QMetaType::Float:
            rc = sqlite3_bind_double(statement, index, value.toDouble());
            break;
        case QMetaType::QByteArray: {
            const QByteArray bytes = value.toByteArray();
            rc = sqlite3_bind_blob64(statement, index, bytes.constData(), static_cast<sqlite3_uint64>(bytes.size()), SQLITE_TRANSIENT);
            break;
        }
        default: {
            const QByteArray text = value.toString().toUtf8();
            rc = sqlite3_bind_text64(statement, index, text.constData(), static_cast<sqlite3_uint64>(text.size()), SQLITE_TRANSIENT, SQLITE_UTF8);
            break;
        }
        }
    }
    if (rc != SQLITE_OK)
        throw CatalogueError(QStringLiteral("Параметр %1 запроса не задан: %2").arg(index).arg(QString::fromUtf8(sqlite3_errstr(rc))));
}

// Reads the whole result, then gives the statement to `release` (reset for
// another run, or finalize) whether the reading succeeded or threw.
CatalogueResult readAllThenRelease(sqlite3_stmt *statement, int (*release)(sqlite3_stmt *))
{
    const std::unique_ptr<sqlite3_stmt, int (*)(sqlite3_stmt *)> releaser(statement, release);
    return SqliteRows::readAll(statement);
}

// Opens an imported catalogue read-only with Jet's text semantics; null
// when SQLite cannot read the file.
sqlite3 *openImported(const QString &file)
{
    // The file never changes once written (a new version gets a new name),
    // so SQLite need not lock it.
    const QByteArray uri = QUrl::fromLocalFile(file).toString(QUrl::FullyEncoded).toUtf8() + "?immutable=1";
    sqlite3 *db = nullptr;
    int rc = sqlite3_open_v2(uri.constData(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr);
    if (rc == SQLITE_OK)
        rc = JetText::registerOn(db);
    if (rc != SQLITE_OK) {
        sqlite3_close(db);
        return nullptr;
    }
    return db;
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
    sqlite3_stmt *statement = nullptr;

    bool isValid() const { return handle && handle->db && handle->generation == generation && statement; }

    ~Private()
    {
        // A statement of a closed connection was finalized by close().
        if (isValid())
            sqlite3_finalize(statement);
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
    sqlite3_stmt *statement = d->statement;
    sqlite3_reset(statement);
    sqlite3_clear_bindings(statement);
    const int expected = sqlite3_bind_parameter_count(statement);
    if (parameters.size() != expected)
        throw CatalogueError(QStringLiteral("Запросу нужно параметров: %1, передано: %2").arg(expected).arg(parameters.size()));
    for (int i = 0; i < expected; ++i)
        bindParameter(statement, i + 1, parameters.at(i));
    return readAllThenRelease(statement, sqlite3_reset);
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

    sqlite3_stmt *compile(const QString &sql) const;
    void installCancelCheck()
    {
        if (!handle->db)
            return;
        if (!cancelled) {
            sqlite3_progress_handler(handle->db, 0, nullptr, nullptr);
            return;
        }
        // Every few thousand steps of the engine; non-zero interrupts the statement.
        sqlite3_progress_handler(handle->db, 4000, [](void *self) {
            return static_cast<Private *>(self)->cancelled() ? 1 : 0;
        }, this);
    }
    QString importedFile(const QFileInfo &catalogue);
    sqlite3 *openChecked(const QString &file, QString *problem) const;
    void discardCopy(const QString &file);
    void startPageCheck(const QString &file);
    void stopPageCheck();
    void pagesDamaged(quint64 generation, const QString &file, const QString &problem);
};

sqlite3_stmt *CatalogueConnection::Private::compile(const QString &sql) const
{
    if (!handle->db)
        throw CatalogueError(QStringLiteral("Соединение с каталогом не открыто"));
    if (!damage.isEmpty())
        throw CatalogueError(damage);
    const QByteArray text = sql.toUtf8();
    sqlite3_stmt *statement = nullptr;
    const char *tail = nullptr;
    if (sqlite3_prepare_v2(handle->db, text.constData(), static_cast<int>(text.size()), &statement, &tail) != SQLITE_OK)
        throw CatalogueError(QStringLiteral("Ошибка в запросе: %1").arg(sqliteMessage(handle->db)));
    if (!statement)
        throw CatalogueError(QStringLiteral("Пустой запрос"));
    // One statement per text, as Jet takes it; a final ";" is allowed.
    const QByteArray rest = QByteArray(tail, text.constData() + text.size() - tail).trimmed();
    if (!rest.isEmpty() && rest != ";") {
        sqlite3_finalize(statement);
        throw CatalogueError(QStringLiteral("В тексте запроса больше одной команды"));
    }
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
sqlite3 *CatalogueConnection::Private::openChecked(const QString &file, QString *problem) const
{
    std::optional<QString> found = CatalogueCopyCheck::fileProblem(file);
    sqlite3 *db = found ? nullptr : openImported(file);
    if (!found && !db)
        found = QStringLiteral("файл не открывается как база данных SQLite");
    if (!found)
        found = CatalogueCopyCheck::recordProblem(db);
    if (!found && pageCheck == PageCheck::BeforeUse)
        found = CatalogueCopyCheck::pageProblem(db);
    if (!found)
        return db;
    sqlite3_close(db);
    *problem = *found;
    return nullptr;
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
        sqlite3 *db = openImported(file);
        if (!db)
            return;
        const std::optional<QString> problem = CatalogueCopyCheck::pageProblem(db, &pageCheckStop);
        sqlite3_close(db);
        if (problem && !pageCheckStop)
            QMetaObject::invokeMethod(owner, [this, generation, file, reason = *problem] { pagesDamaged(generation, file, reason); }, Qt::QueuedConnection);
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
    if (generation != handle->generation || !handle->db)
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
    if (d->handle->db) {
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
    sqlite3 *db = d->openChecked(file, &problem);
    if (!db) {
        // A damaged copy is imported afresh once.
        d->discardCopy(file);
        file = d->importedFile(catalogue);
        db = d->openChecked(file, &problem);
        if (!db)
            throw CatalogueError(QStringLiteral("Копия каталога %1 повреждена: %2").arg(QDir::toNativeSeparators(file), problem));
    }
    d->handle->db = db;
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
    sqlite3 *db = openImported(file);
    if (!db)
        throw CatalogueError(QStringLiteral("Не удалось открыть копию каталога %1").arg(QDir::toNativeSeparators(file)));
    d->handle->db = db;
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
    sqlite3 *db = d->handle->db;
    if (!db)
        return;
    // Prepared statements still held elsewhere become invalid now.
    while (sqlite3_stmt *statement = sqlite3_next_stmt(db, nullptr))
        sqlite3_finalize(statement);
    sqlite3_close(db);
    d->handle->db = nullptr;
    ++d->handle->generation;
    d->openedFile.clear();
    emit closed();
}

bool CatalogueConnection::isOpen() const
{
    return d->handle->db != nullptr;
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
    return readAllThenRelease(d->compile(sql), sqlite3_finalize);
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
