/*
 * Turns page sizes, pictures, texts and outlines into frames and back. The encoders hand their
 * payload to frame(), which writes the header line with the payload's length last. On the
 * receiving side Reader gathers bytes as they come and cuts out whole frames without judging their
 * kind; the payload then goes to the decoder that matches it. Where a payload holds parallel
 * lists, its decoder refuses lists of unequal length.
 */
#include "pdfprotocol/PageFrames.h"

#include <QDataStream>
#include <QIODevice>
#include <QStringList>

namespace {

// A header line is a word and a few numbers.
constexpr qsizetype LongestLine = 128;
// A picture of the largest page the viewer asks for, with room to spare.
constexpr qlonglong LargestPayload = qlonglong(512) << 20;

// Writes the values in argument order with no names or tags between them, so a decoder must read
// the same types in the same order and with the same stream version.
QByteArray streamed(const auto &...values)
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out.setVersion(QDataStream::Qt_6_4);
    (out << ... << values);
    return bytes;
}

} // namespace

namespace PageFrames {

QByteArray frame(const QByteArray &kind, const QList<int> &numbers, const QByteArray &payload)
{
    QByteArray line = kind;
    for (const int number : numbers)
        line += ' ' + QByteArray::number(number);
    return line + ' ' + QByteArray::number(payload.size()) + '\n' + payload;
}

QByteArray documentFrame(const QList<QSizeF> &pageSizes, bool opensWithOutline)
{
    return frame("document", {int(pageSizes.size()), opensWithOutline ? 1 : 0}, streamed(pageSizes));
}

QByteArray pictureFrame(int page, int turns, QSize size, const QByteArray &rows)
{
    // The header's order is page, width, height, turns, not that of the parameters; holdsPicture()
    // relies on width and height being numbers 1 and 2.
    return frame("picture", {page, size.width(), size.height(), turns}, rows);
}

QByteArray textFrame(int page, const PageText &text)
{
    return frame("text", {page}, streamed(text.text, text.boxes));
}

QByteArray outlineFrame(const QList<OutlineEntry> &entries)
{
    // The entries travel as three parallel lists, which QDataStream can write without an operator
    // for OutlineEntry; outline() puts them together again by index.
    QList<int> depths;
    QStringList titles;
    QList<int> pages;
    for (const OutlineEntry &entry : entries) {
        depths.append(entry.depth);
        titles.append(entry.title);
        pages.append(entry.page);
    }
    return frame("outline", {}, streamed(depths, titles, pages));
}

QList<QSizeF> pageSizes(const QByteArray &payload)
{
    QDataStream in(payload);
    in.setVersion(QDataStream::Qt_6_4);
    QList<QSizeF> sizes;
    in >> sizes;
    // An empty list stands for an unreadable payload as well as for one without sizes.
    return in.status() == QDataStream::Ok ? sizes : QList<QSizeF>();
}

bool holdsPicture(const Frame &frame)
{
    if (frame.kind != "picture" || frame.numbers.size() != 4 || frame.payload.isEmpty())
        return false;
    const qlonglong width = frame.numbers.at(1);
    const qlonglong height = frame.numbers.at(2);
    // RGB32 takes four bytes a pixel and the rows carry no padding: a picture of 10 by 20 must
    // have exactly 800 bytes.
    return width > 0 && height > 0 && frame.payload.size() == width * height * 4;
}

std::optional<PageText> pageText(const QByteArray &payload)
{
    QDataStream in(payload);
    in.setVersion(QDataStream::Qt_6_4);
    PageText text;
    in >> text.text >> text.boxes;
    // Text and boxes are used by the same index, so a payload with a box too few or too many is
    // refused whole.
    if (in.status() != QDataStream::Ok || text.boxes.size() != text.text.size())
        return std::nullopt;
    return text;
}

std::optional<QList<OutlineEntry>> outline(const QByteArray &payload)
{
    QDataStream in(payload);
    in.setVersion(QDataStream::Qt_6_4);
    QList<int> depths;
    QStringList titles;
    QList<int> pages;
    in >> depths >> titles >> pages;
    if (in.status() != QDataStream::Ok || titles.size() != depths.size() || pages.size() != depths.size())
        return std::nullopt;
    QList<OutlineEntry> entries;
    entries.reserve(depths.size());
    for (qsizetype i = 0; i < depths.size(); ++i) {
        // The first entry must be at depth 0, and a later one may go down by one level but up by
        // several: 0, 1, 2, 0 passes, 0, 2 does not.
        const int deepest = entries.isEmpty() ? 0 : entries.last().depth + 1;
        if (depths.at(i) < 0 || depths.at(i) > deepest)
            return std::nullopt;
        entries.append(OutlineEntry{depths.at(i), titles.at(i), pages.at(i)});
    }
    return entries;
}

QByteArray renderRequest(int page, QSize size, int turns)
{
    return "render " + QByteArray::number(page) + ' ' + QByteArray::number(size.width()) + ' '
        + QByteArray::number(size.height()) + ' ' + QByteArray::number(turns) + '\n';
}

QByteArray textsRequest(int from, int to)
{
    return "texts " + QByteArray::number(from) + ' ' + QByteArray::number(to) + '\n';
}

void Reader::append(const QByteArray &bytes)
{
    if (!m_malformed)
        m_in.append(bytes);
}

// The read position moves only past a whole frame, so an incomplete one is parsed again from its
// header on the next call. No result means either that more bytes are needed or that the stream is
// malformed; malformed() tells which.
std::optional<Frame> Reader::next()
{
    if (m_malformed)
        return std::nullopt;
    const qsizetype end = m_in.bytes.indexOf('\n', m_in.at);
    if (end < 0) {
        // Without a newline yet, a short tail may still grow into a header, but one over the limit
        // cannot.
        m_malformed = m_in.bytes.size() - m_in.at > LongestLine;
        return std::nullopt;
    }
    const QList<QByteArray> words = m_in.bytes.sliced(m_in.at, end - m_in.at).split(' ');
    Frame frame;
    frame.kind = words.first();
    // `number` carries the outcome of each conversion and stops the loop at the first word that is
    // no number. In "picture 3 10 20 0 800" the numbers are 3, 10, 20, 0 and the last word, 800,
    // is the length. An empty word, from two blanks in a row, fails as well.
    bool number = words.size() >= 2 && !frame.kind.isEmpty() && end - m_in.at <= LongestLine;
    for (qsizetype i = 1; number && i + 1 < words.size(); ++i)
        frame.numbers.append(words.at(i).toInt(&number));
    const qlonglong length = number ? words.last().toLongLong(&number) : -1;
    // The length is checked before any payload is awaited, so a bad header does not leave the
    // reader buffering for it.
    if (!number || length < 0 || length > LargestPayload) {
        m_malformed = true;
        return std::nullopt;
    }
    if (m_in.bytes.size() - (end + 1) < length)
        return std::nullopt;
    frame.payload = m_in.bytes.sliced(end + 1, qsizetype(length));
    m_in.at = end + 1 + qsizetype(length);
    return frame;
}

} // namespace PageFrames
