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
    if (m_malformed)
        return;
    // What was read is dropped once it is most of the buffer.
    if (m_at > 0 && m_at * 2 >= m_buffer.size()) {
        m_buffer.remove(0, m_at);
        m_at = 0;
    }
    m_buffer += bytes;
}

Reader::Event Reader::fail()
{
    m_malformed = true;
    m_buffer.clear();
    m_at = 0;
    return Event::Malformed;
}

Reader::Event Reader::next()
{
    if (m_malformed)
        return Event::Malformed;
    if (!m_inDocument) {
        const qsizetype available = m_buffer.size() - m_at;
        if (available < headerLine.size())
            return headerLine.startsWith(QByteArrayView(m_buffer).sliced(m_at)) ? Event::NeedMore : fail();
        if (!startsWith(m_buffer, m_at, headerLine))
            return fail();
        m_at += headerLine.size();
        m_inDocument = true;
        m_pages = 0;
    }
    const qsizetype lineEnd = m_buffer.indexOf('\n', m_at);
    if (lineEnd < 0)
        return m_buffer.size() - m_at > longestLine ? fail() : Event::NeedMore;
    const QByteArrayView line = QByteArrayView(m_buffer).sliced(m_at, lineEnd - m_at);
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
        if (number != m_pages)
            return fail();
        m_at = lineEnd + 1;
        m_inDocument = false;
        return Event::Document;
    }
    const qsizetype textStart = lineEnd + 1;
    if (m_buffer.size() < textStart + number + 1)
        return Event::NeedMore;
    if (m_buffer.at(textStart + number) != '\n')
        return fail();
    const QString text = QString::fromUtf8(m_buffer.constData() + textStart, number);
    m_at = textStart + number + 1;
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
