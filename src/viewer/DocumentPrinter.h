#pragma once

#include <QPageRanges>

#include <QObject>
#include <QPointer>
#include <QString>

class QPrinter;
class QWidget;

// Prints the document on show where the print dialog chose. A CUPS queue
// gets the document's own PDF file (CUPS applies the range and the copies),
// so that text stays sharp and the job small; a PDF file chosen for the
// whole document gets a copy of it. Only a part of the document printed to
// a file goes page by page as images (RasterPrintJob): writing a PDF of some
// of its pages would need a PDF writer that reads PDF, which the program
// does not have.
class DocumentPrinter : public QObject
{
    Q_OBJECT

public:
    // `owner` owns the messages and the progress of printing to a file.
    explicit DocumentPrinter(QWidget *owner, QObject *parent = nullptr);

    // Prints the `chosen` pages (from 1) of the file `path`, a document of
    // `pageCount` pages, where `printer` says, as the dialog left it. Only a
    // copy of the whole document is done on return; the rest goes on in the
    // background.
    void print(const QString &path, int pageCount, const QPrinter &printer, const QPageRanges &chosen);

    static const QString FileFailedText;

signals:
    // A print ended, printed or not; when it failed the user has been told why.
    void jobFinished(bool printed);

private:
    void printToFile(const QString &path, int pageCount, const QPrinter &printer, const QPageRanges &chosen);

    QPointer<QWidget> m_owner;
};
