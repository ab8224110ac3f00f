#pragma once

#include <string>
#include <string_view>
#include <unordered_map>

struct sb_stemmer;

// Reduces one folded word (UTF-8, lower case, ё already е) to its stem with
// Snowball: the Russian stemmer for words with Cyrillic letters, the English
// one for Latin words, so that «лечения», «лечении» and «лечением» meet in
// one term, and so do "infections" and "infection". Not thread-safe: each
// tokenizer instance owns one.
class WordStemmer
{
public:
    WordStemmer();
    ~WordStemmer();
    WordStemmer(const WordStemmer &) = delete;
    WordStemmer &operator=(const WordStemmer &) = delete;

    bool isValid() const { return m_russian && m_english; }
    // The stem; valid until the next call.
    std::string_view stem(std::string_view word, bool hasCyrillic);

private:
    std::string_view stemmed(std::string_view word, bool hasCyrillic);

    sb_stemmer *m_russian = nullptr;
    sb_stemmer *m_english = nullptr;
    // Looks words up without copying them into a key.
    struct WordHash
    {
        using is_transparent = void;
        std::size_t operator()(std::string_view word) const { return std::hash<std::string_view>{}(word); }
    };
    // A text repeats its words: the stems found so far, so that each word
    // form goes through Snowball once rather than each time it occurs.
    std::unordered_map<std::string, std::string, WordHash, std::equal_to<>> m_known;
};
