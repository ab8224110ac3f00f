#pragma once

#include <QByteArrayView>
#include <QStringList>

#include <string>
#include <vector>

struct sqlite3;

// The FTS5 tokenizer of the full-text index: words are runs of letters and
// digits; each is case-folded, ё folded to е, stress marks dropped, and
// reduced to its lemmas or, for a word the dictionary does not know, its
// Snowball stem (see WordStemmer). Query terms go through the same steps,
// a prefix term too, so «лечени*» finds the stem «лечен» and the lemmas
// that begin with it.
namespace StemTokenizer {

inline constexpr const char *name = "folio_ru";

// A query string that begins with this character names index terms
// themselves, each after one such character: "\x02t1\x02t2" looks for t1
// or t2 at one place, as the terms of one word are sought. The user's text
// never holds it (FullTextQuery drops control characters).
inline constexpr char termsMarker = '\x02';

// Registers the tokenizer on the connection. Returns an SQLite result code.
int registerOn(sqlite3 *db);

// The terms that the index keeps for a text, in order, each word's own
// (its first lemma or its stem): what a page is searched by.
QStringList terms(const QString &text);

// The number of words in the text, each one place of the index; looks no
// word up.
qsizetype wordCount(const QString &text);

// The terms that a query string is sought by, as FTS5 gets them: each
// place of the string (a word) with the terms any of which it finds; of a
// prefix string, the last place holds prefixes.
std::vector<std::vector<std::string>> soughtTerms(const QString &text, bool prefix);

// The terms of a page's words as the tokenizer hands them to the index,
// each with its word's byte range in the page's UTF-8 text; worked out on
// any thread, so that the index's writer, given them, hands them over
// rather than read the page's words again (PreparedTerms).
struct PageTerms
{
    struct Token
    {
        int start = 0; // the word's bytes in the page
        int end = 0;
        int term = 0; // the term's bytes in `terms`
        int termSize = 0;
        bool colocated = false; // another term of the word before it
    };
    bool ready = false; // false: the tokenizer reads the page itself
    std::string terms;
    std::vector<Token> tokens;
};
// Works them out on the calling thread, with a dictionary of its own; what
// it learns of new words, every connection's tokenizer takes too.
PageTerms pageTerms(QByteArrayView utf8);
// Loads the dictionary that pageTerms() uses on the calling thread, ahead
// of the first pages.
void prepareThread();

// While it lives, the tokenizer hands over `terms` when this thread's
// connection indexes `utf8` (the same bytes), and reads any other text
// itself.
class PreparedTerms
{
public:
    PreparedTerms(QByteArrayView utf8, const PageTerms &terms);
    ~PreparedTerms();
    PreparedTerms(const PreparedTerms &) = delete;
    PreparedTerms &operator=(const PreparedTerms &) = delete;
};

} // namespace StemTokenizer
