#pragma once

#include "fulltext/FullTextIndex.h"
#include "fulltext/FullTextPlan.h"

#include <QString>

// Where the full-text index of a catalogue lives: a prebuilt one that the
// publisher ships beside the catalogue (books.mdb → books-text.sqlite), used
// read-only while it matches the catalogue and the files, else the
// program's own in the user's cache beside the catalogue cache.
namespace FullTextLocation {

QString prebuiltFile(const QString &catalogueFile);
QString cacheFile(const QString &catalogueFile);

struct Choice
{
    QString file;
    FullTextIndex::Access access = FullTextIndex::Access::ReadWrite;
    // Why a prebuilt index beside the catalogue was not taken when it does
    // not open or read (empty, damaged, not an index); empty when there is
    // none or it only does not match the catalogue.
    QString prebuiltProblem;
    bool prebuilt() const { return access == FullTextIndex::Access::Shipped; }
};

// The prebuilt index when it opens and holds exactly the documents of
// `sources` in the same files (by name and size); the cache otherwise.
Choice choose(const QString &catalogueFile, const QList<FullTextSource> &sources, const QString &folder);
// The cache, whatever lies beside the catalogue.
Choice ownIndex(const QString &catalogueFile);

} // namespace FullTextLocation
