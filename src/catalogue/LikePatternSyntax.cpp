#include "catalogue/LikePatternSyntax.h"

#include "sqlite/JetLikePattern.h"

#include <optional>
#include <string>

namespace {

constexpr char32_t Ye = U'е';
constexpr char32_t Yo = U'ё';

QString textOf(char32_t c)
{
    return QString::fromUcs4(&c, 1);
}

// One bracketed set: its characters between "[" (and a leading "!") and "]".
struct BracketSet
{
    qsizetype contentBegin; // index in the code points of the pattern
    qsizetype end;          // index of the closing "]"
};

// The set opened by the "[" at `open`; nothing when no "]" closes it.
std::optional<BracketSet> setAt(const std::u32string &pattern, qsizetype open)
{
    const size_t found = pattern.find(U']', size_t(open) + 1);
    if (found == std::u32string::npos)
        return std::nullopt;
    const auto close = qsizetype(found);
    qsizetype begin = open + 1;
    if (begin < close && pattern[begin] == U'!')
        ++begin;
    return BracketSet{begin, close};
}

// Calls `each(low, high)` for every character or range of a set, read
// the way the matcher reads them: "a-z" is a range, a "-" at either end is itself.
template <class Each>
void forEachRange(const std::u32string &pattern, const BracketSet &set, Each each)
{
    for (qsizetype at = set.contentBegin; at < set.end; ++at) {
        const char32_t low = pattern[at];
        if (at + 2 < set.end && pattern[at + 1] == U'-') {
            each(low, pattern[at + 2]);
            at += 2;
        } else {
            each(low, low);
        }
    }
}

bool covers(const std::u32string &pattern, const BracketSet &set, char32_t wanted)
{
    bool found = false;
    forEachRange(pattern, set, [&](char32_t low, char32_t high) {
        found = found || (JetLikePattern::fold(low) <= wanted && wanted <= JetLikePattern::fold(high));
    });
    return found;
}

} // namespace

QString LikePatternSyntax::problem(const QString &pattern)
{
    const std::u32string points = pattern.toStdU32String();
    for (qsizetype at = 0; at < qsizetype(points.size()); ++at) {
        if (points[at] != U'[')
            continue;
        const std::optional<BracketSet> set = setAt(points, at);
        if (!set)
            return QStringLiteral("Скобка «[» не закрыта. Чтобы найти сам знак «[», напишите [[].");
        for (qsizetype inner = set->contentBegin; inner + 1 < set->end; ++inner)
            if (points[inner] == U'-' && points[inner + 1] == U'-')
                return QStringLiteral("Два дефиса подряд в скобках «[ ]» недопустимы.");
        QString reversed;
        forEachRange(points, *set, [&](char32_t low, char32_t high) {
            if (reversed.isEmpty() && JetLikePattern::fold(low) > JetLikePattern::fold(high))
                reversed = QStringLiteral("Диапазон «%1-%2» задан в обратном порядке: напишите «%2-%1».")
                               .arg(textOf(low), textOf(high));
        });
        if (!reversed.isEmpty())
            return reversed;
        at = set->end;
    }
    return {};
}

QString LikePatternSyntax::treatingYoAsYe(const QString &pattern)
{
    const std::u32string points = pattern.toStdU32String();
    QString result;
    result.reserve(pattern.size() + 8);
    for (qsizetype at = 0; at < qsizetype(points.size()); ++at) {
        const char32_t c = points[at];
        const char32_t folded = JetLikePattern::fold(c);
        if (folded == Ye || folded == Yo) {
            result += QStringLiteral("[её]");
            continue;
        }
        const std::optional<BracketSet> set = c == U'[' ? setAt(points, at) : std::nullopt;
        if (!set) {
            result += textOf(c);
            continue;
        }
        const bool ye = covers(points, *set, Ye);
        const bool yo = covers(points, *set, Yo);
        // The missing letter goes first in the set, or after a leading "-",
        // so that it never becomes the end of a range.
        qsizetype insertAt = set->contentBegin;
        if (insertAt < set->end && points[insertAt] == U'-')
            ++insertAt;
        for (qsizetype inner = at; inner <= set->end; ++inner) {
            if (inner == insertAt && ye != yo)
                result += textOf(ye ? Yo : Ye);
            result += textOf(points[inner]);
        }
        at = set->end;
    }
    return result;
}
