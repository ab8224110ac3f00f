#pragma once

#include <string_view>
#include <utility>
#include <vector>

// A LIKE pattern read as Jet reads it: "%" matches any run of characters,
// "_" exactly one, "[abc]", "[a-z]" and "[!abc]" one character of (or not
// of) a set; letters match without regard to case, Cyrillic included. There
// is no escape character: a "[" without its "]" stands for itself, and "[]"
// matches nothing at all (the empty text).
//
// Pattern and text are UTF-8. The pattern is folded once when it is
// compiled; the text is folded character by character while it is matched.
class JetLikePattern
{
public:
    explicit JetLikePattern(std::string_view pattern);

    bool matches(std::string_view text) const;

    // Simple case folding of one code point (the same for pattern and text).
    static char32_t fold(char32_t c);

private:
    enum class Kind : unsigned char { Literal, AnyOne, AnyRun, Set };
    struct Token
    {
        Kind kind;
        bool negated = false;
        char32_t ch = 0;           // Literal: the folded character
        unsigned setBegin = 0;     // Set: its ranges in m_ranges
        unsigned setEnd = 0;
    };

    bool matchesOne(const Token &token, char32_t folded) const;

    std::vector<Token> m_tokens;
    std::vector<std::pair<char32_t, char32_t>> m_ranges;
};
