#pragma once

#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

struct sb_stemmer;

// Reduces one folded word (UTF-8, lower case, ё already е) to its stem with
// Snowball: the Russian stemmer for words with Cyrillic letters, the English
// one for Latin words, so that «лечения», «лечении» and «лечением» meet in
// one term, and so do "infections" and "infection".
//
// Snowball reads some Russian endings unlike the rest of the word's forms
// («персонал» → «персона», «персоналом» → «персонал»), so a word that the
// Russian dictionary knows gets its lemmas too (RussianDictionary): a form
// whose stem is not its lemma's carries the lemma as a term of its own
// (lemmaMarker + lemma), and a query word looks for its lemmas' stems and
// those lemma terms (a word the dictionary does not know, for its stem). Every form of a word so finds the forms of
// the others, and the index grows only by the forms Snowball reads apart.
// Not thread-safe: each tokenizer instance owns one.
class WordStemmer
{
public:
    // Starts a lemma's own term; no word holds it.
    static constexpr char lemmaMarker = '\x01';

    struct Terms
    {
        std::string stem;
        std::vector<std::string> indexed; // besides the stem, at its place in a page
        std::vector<std::string> sought;  // for a query word, any of them
    };

    WordStemmer();
    ~WordStemmer();
    WordStemmer(const WordStemmer &) = delete;
    WordStemmer &operator=(const WordStemmer &) = delete;

    bool isValid() const { return m_russian && m_english; }
    // The word's terms; valid until the next call.
    const Terms &terms(std::string_view word, bool hasCyrillic);
    // The stem alone; valid until the next call.
    std::string_view stem(std::string_view word, bool hasCyrillic) { return terms(word, hasCyrillic).stem; }

private:
    std::string stemmed(std::string_view word, bool hasCyrillic);
    Terms termsOf(std::string_view word, bool hasCyrillic);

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
