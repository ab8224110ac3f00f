#pragma once

#include "booklist/ExportedDocument.h"

#include <QByteArray>
#include <QList>
#include <QString>

// The export formats of the book list, each written from the documents in
// the order given.
namespace ReferenceWriters {

// A table for LibreOffice Calc and Excel: UTF-8 with a byte-order mark (so
// that both read it as UTF-8), ";" between fields (the list separator of a
// Russian locale), every field quoted, lines ended by CR LF.
QByteArray csv(const QList<ExportedDocument> &documents);

// One bibliographic reference in the style of ГОСТ Р 7.0.100–2018.
QString gostReference(const ExportedDocument &document);
// A numbered reference list: plain text, one reference a line…
QString gostText(const QList<ExportedDocument> &documents);
// …and the same list as an HTML fragment (an ordered list), for the clipboard.
QString gostHtml(const QList<ExportedDocument> &documents);

// BibTeX entries (@techreport), keys made of the registration numbers.
QString bibtex(const QList<ExportedDocument> &documents);

// RIS records (TY  - RPRT), lines ended by CR LF.
QString ris(const QList<ExportedDocument> &documents);

} // namespace ReferenceWriters
