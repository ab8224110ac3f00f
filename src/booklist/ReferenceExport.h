#pragma once

#include "booklist/ExportedDocument.h"

#include <QObject>

#include <functional>

class BookComposer;
class BookListView;
class QProgressDialog;
class QWidget;

// Exports the book list: the selected rows when more than one is selected,
// else the whole list, in the list's order and under its filters; to a file
// as CSV, a ГОСТ reference list (text or HTML), BibTeX or RIS, or to the clipboard as ГОСТ
// references (plain text and HTML). The documents' authors and
// institutions are read for the export, with a progress dialog that can be
// cancelled when that takes a while.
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

    ReferenceExport(BookListView &view, BookComposer &composer, QWidget *owner);

    // The rows an export takes, as source rows of the book model, in the
    // view's order: the selected ones when two or more are selected.
    QList<int> exportedRows() const;
    // The selected rows (the current one when only it is), for the clipboard.
    QList<int> chosenRows() const;
    // The documents of the rows; empty when the user cancelled the reading.
    QList<ExportedDocument> documents(const QList<int> &rows);

    // Asks for a file and writes the exported rows to it; tells failures.
    void exportToFile(Format format);
    // Writes the exported rows to a file without asking; throws nothing,
    // returns the failure's text (empty on success).
    QString writeFile(Format format, const QString &file);
    // Puts the chosen rows on the clipboard as ГОСТ references.
    void copyReferences();

    // How long reading may go before its progress shows (500 ms unless set).
    void setProgressDelay(int milliseconds) { m_progressDelay = milliseconds; }

    static QString fileFilter(Format format);
    static QByteArray encoded(Format format, const QList<ExportedDocument> &documents);

private:
    QList<int> rowsInViewOrder(bool selectedOnly) const;
    // The extents from the PDF files; false when the user cancelled.
    static bool countPages(QList<ExportedDocument> &documents, const QStringList &files, QProgressDialog *progress);

    BookListView &m_view;
    BookComposer &m_composer;
    QWidget *m_owner;
    int m_progressDelay = 500;
};
