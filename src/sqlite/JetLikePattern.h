#pragma once

#include <array>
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
// compiled; the text is folded character by character while it is matched,
// except where a "%" is followed by a letter: the letter's next place is
// found by the bytes of each of its spellings.
class JetLikePattern
{
public:
    explicit JetLikePattern(std::string_view pattern);

    bool matches(std::string_view text) const;

    // Simple case folding of one code point (the same for pattern and text).
    static char32_t fold(char32_t c);

private:
    enum class Kind : unsigned char {
        Literal,
        AnyOne,
        AnyRun,
        Set
    };
    struct Token
    {
        Kind kind;
        bool negated = false;
        char32_t ch = 0;       // Literal: the folded character
        unsigned setBegin = 0; // Set: its ranges in m_ranges
        unsigned setEnd = 0;
        unsigned spellings = 0; // Literal after "%": its Spellings + 1, or 0
    };

    // The characters that fold to one literal, as UTF-8, so that the text
    // after a "%" is searched for the literal's next place byte by byte
    // (memchr) instead of being decoded and folded character by character.
    struct Spellings
    {
        struct Spelling
        {
            std::array<char, 4> bytes{};
            unsigned char size = 0;
        };
        std::array<Spelling, 4> spelling;
        unsigned char count = 0;
    };
    // Where the next of each spelling starts, kept while one "%" is
    // being matched (its search only goes forward).
    using NextSpellings = std::array<size_t, 4>;

    static bool spellingsOf(char32_t folded, Spellings &spellings);
    static size_t findSpelling(const Spellings &spellings, std::string_view text, size_t from,
                               NextSpellings &next, size_t &size);
    bool matchesOne(const Token &token, char32_t folded) const;

    std::vector<Token> m_tokens;
    std::vector<std::pair<char32_t, char32_t>> m_ranges;
    std::vector<Spellings> m_spellings; // Token::spellings - 1 indexes it
};
