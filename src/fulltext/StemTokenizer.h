#pragma once

#include <QStringList>

struct sqlite3;

// The FTS5 tokenizer of the full-text index: words are runs of letters and
// digits; each is case-folded, ё folded to е, stress marks dropped, and
// reduced to its lemmas or, for a word the dictionary does not know, its
// Snowball stem (see WordStemmer). Query terms go through the same steps,
// a prefix term too, so «лечени*» finds the stem «лечен» and the lemmas
// that begin with it.
namespace StemTokenizer {

inline constexpr const char *name = "folio_ru";

// Registers the tokenizer on the connection. Returns an SQLite result code.
int registerOn(sqlite3 *db);

// The terms that the index keeps for a text, in order, each word's own
// (its first lemma or its stem): what a page is searched by.
QStringList terms(const QString &text);

// Works out the terms of the pages' words on the calling thread, for the
// tokenizers of every connection to take rather than work out again.
void prime(const QStringList &pages);

} // namespace StemTokenizer
