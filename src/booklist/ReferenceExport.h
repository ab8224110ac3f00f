#pragma once

#include "base/ThreadJobs.h"
#include "booklist/ExportedDocument.h"

#include <QObject>
#include <QPointer>
#include <QTimer>

#include <atomic>
#include <functional>
#include <memory>
#include <optional>

class BookComposer;
class BookListView;
class QProgressDialog;
class QWidget;

// Exports the book list: the selected rows when more than one is selected,
// else the whole list, in the list's order and under its filters; to a file
// as CSV, a ГОСТ reference list (text or HTML), BibTeX or RIS, or to the clipboard as ГОСТ
// references (plain text and HTML). The documents' authors and
// institutions are read for the export, and their PDF files' pages counted
// on threads of their own while the window answers, with a progress dialog
// that can be cancelled when that takes a while.
class ReferenceExport : public QObject
{
    Q_OBJECT

public:
    enum class Format {
        Csv,
        GostText,
        GostHtml,
        BibTeX,
        Ris
    };
    // The documents read, or nothing when the user cancelled.
    using Documents = std::optional<QList<ExportedDocument>>;
    // A PDF file's page count, 0 when unknown; called on threads of their own.
    using PageCounter = std::function<int(const QString &file)>;

    ReferenceExport(BookListView &view, BookComposer &composer, QWidget *owner);
    ~ReferenceExport() override;

    // The rows an export takes, as source rows of the book model, in the
    // view's order: the selected ones when two or more are selected.
    QList<int> exportedRows() const;
    // The selected rows (the current one when only it is), for the clipboard.
    QList<int> chosenRows() const;
    // Reads the documents of the rows, their extents counted from their
    // PDF files behind, and hands them to `done` here. A reading started
    // while one runs cancels that one. Throws CatalogueError when the names
    // cannot be read.
    void readDocuments(const QList<int> &rows, std::function<void(Documents)> done);
    bool isReading() const { return bool(m_done); }

    // Asks for a file and writes the exported rows to it; tells failures.
    void exportToFile(Format format);
    // Writes the exported rows to a file without asking; fileWritten()
    // follows (nothing when the user cancelled).
    void writeFile(Format format, const QString &file);
    // Puts the chosen rows on the clipboard as ГОСТ references.
    void copyReferences();

    // How long reading may go before its progress shows (500 ms unless set).
    void setProgressDelay(int milliseconds) { m_progressDelay = milliseconds; }
    // What counts the pages (PdfPageCount::of unless set).
    void setPageCounter(PageCounter counter) { m_pageCounter = std::move(counter); }

    static QString fileFilter(Format format);
    static QByteArray encoded(Format format, const QList<ExportedDocument> &documents);

signals:
    // A file has been written, or could not be: `failure` says why (empty on success).
    void fileWritten(const QString &file, const QString &failure);

private:
    QList<int> rowsInViewOrder(bool selectedOnly) const;
    void write(Format format, const QString &file, std::function<void(const QString &failure)> then);
    // Counts the documents' pages behind, then hands them to m_done.
    void countPages(QList<ExportedDocument> documents, const QStringList &files);
    void cancelReading();
    void endReading(Documents documents);

    BookListView &m_view;
    BookComposer &m_composer;
    QWidget *m_owner;
    int m_progressDelay = 500;
    PageCounter m_pageCounter;
    // The reading under way.
    std::function<void(Documents)> m_done;
    QPointer<QProgressDialog> m_progress;
    QTimer m_progressTimer;
    std::shared_ptr<std::atomic<int>> m_counted;
    std::shared_ptr<std::atomic<bool>> m_stopCounting;
    ThreadJobs m_counting;
};
