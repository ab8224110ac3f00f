#include "booklist/MissingFileCheck.h"

#include "booklist/BookListModel.h"
#include "catalogue/DocumentFile.h"

#include <QDir>
#include <QFileInfo>
#include <QIcon>
#include <QPalette>
#include <QSet>
#include <QThread>

namespace {

// A document's file by its base name, which mostly shares the record's
// text: a long list whose folder has none of its files keeps no paths.
struct Wanted
{
    qint64 bookId;
    QString baseName; // empty: the document names no file
};

// The documents of `wanted` whose file is not in `pdfFolder`, by their base names; each folder listed once.
QHash<qint64, QString> findMissing(const QList<Wanted> &wanted, const QString &pdfFolder,
                                   const std::atomic<quint64> &current, quint64 generation)
{
    QHash<QString, QSet<QString>> folders; // folder -> its files' names
    QHash<qint64, QString> missing;
    for (const Wanted &each : wanted) {
        if (current.load() != generation)
            return {};
        if (each.baseName.isEmpty()) {
            missing.insert(each.bookId, QString());
            continue;
        }
        const QFileInfo file(DocumentFile::path(pdfFolder, each.baseName));
        const QString folder = file.absolutePath();
        auto listed = folders.find(folder);
        if (listed == folders.end()) {
            const QStringList names = QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System);
            listed = folders.insert(folder, QSet<QString>(names.begin(), names.end()));
        }
        if (!listed->contains(file.fileName()))
            missing.insert(each.bookId, each.baseName);
    }
    return missing;
}

} // namespace

MissingFileCheck::MissingFileCheck(BookListModel &books)
    : QObject(&books), m_books(books), m_current(std::make_shared<std::atomic<quint64>>(0))
{
    m_books.addMarks(this);
    connect(&m_books, &QAbstractItemModel::modelReset, this, &MissingFileCheck::drop);
}

MissingFileCheck::~MissingFileCheck()
{
    // Every check still running stops at its next row; none may outlive us.
    m_current->store(0);
    for (const QPointer<QThread> &thread : std::as_const(m_threads))
        if (thread)
            thread->wait();
}

void MissingFileCheck::drop()
{
    m_current->store(++m_generation);
    if (!m_missing.isEmpty()) {
        m_missing.clear();
        m_books.marksChanged();
    }
}

void MissingFileCheck::start(const QString &pdfFolder)
{
    drop();
    QList<Wanted> wanted;
    wanted.reserve(m_books.count());
    for (int row = 0; row < m_books.count(); ++row) {
        const BookRecord &record = m_books.record(row);
        wanted.append({record.bookId, DocumentFile::baseName(record.pdfName, record.regNo)});
    }
    m_pdfFolder = pdfFolder;
    const quint64 generation = m_generation;
    const std::shared_ptr<std::atomic<quint64>> current = m_current;
    QThread *thread = QThread::create([this, wanted = std::move(wanted), pdfFolder, current, generation] {
        const QHash<qint64, QString> missing = findMissing(wanted, pdfFolder, *current, generation);
        if (current->load() == generation)
            QMetaObject::invokeMethod(this, [this, generation, missing] { takeResult(generation, missing); },
                                      Qt::QueuedConnection);
    });
    // A check dropped before goes on only until its next row.
    m_threads.removeAll(nullptr);
    m_threads.append(thread);
    connect(thread, &QThread::finished, thread, &QObject::deleteLater);
    thread->start(QThread::LowPriority);
}

bool MissingFileCheck::isRunning() const
{
    for (const QPointer<QThread> &thread : m_threads)
        if (thread && thread->isRunning())
            return true;
    return false;
}

QString MissingFileCheck::missingFile(qint64 bookId) const
{
    const QString baseName = m_missing.value(bookId);
    return baseName.isEmpty() ? QString() : DocumentFile::path(m_pdfFolder, baseName);
}

void MissingFileCheck::takeResult(quint64 generation, const QHash<qint64, QString> &missing)
{
    if (generation != m_generation)
        return;
    m_missing = missing;
    if (!m_missing.isEmpty())
        m_books.marksChanged();
    emit finished(missingCount());
}

QVariant MissingFileCheck::mark(const BookRecord &record, int column, int role) const
{
    if (m_missing.isEmpty())
        return {};
    const auto found = m_missing.constFind(record.bookId);
    if (found == m_missing.constEnd())
        return {};
    switch (role) {
    case BookListRoles::SpokenMark:
        // Said with the title, which is read first and greyed for a missing file.
        if (column == BookListModel::TitleColumn)
            return QStringLiteral("файл не найден");
        break;
    case Qt::DecorationRole:
        if (column == BookListModel::RegNoColumn) {
            static const QIcon icon(QStringLiteral(":/booklist/missing-file.svg"));
            return icon;
        }
        break;
    case Qt::ForegroundRole:
        if (column == BookListModel::TitleColumn)
            return QPalette().brush(QPalette::Disabled, QPalette::Text);
        break;
    case Qt::ToolTipRole:
        if (found->isEmpty())
            return QStringLiteral("У документа не указано имя файла");
        return QStringLiteral("Нет файла документа: %1").arg(QDir::toNativeSeparators(DocumentFile::path(m_pdfFolder, *found)));
    default:
        break;
    }
    return {};
}
