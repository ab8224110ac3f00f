#pragma once

#include "viewer/CupsPrintJob.h"

#include <QPageRanges>

#include <QObject>
#include <QPointer>
#include <QString>

#include <memory>

class QPrinter;
class QTemporaryDir;
class QWidget;

// Prints the document on show where the print dialog chose. A CUPS queue
// gets the document's own PDF file (CUPS applies the range and the copies),
// so that text stays sharp and the job small; a PDF file chosen for the
// whole document gets a copy of it, a part of it those very pages written
// as a file of their own (DocumentPartCopy), in the printer's page order.
class DocumentPrinter : public QObject
{
    Q_OBJECT

public:
    // `owner` owns the messages of printing.
    explicit DocumentPrinter(QWidget *owner, QObject *parent = nullptr);

    // Prints the `chosen` pages (from 1) of the file `path`, a document of
    // `pageCount` pages, where `printer` says, as the dialog left it. A file
    // that only the viewer's second engine reads (`damaged`) reaches CUPS as
    // a sound copy of the chosen pages, which CUPS's filters can read. Only a
    // copy of the whole document is done on return; the rest goes on in the
    // background.
    void print(const QString &path, int pageCount, const QPrinter &printer, const QPageRanges &chosen, bool damaged = false);

    static const QString FileFailedText;
    static const QString CopyFailedText;

signals:
    // A print ended, printed or not; when it failed the user has been told why.
    void jobFinished(bool printed);

private:
    // `copyFolder`: the folder of a copy made for CUPS, removed once CUPS is done with it.
    void sendToCups(const QString &file, const QString &destination, const QString &title,
                    const CupsPrintJob::Options &options, std::shared_ptr<QTemporaryDir> copyFolder);
    void printToFile(const QString &path, int pageCount, const QPrinter &printer, const QPageRanges &chosen);

    QPointer<QWidget> m_owner;
};
