/*
 * Writes and reads a stream of page texts: a header line, page frames that each state their
 * length, then an end line with the page count, or a refusal in its place. The writing functions
 * return one piece each, and the caller must send the pieces in that order. Reader takes the bytes
 * in chunks of any size and returns one event per call, with m_inDocument telling whether a header
 * or a frame is due. After a document closes it expects a new header, so documents can follow one
 * another.
 */
#include "pdfprotocol/PageTextFrames.h"

namespace {

const QByteArray headerLine = QByteArrayLiteral("folioscope-text 1\n");
const QByteArray pageTag = QByteArrayLiteral("page ");
const QByteArray endTag = QByteArrayLiteral("end ");
const QByteArray refusedTag = QByteArrayLiteral("refused ");

// The longest line without its text: a tag and a number.
constexpr qsizetype longestLine = 32;
// No page of a real document comes near it; a larger frame is noise.
constexpr qlonglong largestText = qlonglong(1) << 30;

// The length counts UTF-8 bytes, not characters, and leaves out the closing newline: a page of
// "да" is written as "page 4\nда\n".
QByteArray framed(const QByteArray &tag, const QString &text)
{
    const QByteArray utf8 = text.toUtf8();
    return tag + QByteArray::number(utf8.size()) + '\n' + utf8 + '\n';
}

bool startsWith(const QByteArray &buffer, qsizetype at, const QByteArray &tag)
{
    return QByteArrayView(buffer).sliced(at).startsWith(tag);
}

} // namespace

namespace PageTextFrames {

QByteArray header()
{
    return headerLine;
}

QByteArray page(const QString &text)
{
    return framed(pageTag, text);
}

QByteArray end(int pages)
{
    return endTag + QByteArray::number(pages) + '\n';
}

QByteArray refused(const QString &reason)
{
    return framed(refusedTag, reason);
}

// The output must be one complete document: a refusal, a cut-off stream and a malformed one all
// give none, even after some pages were read.
std::optional<QStringList> read(const QByteArray &output)
{
    Reader reader;
    reader.append(output);
    QStringList pages;
    for (;;) {
        switch (reader.next()) {
        case Reader::Event::Page:
            pages.append(reader.page());
            break;
        case Reader::Event::Document:
            if (!reader.atDocumentBoundary())
                return std::nullopt;
            return pages;
        default:
            return std::nullopt;
        }
    }
}

void Reader::append(const QByteArray &bytes)
{
    if (!m_malformed)
        m_in.append(bytes);
}

// Failure is final: the buffer is dropped, append() ignores further bytes and next() keeps
// answering Malformed.
Reader::Event Reader::fail()
{
    m_malformed = true;
    m_in.clear();
    return Event::Malformed;
}

Reader::Event Reader::next()
{
    if (m_malformed)
        return Event::Malformed;
    if (!m_inDocument) {
        const qsizetype available = m_in.bytes.size() - m_in.at;
        // Too few bytes for the header are still compared with its beginning: "folio" waits for
        // more, "foo" fails at once, and an empty buffer waits.
        if (available < headerLine.size())
            return headerLine.startsWith(QByteArrayView(m_in.bytes).sliced(m_in.at)) ? Event::NeedMore : fail();
        if (!startsWith(m_in.bytes, m_in.at, headerLine))
            return fail();
        // The header is consumed by itself, so a call that then needs more bytes resumes at the
        // frame's line.
        m_in.at += headerLine.size();
        m_inDocument = true;
        m_pages = 0;
    }
    const qsizetype lineEnd = m_in.bytes.indexOf('\n', m_in.at);
    if (lineEnd < 0)
        return m_in.bytes.size() - m_in.at > longestLine ? fail() : Event::NeedMore;
    const QByteArrayView line = QByteArrayView(m_in.bytes).sliced(m_in.at, lineEnd - m_in.at);
    // Each tag ends in a blank, so the number starts right after it. The pointer also serves below
    // to tell which tag was found.
    const QByteArray *tag = line.startsWith(pageTag) ? &pageTag
        : line.startsWith(refusedTag)                ? &refusedTag
        : line.startsWith(endTag)                    ? &endTag
                                                     : nullptr;
    if (!tag || line.size() > longestLine)
        return fail();
    bool ok = false;
    const qlonglong number = line.sliced(tag->size()).toLongLong(&ok);
    if (!ok || number < 0 || number > largestText)
        return fail();
    if (tag == &endTag) {
        // The writer's count must match the pages read since the header, which shows up a lost or
        // repeated frame.
        if (number != m_pages)
            return fail();
        m_in.at = lineEnd + 1;
        m_inDocument = false;
        return Event::Document;
    }
    const qsizetype textStart = lineEnd + 1;
    // The extra byte is the closing newline. The read position still stands at the tag, so the
    // line is parsed again once more bytes have come.
    if (m_in.bytes.size() < textStart + number + 1)
        return Event::NeedMore;
    // A wrong length would cut the text elsewhere; the newline expected right after it catches
    // that.
    if (m_in.bytes.at(textStart + number) != '\n')
        return fail();
    const QString text = QString::fromUtf8(m_in.bytes.constData() + textStart, number);
    m_in.at = textStart + number + 1;
    // A refusal closes the document without an end line, and may come after pages have been given
    // out.
    if (tag == &refusedTag) {
        m_refusal = text;
        m_inDocument = false;
        return Event::Refused;
    }
    m_page = text;
    ++m_pages;
    return Event::Page;
}

} // namespace PageTextFrames
