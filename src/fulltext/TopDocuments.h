#pragma once

#include "fulltext/PageRanking.h"

#include <optional>
#include <string>
#include <vector>

class SqliteDatabase;

// For each term on many pages, the documents where it occurs most, so that
// the first documents of a common word come from a short list rather than
// from a pass over every page that holds it.
//
// A list keeps a term's documents in the order a query of the term alone
// ranks them (the most occurrences on one page first, then the lower id),
// the first `listed` of them, and the count of the best one left out: no
// document outside the list has a page with more. A list tells of the
// documents stored when it was made (up to the id `covered`): those stored
// since are read in full, and a document removed since is simply missing
// from the index. The lists are made anew when a build ends (refresh()).
namespace TopDocuments {

// The tables of the lists, part of the index's schema.
extern const char schema[];

struct Limits
{
    int commonPages = 1000; // a term on this many pages or more has a list
    int listed = 200;       // the documents a list keeps: the most a query asks for this way
};

// Makes the lists of the index as it is now, in the caller's transaction.
void refresh(SqliteDatabase &db, const Limits &limits = {});
// A document stored under `id`: an id of the lists' time used again is no
// longer what the lists tell of.
void stored(SqliteDatabase &db, qint64 id);

// The best documents, first first, of the query `expression`: one place of
// a page, found by any of `terms`, in documents without a page that any of
// the `exclusions` (MATCH expressions) finds, as ranking every page found
// would put them: at least the first `limit` of them where so many are
// found, and all where fewer. Nothing where the lists cannot tell (no list,
// too few documents left in it, or too close a call past their end): the
// caller ranks every page instead.
std::optional<std::vector<RankedDocument>> first(SqliteDatabase &db, std::vector<std::string> terms, const std::string &expression,
                                                 const std::vector<std::string> &exclusions, int limit);

// Adds the index's terms that begin with `prefix` to `terms`, in their
// order; false, and not all of them, once they pass `most`. The common
// terms come from the lists, so that their pages are never read through.
bool addTermsBeginning(SqliteDatabase &db, const std::string &prefix, std::size_t most, std::vector<std::string> &terms);

// The query string that looks for any of `terms` at one place (see
// StemTokenizer::termsMarker).
std::string termsString(const std::vector<std::string> &terms);

} // namespace TopDocuments
