#include "sqlite/JetLikePattern.h"

#include <unicode/uchar.h>
#include <unicode/uset.h>
#include <unicode/utf8.h>

#include <cstring>

namespace {

// Decodes one code point of UTF-8 at `pos` and advances it. A malformed
// byte stands for itself, so that no input can stop the scan.
inline char32_t nextCodePoint(std::string_view text, size_t &pos)
{
    const auto byte = static_cast<unsigned char>(text[pos]);
    if (byte < 0x80) {
        ++pos;
        return byte;
    }
    int length = 0;
    char32_t c = 0;
    if ((byte & 0xE0) == 0xC0) {
        length = 2;
        c = byte & 0x1F;
    } else if ((byte & 0xF0) == 0xE0) {
        length = 3;
        c = byte & 0x0F;
    } else if ((byte & 0xF8) == 0xF0) {
        length = 4;
        c = byte & 0x07;
    } else {
        ++pos;
        return byte;
    }
    if (pos + length > text.size()) {
        ++pos;
        return byte;
    }
    for (int i = 1; i < length; ++i) {
        const auto follow = static_cast<unsigned char>(text[pos + i]);
        if ((follow & 0xC0) != 0x80) {
            ++pos;
            return byte;
        }
        c = (c << 6) | (follow & 0x3F);
    }
    pos += length;
    return c;
}

constexpr size_t unknown = std::string_view::npos - 1;

} // namespace

char32_t JetLikePattern::fold(char32_t c)
{
    // The catalogue's letters are Latin and Cyrillic: fold those without a call.
    if (c < 0x80)
        return (c >= 'A' && c <= 'Z') ? c + 0x20 : c;
    if (c >= 0x410 && c <= 0x42F)
        return c + 0x20;
    if (c >= 0x430 && c <= 0x45F)
        return c;
    if (c >= 0x400 && c <= 0x40F)
        return c + 0x50;
    return static_cast<char32_t>(u_foldCase(static_cast<UChar32>(c), U_FOLD_CASE_DEFAULT));
}

JetLikePattern::JetLikePattern(std::string_view pattern)
{
    size_t pos = 0;
    while (pos < pattern.size()) {
        const char32_t c = nextCodePoint(pattern, pos);
        if (c == '%') {
            // A run of "%" is one "%".
            if (m_tokens.empty() || m_tokens.back().kind != Kind::AnyRun)
                m_tokens.push_back({Kind::AnyRun});
            continue;
        }
        if (c == '_') {
            m_tokens.push_back({Kind::AnyOne});
            continue;
        }
        if (c == '[') {
            const size_t close = pattern.find(']', pos);
            if (close != std::string_view::npos) {
                std::string_view set = pattern.substr(pos, close - pos);
                pos = close + 1;
                Token token{Kind::Set};
                size_t at = 0;
                if (!set.empty() && set.front() == '!') {
                    token.negated = true;
                    at = 1;
                }
                if (at == set.size() && !token.negated)
                    continue; // "[]" is the empty text
                token.setBegin = static_cast<unsigned>(m_ranges.size());
                while (at < set.size()) {
                    const char32_t low = fold(nextCodePoint(set, at));
                    char32_t high = low;
                    // "a-z" is a range; a "-" at either end is itself.
                    if (at + 1 < set.size() && set[at] == '-') {
                        ++at;
                        high = fold(nextCodePoint(set, at));
                    }
                    m_ranges.emplace_back(low, high);
                }
                token.setEnd = static_cast<unsigned>(m_ranges.size());
                m_tokens.push_back(token);
                continue;
            }
        }
        Token token{Kind::Literal};
        token.ch = fold(c);
        Spellings spellings;
        if (!m_tokens.empty() && m_tokens.back().kind == Kind::AnyRun && spellingsOf(token.ch, spellings)) {
            m_spellings.push_back(spellings);
            token.spellings = static_cast<unsigned>(m_spellings.size());
        }
        m_tokens.push_back(token);
    }
}

bool JetLikePattern::spellingsOf(char32_t folded, Spellings &spellings)
{
    // A malformed byte is read as the code point of its value, which no
    // spelling finds: the letters such code points fold to (Latin-1's, and
    // the μ of µ) keep the decoding search.
    if (folded >= 0x80 && folded < 0x400)
        return false;
    USet *closure = uset_open(static_cast<UChar32>(folded), static_cast<UChar32>(folded));
    uset_closeOver(closure, USET_CASE_INSENSITIVE);
    bool usable = true;
    const int32_t items = uset_getItemCount(closure);
    for (int32_t i = 0; i < items && usable; ++i) {
        UChar32 first = 0;
        UChar32 last = 0;
        UErrorCode status = U_ZERO_ERROR;
        // Strings (full foldings into several letters) are no one character.
        if (uset_getItem(closure, i, &first, &last, nullptr, 0, &status) != 0)
            continue;
        for (UChar32 c = first; c <= last && usable; ++c) {
            if (fold(static_cast<char32_t>(c)) != folded)
                continue;
            if (spellings.count == spellings.spelling.size()) {
                usable = false;
                break;
            }
            Spellings::Spelling &spelling = spellings.spelling[spellings.count++];
            int32_t size = 0;
            U8_APPEND_UNSAFE(reinterpret_cast<uint8_t *>(spelling.bytes.data()), size, c);
            spelling.size = static_cast<unsigned char>(size);
        }
    }
    uset_close(closure);
    return usable && spellings.count > 0;
}

size_t JetLikePattern::findSpelling(const Spellings &spellings, std::string_view text, size_t from,
                                    NextSpellings &next, size_t &size)
{
    size_t found = std::string_view::npos;
    for (unsigned i = 0; i < spellings.count; ++i) {
        const Spellings::Spelling &spelling = spellings.spelling[i];
        if (next[i] == unknown || next[i] < from) {
            // By the spelling's last byte, the bytes before it compared after.
            // Its first byte is never a continuation byte, so a spelling found
            // starts a character.
            next[i] = std::string_view::npos;
            const char lastByte = spelling.bytes[spelling.size - 1];
            for (size_t at = from + spelling.size - 1; at < text.size(); ++at) {
                const void *hit = std::memchr(text.data() + at, lastByte, text.size() - at);
                if (!hit)
                    break;
                at = static_cast<size_t>(static_cast<const char *>(hit) - text.data());
                const size_t start = at + 1 - spelling.size;
                if (std::memcmp(text.data() + start, spelling.bytes.data(), spelling.size - 1U) == 0) {
                    next[i] = start;
                    break;
                }
            }
        }
        if (next[i] < found) {
            found = next[i];
            size = spelling.size;
        }
    }
    return found;
}

bool JetLikePattern::matchesOne(const Token &token, char32_t folded) const
{
    switch (token.kind) {
    case Kind::Literal:
        return token.ch == folded;
    case Kind::AnyOne:
        return true;
    case Kind::Set: {
        bool inSet = false;
        for (unsigned i = token.setBegin; i < token.setEnd && !inSet; ++i)
            inSet = folded >= m_ranges[i].first && folded <= m_ranges[i].second;
        return inSet != token.negated;
    }
    case Kind::AnyRun:
        break;
    }
    return false;
}

bool JetLikePattern::matches(std::string_view text) const
{
    // Every token but "%" takes exactly one character, so on a mismatch it is
    // enough to go back to the last "%" and let it take one more character.
    const size_t count = m_tokens.size();
    size_t p = 0;
    size_t t = 0;
    bool haveRun = false;
    size_t runToken = 0;          // the token after the last "%" seen
    size_t runText = 0;           // where the text matched after that "%" starts
    size_t searchedToken = count; // the literal whose spellings `next` holds
    NextSpellings next{};
    while (t < text.size()) {
        if (p < count && m_tokens[p].kind == Kind::AnyRun) {
            // A final "%" takes the rest, whatever it is: a search for a
            // word anywhere reads no further than the word found, and "%"
            // alone reads nothing.
            if (++p == count)
                return true;
            haveRun = true;
            runToken = p;
            runText = t;
            continue;
        }
        if (haveRun && p == runToken && p < count && m_tokens[p].kind == Kind::Literal) {
            // Right after a "%", skip to the next place the literal can start:
            // the common search for a word anywhere spends its time here.
            if (const unsigned spellings = m_tokens[p].spellings) {
                if (searchedToken != p) {
                    searchedToken = p;
                    next.fill(unknown);
                }
                size_t size = 0;
                t = findSpelling(m_spellings[spellings - 1], text, t, next, size);
                if (t == std::string_view::npos)
                    return false;
                runText = t;
                ++p;
                t += size;
                continue;
            }
            const char32_t wanted = m_tokens[p].ch;
            size_t next = t;
            while (fold(nextCodePoint(text, next)) != wanted) {
                t = next;
                if (t >= text.size())
                    return false;
            }
            runText = t;
            ++p;
            t = next;
            continue;
        }
        size_t next = t;
        if (p < count && matchesOne(m_tokens[p], fold(nextCodePoint(text, next)))) {
            ++p;
            t = next;
            continue;
        }
        if (!haveRun)
            return false;
        if (p == runToken) {
            // Nothing matched since the "%": it simply takes this character.
            if (next == t)
                nextCodePoint(text, next);
            t = runText = next;
            continue;
        }
        nextCodePoint(text, runText);
        t = runText;
        p = runToken;
    }
    while (p < count && m_tokens[p].kind == Kind::AnyRun)
        ++p;
    return p == count;
}
