#pragma once

#include "fulltext/RussianLemmatizer.h"

#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

class RussianDictionary;
struct sb_stemmer;

// The terms of one folded word (UTF-8, lower case, ё already е). A word that
// the Russian dictionary knows is its lemmas (RussianLemmatizer), each a
// term of its own (lemmaMarker + lemma): every form of a word meets its
// others there, and a word that Snowball would stem like another
// («истинность», «истинный» → «истин») stays apart from it. Any other word
// is its Snowball stem: the Russian stemmer for words with Cyrillic
// letters, the English one for Latin words, so that "infections" and
// "infection" meet in one term. A query word looks for its terms and its
// stem (a form the dictionary lacks is kept by its stem); a prefix is a
// prefix of stems and of lemmas.
// Not thread-safe: each tokenizer instance owns one. What one stemmer has
// worked out, the others take (a bounded table shared by all threads), so
// that threads reading a text ahead spare the index's writer the
// dictionary's work.
class WordStemmer
{
public:
    // Starts a lemma's own term; no word holds it.
    static constexpr char lemmaMarker = '\x01';

    struct Terms
    {
        std::string stem;
        std::vector<std::string> indexed; // at the word's place in a page, the first the word's own
        std::vector<std::string> sought;  // for a query word, any of them
    };

    WordStemmer();
    explicit WordStemmer(RussianDictionary &dictionary);
    ~WordStemmer();
    WordStemmer(const WordStemmer &) = delete;
    WordStemmer &operator=(const WordStemmer &) = delete;

    bool isValid() const { return m_russian && m_english; }
    // The word's terms; valid until the next call.
    const Terms &terms(std::string_view word, bool hasCyrillic);

private:
    std::string stemmed(std::string_view word, bool hasCyrillic);
    Terms termsOf(std::string_view word, bool hasCyrillic);

    RussianLemmatizer m_lemmatizer;
    sb_stemmer *m_russian = nullptr;
    sb_stemmer *m_english = nullptr;
    // Looks words up without copying them into a key.
    struct WordHash
    {
        using is_transparent = void;
        std::size_t operator()(std::string_view word) const { return std::hash<std::string_view>{}(word); }
    };
    // A text repeats its words: the terms found so far, so that each word
    // form goes through Snowball and the dictionary once rather than each
    // time it occurs.
    std::unordered_map<std::string, Terms, WordHash, std::equal_to<>> m_known;
    Terms m_long; // for a word too long to be one
};
