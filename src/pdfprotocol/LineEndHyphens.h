#pragma once

#include <QList>
#include <QString>

#include <functional>

// Words broken by a hyphen at a line's end, as the text of a PDF page
// gives them: a letter, a hyphen ending the line, a lower-case letter
// beginning the next («слеже-\nние»). Poppler gives such a line's end as a
// line break, Qt PDF as a blank («слеже- ние») or, where it saw the hyphen
// end the line, as U+FFFE in the hyphen's place («слеже\uFFFEние»); all are
// read alike, up to one line break among the blanks (an empty line ends a
// paragraph). A hyphen
// before «и», «или», «либо» is a word left open for the next one
// («лёгочно- и сердечно-сосудистый»), not a break. The index and the
// viewer's find read the pages through these same rules.
namespace LineEndHyphens {

struct Break
{
    qsizetype hyphen = 0; // where the hyphen is (U+FFFE among them)
    qsizetype next = 0;   // where the word goes on, on the next line
    // The two parts, as the page writes them.
    QString before;
    QString after;
};

// The breaks of a text, in order.
QList<Break> find(const QString &text);

// A text with each of its breaks closed: the part before and the part
// after the break joined, without the hyphen («слежение») or, where
// `keepsHyphen` says the hyphen is the word's own, with it
// («медико-социальный», an ordinary hyphen whatever stood for it). `source` gives, for each character of the result,
// its index in the original text.
struct Joined
{
    QString text;
    QList<qsizetype> source;
};
Joined join(const QString &text, const QList<Break> &breaks, const std::function<bool(const Break &)> &keepsHyphen);

// A word broken at the end of a page, its rest beginning the next page
// (blanks aside), under the same rules: the whole word then ends `page`,
// joined as `join` joins it, and `next` loses the rest, so that the word is
// one word of the page where it begins. False, both unchanged, for none.
bool joinAcrossPages(QString &page, QString &next, const std::function<bool(const Break &)> &keepsHyphen);

} // namespace LineEndHyphens
