#include "mdbimport/Jet4Text.h"

namespace {

// Writes UTF-16 code units as UTF-8 into a buffer large enough for them
// (three bytes a unit at most), pairing surrogates.
class Utf8Writer
{
public:
    explicit Utf8Writer(char *out)
        : m_out(out) {}

    void unit(char16_t u)
    {
        if (u < 0x800 && !m_high) {
            // One byte or two, chosen without a branch: Russian text mixes
            // Cyrillic letters with ASCII spaces and signs at random, which a
            // branch would guess wrong about every few characters.
            const bool two = u >= 0x80;
            m_out[0] = static_cast<char>(two ? 0xC0 | (u >> 6) : u);
            m_out[1] = static_cast<char>(0x80 | (u & 0x3F));
            m_out += 1 + two;
        } else if (u >= 0xD800 && u <= 0xDBFF) {
            pendingToReplacement();
            m_high = u;
        } else if (u >= 0xDC00 && u <= 0xDFFF) {
            if (m_high)
                codePoint(0x10000 + ((char32_t(m_high) - 0xD800) << 10) + (u - 0xDC00));
            else
                codePoint(0xFFFD);
            m_high = 0;
        } else {
            pendingToReplacement();
            codePoint(u);
        }
    }

    char *end()
    {
        pendingToReplacement();
        return m_out;
    }

private:
    void pendingToReplacement()
    {
        if (m_high)
            codePoint(0xFFFD);
        m_high = 0;
    }

    void codePoint(char32_t c)
    {
        if (c < 0x80) {
            *m_out++ = static_cast<char>(c);
        } else if (c < 0x800) {
            *m_out++ = static_cast<char>(0xC0 | (c >> 6));
            *m_out++ = static_cast<char>(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            *m_out++ = static_cast<char>(0xE0 | (c >> 12));
            *m_out++ = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            *m_out++ = static_cast<char>(0x80 | (c & 0x3F));
        } else {
            *m_out++ = static_cast<char>(0xF0 | (c >> 18));
            *m_out++ = static_cast<char>(0x80 | ((c >> 12) & 0x3F));
            *m_out++ = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            *m_out++ = static_cast<char>(0x80 | (c & 0x3F));
        }
    }

    char *m_out;
    char16_t m_high = 0;
};

} // namespace

void appendJet4Text(std::string &utf8, const unsigned char *stored, size_t size)
{
    // A stored byte never gives more than three bytes of UTF-8 (a compressed
    // character below U+0100 gives two, a pair of bytes at most three; a
    // surrogate pair gives four for four).
    const size_t start = utf8.size();
    utf8.resize(start + 3 * size + 4);
    Utf8Writer writer(utf8.data() + start);
    if (size >= 2 && stored[0] == 0xFF && stored[1] == 0xFE) {
        bool compressed = true;
        size_t i = 2;
        while (i < size) {
            if (stored[i] == 0) {
                compressed = !compressed;
                ++i;
            } else if (compressed) {
                writer.unit(stored[i]);
                ++i;
            } else if (i + 1 < size) {
                writer.unit(static_cast<char16_t>(stored[i] | (stored[i + 1] << 8)));
                i += 2;
            } else {
                break;
            }
        }
    } else {
        for (size_t i = 0; i + 1 < size; i += 2)
            writer.unit(static_cast<char16_t>(stored[i] | (stored[i + 1] << 8)));
    }
    utf8.resize(static_cast<size_t>(writer.end() - utf8.data()));
}
