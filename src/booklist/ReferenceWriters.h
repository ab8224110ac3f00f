#pragma once

#include "booklist/ExportedDocument.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>

// The export formats of the book list, each written from the documents in
// the order given.
namespace ReferenceWriters {

// A table for LibreOffice Calc and Excel: UTF-8 with a byte-order mark (so
// that both read it as UTF-8), ";" between fields (the list separator of a
// Russian locale), every field quoted, lines ended by CR LF.
QByteArray csv(const QList<ExportedDocument> &documents);
// Its byte-order mark and header line, and its lines of the documents.
QByteArray csvHead();
QByteArray csvLines(const QList<ExportedDocument> &documents);

// One bibliographic reference in the style of ГОСТ Р 7.0.100–2018.
QString gostReference(const ExportedDocument &document);
// A numbered reference list: plain text, one reference a line…
QString gostText(const QList<ExportedDocument> &documents);
// …and the same list as an HTML fragment (an ordered list), for the clipboard.
QString gostHtml(const QList<ExportedDocument> &documents);

// BibTeX entries (@techreport), keys made of the registration numbers.
QString bibtex(const QList<ExportedDocument> &documents);
// The entries of the documents, keys given before (and how often) in
// `keysUsed`: a key met again gets "_2", "_3"… as in one list.
QString bibtexEntries(const QList<ExportedDocument> &documents, QHash<QString, int> &keysUsed);

// RIS records (TY  - RPRT), lines ended by CR LF.
QString ris(const QList<ExportedDocument> &documents);

// A long list written a part at a time as UTF-8: the head, then its parts
// in order, give the same bytes as the whole list written at once (CSV,
// BibTeX, RIS). Only BibTeX's keys given so far are kept between parts.
class ListWriter
{
public:
    enum class Format {
        Csv,
        BibTeX,
        Ris
    };
    explicit ListWriter(Format format)
        : m_format(format) {}

    // What comes before the first document: CSV's byte-order mark and header.
    QByteArray head() const;
    // The next documents of the list.
    QByteArray part(const QList<ExportedDocument> &documents);

private:
    Format m_format;
    QHash<QString, int> m_bibtexKeys;
};

} // namespace ReferenceWriters
