/*
 * Turns rows of the book list into documents and sends them to a file or the clipboard. Both ways
 * pass through readDocuments(), which reads the names on the calling thread and then lets
 * countPages() count the PDF pages on worker threads; endReading() closes the progress dialog and
 * hands over the result. One reading runs at a time: m_done is set while it lasts, and a new
 * reading cancels it. The callback gets a list, or nothing after a cancellation, and may run after
 * the starting call has returned.
 */
#include "booklist/ReferenceExport.h"

#include "base/PathSettings.h"
#include "widgets/GeneralErrorReport.h"
#include "widgets/MessageBoxes.h"
#include "booklist/BookListModel.h"
#include "booklist/BookListSortFilter.h"
#include "booklist/BookListView.h"
#include "booklist/PdfPageCount.h"
#include "booklist/ReferenceWriters.h"
#include "catalogue/CatalogueError.h"
#include "catalogue/DocumentFile.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFileInfo>
#include <QFileDialog>
#include <QMimeData>
#include <QProgressDialog>
#include <QSaveFile>
#include <QStandardPaths>
#include <QThread>
#include <QThreadPool>

#include <algorithm>

namespace {

// Reading a few hundred documents takes no time worth showing.
constexpr int ProgressFrom = 200;
// The documents whose names one lookup reads.
constexpr qsizetype NamesPerLookup = 256;

QString dialogCaption(int count, bool selected)
{
    return selected ? QStringLiteral("Экспорт выделенных документов (%1)").arg(count)
                    : QStringLiteral("Экспорт списка (%1)").arg(count);
}

} // namespace

ReferenceExport::ReferenceExport(BookListView &view, BookComposer &composer, QWidget *owner)
    : QObject(owner), m_view(view), m_composer(composer), m_owner(owner)
{
    m_progressTimer.setInterval(50);
    connect(&m_progressTimer, &QTimer::timeout, this, [this] {
        // The workers only raise the counter, as widgets may be used only on the GUI thread; this
        // timer carries the number over to the dialog.
        if (m_progress && m_counted)
            m_progress->setValue(m_counted->load());
    });
}

ReferenceExport::~ReferenceExport()
{
    // Counts not begun are skipped; m_counting waits for those running.
    if (m_stopCounting)
        m_stopCounting->store(true);
}

QList<int> ReferenceExport::rowsInViewOrder(bool selectedOnly) const
{
    const QAbstractItemModel *shown = m_view.model();
    QList<int> rows;
    if (!m_view.bookModel())
        return rows;
    if (selectedOnly) {
        QList<int> viewRows;
        for (const QModelIndex &index : m_view.selectionModel()->selectedRows())
            viewRows.append(index.row());
        // The selection promises no order, so the view rows are sorted before the mapping; sorting
        // source rows afterwards would give the model's order instead. View rows 7 and 2 give the
        // source row of 2, then that of 7.
        std::sort(viewRows.begin(), viewRows.end());
        for (int row : viewRows)
            rows.append(m_view.sortFilter()->mapToSource(shown->index(row, 0)).row());
        return rows;
    }
    rows.reserve(shown->rowCount());
    for (int row = 0; row < shown->rowCount(); ++row)
        rows.append(m_view.sortFilter()->mapToSource(shown->index(row, 0)).row());
    return rows;
}

QList<int> ReferenceExport::exportedRows() const
{
    const QList<int> selected = rowsInViewOrder(true);
    // A single selected row is taken as merely the current one: with 1 of 300 rows selected all
    // 300 are exported, with 2 selected just those 2.
    return selected.size() >= 2 ? selected : rowsInViewOrder(false);
}

QList<int> ReferenceExport::chosenRows() const
{
    QList<int> rows = rowsInViewOrder(true);
    if (rows.isEmpty() && m_view.currentSourceRow() >= 0)
        rows.append(m_view.currentSourceRow());
    return rows;
}

void ReferenceExport::readDocuments(const QList<int> &rows, std::function<void(Documents)> done)
{
    // The earlier reading's callback gets its empty answer here, before m_done is replaced below.
    cancelReading();
    const BookListModel *books = m_view.bookModel();
    if (!books) {
        done(QList<ExportedDocument>());
        return;
    }
    m_done = std::move(done);
    // Shown once the reading has taken m_progressDelay, whatever the rows:
    // a few documents' files can take a while too.
    m_progress = new QProgressDialog(QStringLiteral("Подготовка документов к экспорту…"), QStringLiteral("Отмена"), 0,
                                     int(rows.size()), m_owner);
    m_progress->setWindowTitle(QStringLiteral("Экспорт"));
    m_progress->setWindowModality(Qt::WindowModal);
    m_progress->setMinimumDuration(m_progressDelay);
    m_progress->setAutoReset(false);
    m_progress->setAutoClose(false);
    // A pointer of its own, since handling events below may end this reading or start another;
    // comparing it with m_progress tells whether this one is still current.
    const QPointer<QProgressDialog> progress = m_progress;
    QList<ExportedDocument> documents;
    documents.reserve(rows.size());
    const QString pdfFolder = PathSettings::current().pdfFolder;
    QStringList files; // each document's PDF file, for its extent
    files.reserve(rows.size());
    try {
        // The names of a few hundred documents a lookup.
        for (qsizetype first = 0; first < rows.size(); first += NamesPerLookup) {
            // 600 rows are read as 0–255, 256–511 and 512–599.
            const qsizetype last = std::min(first + NamesPerLookup, rows.size());
            std::vector<qint64> bookIds;
            bookIds.reserve(std::size_t(last - first));
            for (qsizetype index = first; index < last; ++index)
                bookIds.push_back(books->record(rows[index]).bookId);
            const QHash<qint64, BookComposer::NameLists> names = m_composer.nameListsOf(bookIds);
            for (qsizetype index = first; index < last; ++index) {
                const BookRecord &record = books->record(rows[index]);
                ExportedDocument document = ExportedDocument::of(record, names[record.bookId]);
                const QString name = DocumentFile::baseName(record.pdfName, record.regNo);
                // Every document gets an entry, empty when it names no file, so that files and
                // documents keep the same indexes for countPages().
                files.append(name.isEmpty() ? QString() : DocumentFile::path(pdfFolder, name));
                documents.append(std::move(document));
            }
            // A long list's names take a while: the dialog answers between them.
            if (rows.size() >= ProgressFrom) {
                // setValue() on a modal dialog handles pending events, so a click on cancel can
                // arrive within this call.
                progress->setValue(int(last));
                if (!progress || m_progress != progress)
                    return; // ended meanwhile, or another reading has taken its place
                if (progress->wasCanceled()) {
                    cancelReading();
                    return;
                }
            }
        }
    } catch (...) {
        // A newer reading's callback and dialog must stay untouched. Otherwise m_done is emptied
        // without being called, as the exception tells the caller.
        if (m_progress == progress) {
            m_done = {};
            m_progress = nullptr;
            progress->deleteLater();
        }
        throw;
    }
    countPages(std::move(documents), files);
}

// Each count starts a helper that reads the file: several run at once, on
// threads of their own, and the window answers meanwhile.
void ReferenceExport::countPages(QList<ExportedDocument> documents, const QStringList &files)
{
    // New counters for each reading: workers of an earlier one share the old pair, so their stop
    // flag stays set and their counts do not reach this dialog.
    m_counted = std::make_shared<std::atomic<int>>(0);
    m_stopCounting = std::make_shared<std::atomic<bool>>(false);
    m_progress->setLabelText(QStringLiteral("Подсчёт страниц в файлах документов…"));
    m_progress->setRange(0, int(files.size()));
    m_progress->setValue(0);
    connect(m_progress, &QProgressDialog::canceled, this, &ReferenceExport::cancelReading);
    m_progressTimer.start();
    // Copied for the job, so that a later setPageCounter() does not change a count under way.
    const PageCounter counter = m_pageCounter ? m_pageCounter : PageCounter([](const QString &file) { return PdfPageCount::of(file); });
    m_counting.start(
        [documents = std::move(documents), files, counter, counted = m_counted, stop = m_stopCounting](const ThreadJobs::Job &) mutable {
            // data() detaches the list once, before the workers start; each task then writes the
            // pages of its own element only, so no lock is needed.
            ExportedDocument *const each = documents.data();
            QThreadPool helpers;
            helpers.setMaxThreadCount(qBound(1, QThread::idealThreadCount(), 8));
            for (qsizetype index = 0; index < files.size(); ++index) {
                if (files[index].isEmpty() || !QFileInfo::exists(files[index])) { // a missing file needs no helper
                    // Counted all the same, so that the progress bar reaches the number of files.
                    ++*counted;
                    continue;
                }
                helpers.start([each, &files, &counter, counted, stop, index] {
                    // After a cancellation the queued tasks run through without counting, so
                    // waitForDone() waits only for counts already begun.
                    if (!stop->load())
                        each[index].pages = counter(files[index]);
                    ++*counted;
                });
            }
            // The tasks refer to the files, the counter and the documents held by this job, so it
            // must not return before they end.
            helpers.waitForDone();
            return documents;
        },
        [this](QList<ExportedDocument> documents) { endReading(std::move(documents)); });
}

void ReferenceExport::cancelReading()
{
    // m_done tells whether a reading is under way; without one there is nobody to answer.
    if (m_done)
        endReading(std::nullopt);
}

void ReferenceExport::endReading(Documents documents)
{
    if (m_stopCounting)
        m_stopCounting->store(true);
    m_counting.drop();
    m_progressTimer.stop();
    // Maybe inside the dialog's own signal or its setValue(): deleted later.
    if (m_progress)
        m_progress->deleteLater();
    m_progress = nullptr;
    // Emptied before the call, so that the callback finds isReading() false, may start another
    // reading and is not called twice.
    if (auto done = std::exchange(m_done, {}))
        done(std::move(documents));
}

QString ReferenceExport::fileFilter(Format format)
{
    switch (format) {
    case Format::Csv:
        return QStringLiteral("Таблица CSV (*.csv)");
    case Format::GostText:
        return QStringLiteral("Список литературы, текст (*.txt)");
    case Format::GostHtml:
        return QStringLiteral("Список литературы, HTML (*.html)");
    case Format::BibTeX:
        return QStringLiteral("BibTeX (*.bib)");
    case Format::Ris:
        return QStringLiteral("RIS (*.ris)");
    }
    return QString();
}

QByteArray ReferenceExport::encoded(Format format, const QList<ExportedDocument> &documents)
{
    switch (format) {
    case Format::Csv:
        return ReferenceWriters::csv(documents);
    case Format::GostText:
        return ReferenceWriters::gostText(documents).toUtf8();
    case Format::GostHtml:
        // gostHtml() gives just the list, so a whole page is put around it, with its charset named
        // to match the UTF-8 bytes.
        return (QStringLiteral("<!DOCTYPE html>\n<html lang=\"ru\">\n<head><meta charset=\"utf-8\">"
                               "<title>Список литературы</title></head>\n<body>\n")
                + ReferenceWriters::gostHtml(documents) + QStringLiteral("</body>\n</html>\n"))
            .toUtf8();
    case Format::BibTeX:
        return ReferenceWriters::bibtex(documents).toUtf8();
    case Format::Ris:
        return ReferenceWriters::ris(documents).toUtf8();
    }
    return QByteArray();
}

void ReferenceExport::write(Format format, const QString &file, std::function<void(const QString &failure)> then)
{
    const QList<int> rows = exportedRows();
    try {
        readDocuments(rows, [file, format, then = std::move(then)](Documents exported) {
            if (!exported)
                return; // cancelled: nothing written
            // QSaveFile writes to a temporary file and replaces the target in commit(), so a
            // failed export leaves an existing file as it was.
            QSaveFile out(file);
            if (!out.open(QIODevice::WriteOnly) || out.write(encoded(format, *exported)) < 0 || !out.commit())
                then(QStringLiteral("Не удалось записать файл «%1»: %2").arg(QDir::toNativeSeparators(file), out.errorString()));
            else
                then(QString());
        });
    } catch (const CatalogueError &error) {
        then(QStringLiteral("Не удалось прочитать авторов и учреждения документов: %1").arg(error.message()));
    }
}

void ReferenceExport::writeFile(Format format, const QString &file)
{
    write(format, file, [this, file](const QString &failure) { emit fileWritten(file, failure); });
}

void ReferenceExport::exportToFile(Format format)
{
    // The same choice as in exportedRows(), made here because the caption must know whether the
    // count is of selected rows. write() takes the rows anew once the dialog has closed.
    const QList<int> selected = rowsInViewOrder(true);
    const int count = selected.size() >= 2 ? int(selected.size()) : int(rowsInViewOrder(false).size());
    if (count == 0) {
        MessageBoxes::information(m_owner, QStringLiteral("В списке нет документов для экспорта."));
        return;
    }
    QFileDialog dialog(m_owner, dialogCaption(count, selected.size() >= 2));
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setNameFilter(fileFilter(format));
    // The extension is cut out of the filter: "Таблица CSV (*.csv)" gives "csv)", then "csv"
    // without the bracket. This relies on one pattern per filter, with the bracket last.
    const QString suffix = fileFilter(format).section(QStringLiteral("*."), 1).chopped(1);
    dialog.setDefaultSuffix(suffix);
    dialog.setDirectory(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation));
    dialog.selectFile(QStringLiteral("Документы.") + suffix);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    const QString file = dialog.selectedFiles().constFirst();
    write(format, file, [this, file](const QString &failure) {
        if (!failure.isEmpty())
            MessageBoxes::error(m_owner, failure);
        emit fileWritten(file, failure);
    });
}

void ReferenceExport::copyReferences()
{
    try {
        readDocuments(chosenRows(), [](Documents chosen) {
            if (!chosen || chosen->isEmpty())
                return;
            // The clipboard takes ownership of this object in setMimeData().
            auto *data = new QMimeData;
            QString text;
            for (const ExportedDocument &document : std::as_const(*chosen))
                text += ReferenceWriters::gostReference(document) + QLatin1Char('\n');
            // One reference is copied without its line break, so it can be pasted into running
            // text; several keep one break each.
            data->setText(chosen->size() == 1 ? text.trimmed() : text);
            data->setHtml(ReferenceWriters::gostHtml(*chosen));
            QApplication::clipboard()->setMimeData(data);
        });
    } catch (const CatalogueError &error) {
        GeneralErrorReport::report(error);
    }
}
