#pragma once

// PDF files that the viewer tests make for themselves.

#include "viewer/PdfFileBuilder.h"

#include <QByteArray>
#include <QCryptographicHash>
#include <QFile>
#include <QFont>
#include <QList>
#include <QPair>
#include <QPainter>
#include <QPdfWriter>
#include <QRegularExpression>
#include <QString>

namespace TestPdfs {

// Writes `pages` A5 pages at 150 dpi in DejaVu Sans of `pointSize`; each
// page is drawn by `drawPage(painter, page from 0, paint area)`.
template <class DrawPage>
inline bool writeA5(const QString &path, qsizetype pages, int pointSize, bool bold, DrawPage drawPage)
{
    QPdfWriter writer(path);
    writer.setPageSize(QPageSize(QPageSize::A5));
    writer.setResolution(150);
    QPainter painter(&writer);
    if (!painter.isActive())
        return false;
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPointSize(pointSize);
    font.setBold(bold);
    painter.setFont(font);
    const QRect area(QPoint(0, 0), writer.pageLayout().paintRectPixels(150).size());
    for (qsizetype page = 0; page < pages; ++page) {
        if (page > 0)
            writer.newPage();
        drawPage(painter, page, area);
    }
    return painter.end();
}

// A good document of `pages` A5 pages, each with its number in large
// black letters ("Страница N") across the top half.
inline bool writeDocument(const QString &path, int pages)
{
    return writeA5(path, pages, 40, true, [](QPainter &painter, qsizetype page, const QRect &area) {
        painter.fillRect(QRect(0, 0, area.width(), area.height() / 8), Qt::black);
        painter.drawText(QRect(0, area.height() / 8, area.width(), area.height() / 2), Qt::AlignCenter,
                         QStringLiteral("Страница %1").arg(page + 1));
    });
}

// A document of A5 pages, each holding its lines of text, large.
inline bool writeTextDocument(const QString &path, const QList<QStringList> &pages)
{
    return writeA5(path, pages.size(), 24, false, [&pages](QPainter &painter, qsizetype page, const QRect &) {
        int y = 120;
        for (const QString &line : pages.at(page)) {
            painter.drawText(60, y, line);
            y += 90;
        }
    });
}

inline bool writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

inline QByteArray readBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A good document whose page tree loops: the first entry of the root /Pages
// node's /Kids points back at that node itself. The engine's load() never
// returns on it. The bytes keep their offsets, so the file stays well-formed.
inline QByteArray withLoopingPageTree(QByteArray pdf)
{
    const QRegularExpressionMatch root = QRegularExpression(QStringLiteral("/Pages (\\d+) 0 R")).match(QString::fromLatin1(pdf));
    if (!root.hasMatch())
        return QByteArray();
    const QByteArray node = root.captured(1).toLatin1();
    const qsizetype object = pdf.indexOf("\n" + node + " 0 obj");
    const qsizetype kids = object < 0 ? -1 : pdf.indexOf("/Kids", object);
    const QRegularExpressionMatch kid = QRegularExpression(QStringLiteral("\\d+ 0 R")).match(QString::fromLatin1(pdf), kids);
    if (kids < 0 || !kid.hasMatch())
        return QByteArray();
    const QByteArray self = (node + " 0 R").leftJustified(kid.capturedLength(), ' ');
    if (self.size() != kid.capturedLength())
        return QByteArray();
    return pdf.replace(kid.capturedStart(), kid.capturedLength(), self);
}

// A document whose cross-reference table misplaces the second page: its
// entry points at the file's first bytes. Qt PDF loads it without an error
// and is left in error all the same; poppler rebuilds the table and reads it.
inline QByteArray withSecondPageMisplaced(QByteArray pdf)
{
    QRegularExpressionMatchIterator pages = QRegularExpression(QStringLiteral("\n(\\d+) 0 obj\\s*<<\\s*/Type /Page\\b(?!s)"))
                                                .globalMatch(QString::fromLatin1(pdf));
    int object = -1;
    for (int seen = 1; pages.hasNext() && object < 0; ++seen) {
        const QRegularExpressionMatch page = pages.next();
        if (seen == 2)
            object = page.captured(1).toInt();
    }
    if (object < 0)
        return QByteArray();
    const qsizetype table = pdf.lastIndexOf("\nxref\n");
    const qsizetype firstEntry = table < 0 ? -1 : pdf.indexOf('\n', table + 6) + 1;
    const qsizetype entry = firstEntry + qsizetype(object) * 20;
    if (firstEntry <= 0 || entry + 20 > pdf.size() || pdf.mid(entry + 10, 9) != " 00000 n ")
        return QByteArray();
    return pdf.replace(entry, 10, "0000000001");
}

// A well-formed document whose page tree has no page.
inline QByteArray documentWithoutPages()
{
    PdfFileBuilder pdf;
    const int catalog = pdf.addObject("<< /Type /Catalog /Pages 2 0 R >>");
    pdf.addObject("<< /Type /Pages /Kids [] /Count 0 >>");
    return pdf.build(catalog);
}

// A PDF text string: UTF-16BE with its byte-order mark, in hex.
inline QByteArray textString(const QString &text)
{
    QByteArray bytes("\xFE\xFF", 2);
    for (const QChar c : text) {
        bytes.append(char(c.unicode() >> 8));
        bytes.append(char(c.unicode() & 0xff));
    }
    return '<' + bytes.toHex() + '>';
}

// A document of `pages` blank pages with an outline whose top entries are
// `entries`: a title and the page (from 0) it leads to; `opensWithOutline`
// asks a reader to show the outline at once (/PageMode /UseOutlines). No
// PDF writer of Qt writes outlines, so the objects are written here.
inline QByteArray documentWithOutline(int pages, const QList<QPair<QString, int>> &entries, bool opensWithOutline = false)
{
    PdfFileBuilder pdf;
    // Objects in order: the catalog, the page tree, the pages, the outline, its entries.
    const int firstPage = 3;
    const int outline = firstPage + pages;
    const int firstEntry = outline + 1;
    const auto ref = [](int object) { return QByteArray::number(object) + " 0 R"; };
    const int catalog = pdf.addObject("<< /Type /Catalog /Pages 2 0 R /Outlines " + ref(outline)
                                      + (opensWithOutline ? " /PageMode /UseOutlines" : "") + " >>");
    QByteArray kids;
    for (int page = 0; page < pages; ++page)
        kids += ref(firstPage + page) + ' ';
    pdf.addObject("<< /Type /Pages /Kids [" + kids + "] /Count " + QByteArray::number(pages) + " >>");
    for (int page = 0; page < pages; ++page)
        pdf.addObject("<< /Type /Page /Parent 2 0 R /MediaBox [0 0 420 595] /Resources << >> >>");
    const int last = firstEntry + int(entries.size()) - 1;
    pdf.addObject("<< /Type /Outlines /First " + ref(firstEntry) + " /Last " + ref(last) + " /Count "
                  + QByteArray::number(entries.size()) + " >>");
    for (int i = 0; i < entries.size(); ++i) {
        const int object = firstEntry + i;
        QByteArray entry = "<< /Title " + textString(entries.at(i).first) + " /Parent " + ref(outline);
        if (object > firstEntry)
            entry += " /Prev " + ref(object - 1);
        if (object < last)
            entry += " /Next " + ref(object + 1);
        entry += " /Dest [" + ref(firstPage + entries.at(i).second) + " /XYZ 0 595 0] >>";
        pdf.addObject(entry);
    }
    return pdf.build(catalog);
}

namespace Detail {

inline QByteArray rc4(const QByteArray &key, const QByteArray &data)
{
    unsigned char s[256];
    for (int i = 0; i < 256; ++i)
        s[i] = static_cast<unsigned char>(i);
    for (int i = 0, j = 0; i < 256; ++i) {
        j = (j + s[i] + static_cast<unsigned char>(key.at(i % key.size()))) & 0xff;
        std::swap(s[i], s[j]);
    }
    QByteArray out(data.size(), Qt::Uninitialized);
    for (int n = 0, i = 0, j = 0; n < data.size(); ++n) {
        i = (i + 1) & 0xff;
        j = (j + s[i]) & 0xff;
        std::swap(s[i], s[j]);
        out[n] = static_cast<char>(data.at(n) ^ s[(s[i] + s[j]) & 0xff]);
    }
    return out;
}

inline QByteArray md5(const QByteArray &data)
{
    return QCryptographicHash::hash(data, QCryptographicHash::Md5);
}

inline QByteArray padded(const QByteArray &password)
{
    static const QByteArray padding = QByteArray::fromHex(
        "28BF4E5E4E758A4164004E56FFFA01082E2E00B6D0683E802F0CA9FE6453697A");
    return (password + padding).left(32);
}

} // namespace Detail

// A document encrypted with the standard security handler (revision 2,
// 40-bit RC4) and the user password `password`: one page with a black
// square, which shows only to a reader who knows the password.
inline QByteArray encryptedDocument(const QByteArray &password)
{
    using namespace Detail;
    const QByteArray id = md5("folioscope encrypted test document");
    const qint32 permissions = -44;
    const QByteArray owner = rc4(md5(padded("owner")).left(5), padded(password));
    QByteArray keyInput = padded(password) + owner;
    for (int shift = 0; shift < 32; shift += 8)
        keyInput += static_cast<char>((quint32(permissions) >> shift) & 0xff);
    const QByteArray key = md5(keyInput + id).left(5);
    const QByteArray user = rc4(key, padded(QByteArray()));

    PdfFileBuilder pdf;
    const int catalog = pdf.addObject("<< /Type /Catalog /Pages 2 0 R >>");
    pdf.addObject("<< /Type /Pages /Kids [3 0 R] /Count 1 >>");
    pdf.addObject("<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] /Contents 4 0 R /Resources << >> >>");
    // Each object's data is encrypted with its own key: the file key, the
    // object number (3 bytes) and the generation (2 bytes).
    const QByteArray objectKey = md5(key + QByteArray::fromHex("040000") + QByteArray::fromHex("0000")).left(10);
    pdf.addStream(QByteArray(), rc4(objectKey, "0 g 50 50 100 100 re f"));
    const int encrypt = pdf.addObject("<< /Filter /Standard /V 1 /R 2 /O <" + owner.toHex() + "> /U <" + user.toHex()
                                      + "> /P " + QByteArray::number(permissions) + " >>");
    return pdf.build(catalog, "/Encrypt " + QByteArray::number(encrypt) + " 0 R /ID [<" + id.toHex() + "> <" + id.toHex() + ">]");
}

// Counts the nearly black pixels of an image.
inline int darkPixels(const QImage &image)
{
    int count = 0;
    const QImage rgb = image.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < rgb.height(); ++y)
        for (int x = 0; x < rgb.width(); ++x) {
            const QRgb pixel = rgb.pixel(x, y);
            if (qAlpha(pixel) > 192 && qGray(pixel) < 60)
                ++count;
        }
    return count;
}

} // namespace TestPdfs
