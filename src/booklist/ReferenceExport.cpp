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
#include "catalogue/DocumentTypes.h"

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

QString dialogCaption(int count, bool selected)
{
    return selected ? QStringLiteral("Экспорт выделенных документов (%1)").arg(count)
                    : QStringLiteral("Экспорт списка (%1)").arg(count);
}

} // namespace

ReferenceExport::ReferenceExport(BookListView &view, BookComposer &composer, QWidget *owner)
    : QObject(owner), m_view(view), m_composer(composer), m_owner(owner)
{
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
    return selected.size() >= 2 ? selected : rowsInViewOrder(false);
}

QList<int> ReferenceExport::chosenRows() const
{
    QList<int> rows = rowsInViewOrder(true);
    if (rows.isEmpty() && m_view.currentSourceRow() >= 0)
        rows.append(m_view.currentSourceRow());
    return rows;
}

QList<ExportedDocument> ReferenceExport::documents(const QList<int> &rows)
{
    const BookListModel *books = m_view.bookModel();
    QList<ExportedDocument> documents;
    if (!books)
        return documents;
    std::unique_ptr<QProgressDialog> progress;
    if (rows.size() >= ProgressFrom) {
        progress = std::make_unique<QProgressDialog>(QStringLiteral("Подготовка документов к экспорту…"),
                                                     QStringLiteral("Отмена"), 0, int(rows.size()), m_owner);
        progress->setWindowTitle(QStringLiteral("Экспорт"));
        progress->setWindowModality(Qt::WindowModal);
        progress->setMinimumDuration(m_progressDelay);
    }
    documents.reserve(rows.size());
    const QString pdfFolder = PathSettings::current().pdfFolder;
    QStringList files; // each document's PDF file, for its extent
    files.reserve(rows.size());
    for (int index = 0; index < rows.size(); ++index) {
        const BookRecord &record = books->record(rows[index]);
        ExportedDocument document;
        document.title = record.title2;
        document.regNo = record.regNo.toString();
        document.year = BookListModel::shownText(record, BookListModel::YearColumn);
        document.typeName = documentTypeName(record.type);
        document.typeNamed = !document.typeName.isEmpty();
        if (!document.typeNamed) // a code outside the table, as the catalogue stores it
            document.typeName = record.type.toString().trimmed();
        document.annotation = record.annotationText();
        document.authors = m_composer.authorListOf(record.bookId);
        document.institutions = m_composer.institutionListOf(record.bookId);
        const QString name = DocumentFile::baseName(record.pdfName, record.regNo);
        files.append(name.isEmpty() ? QString() : DocumentFile::path(pdfFolder, name));
        documents.append(std::move(document));
        if (progress && index % 50 == 0) {
            progress->setValue(index);
            if (progress->wasCanceled())
                return {};
        }
    }
    if (!countPages(documents, files, progress.get()))
        return {};
    return documents;
}

// Each count starts a helper that reads the file: several run at once.
bool ReferenceExport::countPages(QList<ExportedDocument> &documents, const QStringList &files, QProgressDialog *progress)
{
    ExportedDocument *const counted = documents.data();
    QAtomicInt done = 0;
    QThreadPool helpers;
    helpers.setMaxThreadCount(qBound(1, QThread::idealThreadCount(), 8));
    for (qsizetype index = 0; index < files.size(); ++index) {
        if (files[index].isEmpty() || !QFileInfo::exists(files[index])) { // a missing file needs no helper
            ++done;
            continue;
        }
        helpers.start([counted, &files, &done, index] {
            counted[index].pages = PdfPageCount::of(files[index]);
            ++done;
        });
    }
    while (!helpers.waitForDone(50)) {
        if (!progress)
            continue;
        progress->setValue(int(done.loadRelaxed()));
        if (progress->wasCanceled()) {
            helpers.clear();
            helpers.waitForDone();
            return false;
        }
    }
    return true;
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

QString ReferenceExport::writeFile(Format format, const QString &file)
{
    try {
        const QList<int> rows = exportedRows();
        const QList<ExportedDocument> exported = documents(rows);
        if (exported.isEmpty() && !rows.isEmpty())
            return QString(); // cancelled: nothing written
        QSaveFile out(file);
        if (!out.open(QIODevice::WriteOnly) || out.write(encoded(format, exported)) < 0 || !out.commit())
            return QStringLiteral("Не удалось записать файл «%1»: %2")
                .arg(QDir::toNativeSeparators(file), out.errorString());
    } catch (const CatalogueError &error) {
        return QStringLiteral("Не удалось прочитать авторов и учреждения документов: %1").arg(error.message());
    }
    return QString();
}

void ReferenceExport::exportToFile(Format format)
{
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
    const QString suffix = fileFilter(format).section(QStringLiteral("*."), 1).chopped(1);
    dialog.setDefaultSuffix(suffix);
    dialog.setDirectory(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation));
    dialog.selectFile(QStringLiteral("Документы.") + suffix);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    const QString failure = writeFile(format, dialog.selectedFiles().constFirst());
    if (!failure.isEmpty())
        MessageBoxes::error(m_owner, failure);
}

void ReferenceExport::copyReferences()
{
    try {
        const QList<ExportedDocument> chosen = documents(chosenRows());
        if (chosen.isEmpty())
            return;
        auto *data = new QMimeData;
        QString text;
        for (const ExportedDocument &document : chosen)
            text += ReferenceWriters::gostReference(document) + QLatin1Char('\n');
        data->setText(chosen.size() == 1 ? text.trimmed() : text);
        data->setHtml(ReferenceWriters::gostHtml(chosen));
        QApplication::clipboard()->setMimeData(data);
    } catch (const CatalogueError &error) {
        GeneralErrorReport::report(error);
    }
}
