/*
 * Finds words that a hyphen splits over a line's end and closes them up. find() scans a text and
 * yields Break records whose indices point into that same text; join() takes them in ascending
 * order and builds the closed text with a map back to the old indices. joinAcrossPages() puts the
 * tail of one page and the head of the next through the same tests. Whether a hyphen stays in the
 * word is left to the keepsHyphen callback.
 */
#include "pdfprotocol/LineEndHyphens.h"

namespace {

// Qt PDF (PDFium) gives a hyphen that it found ending a line as U+FFFE,
// the line's end taken into it.
constexpr QChar lineEndHyphen(0xFFFE);

bool isHyphen(QChar c)
{
    return c == u'-' || c == QChar(0x2010) || c == lineEndHyphen;
}

// A word that a hyphen before it leaves the word before it open.
bool isConjunction(const QString &word)
{
    return word == u"и" || word == u"или" || word == u"либо";
}

// Only letters count, so a digit or another hyphen ends the part: at the last hyphen of "a-b-\nc"
// the part before is "b".
qsizetype wordStart(const QString &text, qsizetype end)
{
    qsizetype start = end;
    while (start > 0 && text.at(start - 1).isLetter())
        --start;
    return start;
}

qsizetype wordEnd(const QString &text, qsizetype start)
{
    qsizetype end = start;
    while (end < text.size() && text.at(end).isLetter())
        ++end;
    return end;
}

} // namespace

namespace LineEndHyphens {

QList<Break> find(const QString &text)
{
    QList<Break> breaks;
    // Both neighbours of `at` must exist, so a text shorter than three characters has no breaks.
    for (qsizetype at = 1; at + 1 < text.size(); ++at) {
        if (!isHyphen(text.at(at)) || !text.at(at - 1).isLetter())
            continue;
        qsizetype next = at + 1;
        int lineBreaks = 0;
        while (next < text.size() && text.at(next).isSpace()) {
            lineBreaks += text.at(next) == u'\n' ? 1 : 0;
            ++next;
        }
        // A plain hyphen with no blank after it belongs to an ordinary compound, while U+FFFE
        // already holds the line's end and needs none. The size test must come before at(next).
        if ((next == at + 1 && text.at(at) != lineEndHyphen) || lineBreaks > 1 || next == text.size() || !text.at(next).isLower())
            continue;
        const qsizetype start = wordStart(text, at);
        // In "ab-\ncd" the hyphen is 2 and next is 4, with the parts "ab" and "cd".
        Break found{at, next, text.mid(start, at - start), text.mid(next, wordEnd(text, next) - next)};
        if (!isConjunction(found.after))
            breaks.append(found);
    }
    return breaks;
}

Joined join(const QString &text, const QList<Break> &breaks, const std::function<bool(const Break &)> &keepsHyphen)
{
    Joined joined;
    joined.text.reserve(text.size());
    joined.source.reserve(text.size());
    qsizetype from = 0;
    const auto copy = [&](qsizetype end) {
        for (qsizetype at = from; at < end; ++at) {
            joined.text.append(text.at(at));
            joined.source.append(at);
        }
    };
    for (const Break &found : breaks) {
        copy(found.hyphen);
        if (keepsHyphen(found)) { // as an ordinary hyphen, whatever stood for it
            joined.text.append(u'-');
            joined.source.append(found.hyphen);
        }
        // copy() starts at `from`, so moving it here drops the hyphen and the blanks: "ab-\ncd"
        // becomes "abcd" with source 0, 1, 4, 5.
        from = found.next;
    }
    copy(text.size());
    return joined;
}

bool joinAcrossPages(QString &page, QString &next, const std::function<bool(const Break &)> &keepsHyphen)
{
    qsizetype hyphen = page.size() - 1;
    while (hyphen >= 0 && page.at(hyphen).isSpace())
        --hyphen;
    qsizetype start = 0;
    while (start < next.size() && next.at(start).isSpace())
        ++start;
    // `hyphen` is -1 for a blank page; the first test covers that and a hyphen with nothing before
    // it.
    if (hyphen < 1 || !isHyphen(page.at(hyphen)) || !page.at(hyphen - 1).isLetter() || start == next.size() || !next.at(start).isLower())
        return false;
    const qsizetype before = wordStart(page, hyphen);
    const Break found{hyphen, start, page.mid(before, hyphen - before), next.mid(start, wordEnd(next, start) - start)};
    if (isConjunction(found.after))
        return false;
    // `found` holds copies of both parts, so the pages can be changed now. Blanks after the hyphen
    // go too, but those that open `next` stay: "\ncd, ef" becomes "\n, ef".
    page.truncate(hyphen);
    if (keepsHyphen(found))
        page.append(u'-');
    page.append(found.after);
    next.remove(start, found.after.size());
    return true;
}

} // namespace LineEndHyphens
