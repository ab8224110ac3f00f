#include "booklist/MissingFileCheck.h"

#include "booklist/BookListModel.h"
#include "catalogue/DocumentFile.h"

#include <QDir>
#include <QFileInfo>
#include <QIcon>
#include <QPalette>
#include <QSet>

namespace {

// A document's file by its base name, which mostly shares the record's
// text: a long list whose folder has none of its files keeps no paths.
struct Wanted
{
    qint64 bookId;
    QString baseName; // empty: the document names no file
};

// The documents of `wanted` whose file is not in `pdfFolder`, by their base names; each folder listed once.
QHash<qint64, QString> findMissing(const QList<Wanted> &wanted, const QString &pdfFolder, const ThreadJobs::Job &job)
{
    QHash<QString, QSet<QString>> folders; // folder -> its files' names
    QHash<qint64, QString> missing;
    for (const Wanted &each : wanted) {
        if (job.isDropped())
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
    : QObject(&books), m_books(books), m_jobs(new ThreadJobs(this))
{
    m_books.addMarks(this);
    connect(&m_books, &QAbstractItemModel::modelReset, this, &MissingFileCheck::drop);
}

MissingFileCheck::~MissingFileCheck() = default;

void MissingFileCheck::drop()
{
    m_jobs->drop();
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
    // A check dropped before goes on only until its next row.
    m_jobs->start([wanted = std::move(wanted), pdfFolder](const ThreadJobs::Job &job) { return findMissing(wanted, pdfFolder, job); },
                  [this](QHash<qint64, QString> missing) { takeResult(std::move(missing)); }, QThread::LowPriority);
}

bool MissingFileCheck::isRunning() const
{
    return m_jobs->isRunning();
}

QString MissingFileCheck::missingFile(qint64 bookId) const
{
    const QString baseName = m_missing.value(bookId);
    return baseName.isEmpty() ? QString() : DocumentFile::path(m_pdfFolder, baseName);
}

void MissingFileCheck::takeResult(QHash<qint64, QString> missing)
{
    m_missing = std::move(missing);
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
