#pragma once

// PDF files that the full-text tests make for themselves.

#include "viewer/PdfFileBuilder.h"
#include "viewer/TestPdfs.h"

#include <QFile>
#include <QFont>
#include <QPainter>
#include <QPdfWriter>
#include <QStringList>

#include <cctype>
#include <functional>

namespace TextPdfs {

// A document with one page per text, each drawn as real text.
inline bool write(const QString &path, const QStringList &pages)
{
    return TestPdfs::writeA5(path, pages.size(), 11, false, [&pages](QPainter &painter, qsizetype page, const QRect &area) {
        painter.drawText(area, Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignTop, pages.at(page));
    });
}

// A scan: pages with pictures only, no text layer.
inline bool writeScan(const QString &path, int pages)
{
    QPdfWriter writer(path);
    writer.setPageSize(QPageSize(QPageSize::A5));
    QPainter painter(&writer);
    if (!painter.isActive())
        return false;
    for (int page = 0; page < pages; ++page) {
        if (page > 0)
            writer.newPage();
        painter.fillRect(QRect(100, 100, 2000, 300), Qt::darkGray);
    }
    return painter.end();
}

// A page tree whose /Kids lead back to itself: Qt PDF's load() never
// returns; poppler finds no page.
inline bool writeLoopingPageTree(const QString &path)
{
    PdfFileBuilder pdf;
    const int catalog = pdf.addObject("<< /Type /Catalog /Pages 2 0 R >>");
    pdf.addObject("<< /Type /Pages /Kids [2 0 R] /Count 1 >>");
    QFile file(path);
    const QByteArray bytes = pdf.build(catalog);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// A document of `pages` with its page tree damaged as `damage` does to
// the bytes of a good one (TestPdfs::withLoopingPageTree, withPageCount).
inline bool writeDamaged(const QString &path, const QStringList &pages, const std::function<QByteArray(QByteArray)> &damage)
{
    if (!write(path, pages))
        return false;
    const QByteArray damaged = damage(TestPdfs::readBytes(path));
    return !damaged.isEmpty() && TestPdfs::writeBytes(path, damaged);
}

// The page count of the root page tree said to be `count`, more than its
// pages, in the same number of bytes (so the offsets stay right).
inline QByteArray withPageCount(QByteArray pdf, int count)
{
    const qsizetype at = pdf.indexOf("/Count ");
    if (at < 0)
        return QByteArray();
    qsizetype end = at + 7;
    while (end < pdf.size() && std::isdigit(static_cast<unsigned char>(pdf.at(end))))
        ++end;
    const QByteArray number = QByteArray::number(count);
    if (number.size() != end - at - 7)
        return QByteArray();
    return pdf.replace(at + 7, number.size(), number);
}

// Forms that each draw the next one twice, forty deep: reading the page
// never ends, in either PDF engine.
inline bool writeEndlessPage(const QString &path)
{
    constexpr int depth = 40;
    PdfFileBuilder pdf;
    const int catalog = pdf.addObject("<< /Type /Catalog /Pages 2 0 R >>");
    pdf.addObject("<< /Type /Pages /Kids [3 0 R] /Count 1 >>");
    // The page, its contents and then the forms, each naming the one after it.
    pdf.addObject("<< /Type /Page /Parent 2 0 R /MediaBox [0 0 420 595] /Resources << /XObject << /X 5 0 R >> >> /Contents 4 0 R >>");
    pdf.addStream(QByteArray(), "/X Do");
    const QByteArray form = "/Type /XObject /Subtype /Form /BBox [0 0 420 595]";
    for (int next = 6; next < 5 + depth; ++next)
        pdf.addStream(form + " /Resources << /XObject << /X " + QByteArray::number(next) + " 0 R >> >>", "/X Do /X Do");
    pdf.addStream(form, "0 0 m");
    QFile file(path);
    const QByteArray bytes = pdf.build(catalog);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

} // namespace TextPdfs
