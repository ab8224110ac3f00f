/*
 * Writes and parses the framed text that carries a document's pages between two processes. The
 * writer sends header(), one page() per page, then end(); read() accepts that sequence whole or
 * returns nothing, with numberLine() moving its position along.
 */
#include "fulltext/PageTextFrames.h"

namespace {

const QByteArray headerLine = QByteArrayLiteral("folioscope-text 1\n");
const QByteArray pageTag = QByteArrayLiteral("page ");
const QByteArray endTag = QByteArrayLiteral("end ");

// A non-negative decimal number that ends a line starting at `at`, after `tag`.
std::optional<qsizetype> numberLine(const QByteArray &output, qsizetype &at, const QByteArray &tag)
{
    if (output.mid(at, tag.size()) != tag)
        return std::nullopt;
    const qsizetype lineEnd = output.indexOf('\n', at);
    if (lineEnd < 0)
        return std::nullopt;
    bool ok = false;
    const qlonglong value = output.mid(at + tag.size(), lineEnd - at - tag.size()).toLongLong(&ok);
    if (!ok || value < 0)
        return std::nullopt;
    // The position moves only once the whole line has parsed.
    at = lineEnd + 1;
    return static_cast<qsizetype>(value);
}

} // namespace

namespace PageTextFrames {

QByteArray header()
{
    return headerLine;
}

QByteArray page(const QString &text)
{
    const QByteArray utf8 = text.toUtf8();
    // The length counts UTF-8 bytes, not characters: «да» is announced as 4.
    return pageTag + QByteArray::number(utf8.size()) + '\n' + utf8 + '\n';
}

QByteArray end(int pages)
{
    return endTag + QByteArray::number(pages) + '\n';
}

std::optional<QStringList> read(const QByteArray &output)
{
    if (!output.startsWith(headerLine))
        return std::nullopt;
    qsizetype at = headerLine.size();
    QStringList pages;
    while (output.mid(at, pageTag.size()) == pageTag) {
        const std::optional<qsizetype> size = numberLine(output, at, pageTag);
        if (!size || at + *size + 1 > output.size() || output.at(at + *size) != '\n')
            return std::nullopt;
        pages.append(QString::fromUtf8(output.constData() + at, *size));
        // Skipping by length keeps a page whose text holds a line like «end 3» from being read as
        // a tag.
        at += *size + 1;
    }
    const std::optional<qsizetype> count = numberLine(output, at, endTag);
    // Bytes after the closing line are refused, as is a differing page count.
    if (!count || *count != pages.size() || at != output.size())
        return std::nullopt;
    return pages;
}

} // namespace PageTextFrames
