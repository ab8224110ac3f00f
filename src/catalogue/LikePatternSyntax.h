#pragma once

#include <QString>

// What a LIKE pattern says, read as Jet reads it (see JetLikePattern), for
// the places that hand typed text to LIKE: whether Jet would accept it, and
// the same pattern with "е" and "ё" made to match each other.
namespace LikePatternSyntax {

// Why Jet would reject the pattern, as a Russian sentence for the user: a
// "[" without its "]", a range in reverse order ("[я-а]") or two hyphens
// in a row inside brackets. Empty when the pattern is valid.
QString problem(const QString &pattern);

// The pattern where every "е" and "ё" (of either case) also matches the
// other letter: outside brackets each becomes "[её]", and a bracketed set
// that takes one of the two takes the other as well. Only for valid patterns.
QString treatingYoAsYe(const QString &pattern);

} // namespace LikePatternSyntax
