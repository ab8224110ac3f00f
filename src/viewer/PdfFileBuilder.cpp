/*
 * Assembles a PDF file in memory from object bodies, with the cross-reference table by which
 * readers find them. Objects are numbered from 1 in the order added, and bodies refer to each
 * other by these numbers.
 */
#include "viewer/PdfFileBuilder.h"

int PdfFileBuilder::addObject(const QByteArray &body)
{
    m_bodies.append(body);
    return int(m_bodies.size());
}

int PdfFileBuilder::addStream(const QByteArray &dictionaryEntries, const QByteArray &data)
{
    // The length counts the data alone, without the line break before endstream.
    return addObject("<< " + dictionaryEntries + " /Length " + QByteArray::number(data.size()) + " >>\nstream\n"
                     + data + "\nendstream");
}

QByteArray PdfFileBuilder::build(int rootObject, const QByteArray &trailerEntries) const
{
    QByteArray file("%PDF-1.4\n%\xE2\xE3\xCF\xD3\n");
    QList<qsizetype> offsets;
    for (qsizetype i = 0; i < m_bodies.size(); ++i) {
        // Taken before the object is written: the header has 15 bytes, so object 1 gets
        // 0000000015.
        offsets.append(file.size());
        file += QByteArray::number(i + 1) + " 0 obj\n" + m_bodies.at(i) + "\nendobj\n";
    }
    const qsizetype xref = file.size();
    // One more than the objects, for the free entry 0.
    file += "xref\n0 " + QByteArray::number(m_bodies.size() + 1) + "\n0000000000 65535 f \n";
    for (const qsizetype offset : offsets)
        file += QByteArray::number(offset).rightJustified(10, '0') + " 00000 n \n";
    file += "trailer\n<< /Size " + QByteArray::number(m_bodies.size() + 1) + " /Root "
        + QByteArray::number(rootObject) + " 0 R " + trailerEntries + " >>\nstartxref\n"
        + QByteArray::number(xref) + "\n%%EOF\n";
    return file;
}
