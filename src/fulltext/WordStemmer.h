#pragma once

#include <string>
#include <string_view>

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
    sb_stemmer *m_russian = nullptr;
    sb_stemmer *m_english = nullptr;
};
