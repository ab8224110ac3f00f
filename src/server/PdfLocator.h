#pragma once

#include <QString>
#include <QVariant>

// A document's PDF file, named as the window names it (PDFName, else RegNo,
// and ".pdf" in the PDF folder), served only when it is a regular file
// that really lies inside the PDF folder: a name of the catalogue with
// "..", or a symbolic link pointing out of the folder, finds nothing.
namespace PdfLocator {

// The file's canonical path; empty when there is none to serve.
QString find(const QString &pdfFolder, const QVariant &pdfName, const QVariant &regNo);

} // namespace PdfLocator
