#pragma once

#include <QString>
#include <QVariant>

// Where a document's PDF file lies: the PDF folder, the document's base name
// (PDFName, else RegNo, trimmed) and ".pdf".
namespace DocumentFile {

// The base name of a document's file; empty when both values are blank or null.
QString baseName(const QVariant &pdfName, const QVariant &regNo);

// The file name of a document: the base name and ".pdf", always appended.
QString fileName(const QString &baseName);

// The full path of a document's file in a folder.
QString path(const QString &folder, const QString &baseName);

// A file (not a folder) of that path exists.
bool isPresent(const QString &path);

} // namespace DocumentFile
