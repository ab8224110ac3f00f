#pragma once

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

// The terms that a query string is sought by, as FTS5 gets them: each
// place of the string (a word) with the terms any of which it finds; of a
// prefix string, the last place holds prefixes.
std::vector<std::vector<std::string>> soughtTerms(const QString &text, bool prefix);

// Works out the terms of the pages' words on the calling thread, for the
// tokenizers of every connection to take rather than work out again.
void prime(const QStringList &pages);

} // namespace StemTokenizer
