#include "fulltext/FullTextLocation.h"

#include "catalogue/CatalogueCache.h"
#include "catalogue/CatalogueError.h"

#include <QFileInfo>

namespace FullTextLocation {

QString prebuiltFile(const QString &catalogueFile)
{
    const QFileInfo catalogue(catalogueFile);
    return catalogue.absolutePath() + QLatin1Char('/') + catalogue.completeBaseName() + QStringLiteral("-text.sqlite");
}

QString cacheFile(const QString &catalogueFile)
{
    // One index per catalogue path, whatever its version: a new version of
    // the catalogue re-reads only the files that changed.
    const CatalogueCache cache{QFileInfo(catalogueFile)};
    return cache.folder() + QStringLiteral("/text-") + cache.pathKey() + QStringLiteral(".sqlite");
}

Choice choose(const QString &catalogueFile, const QList<FullTextSource> &sources, const QString &folder)
{
    const QString prebuilt = prebuiltFile(catalogueFile);
    Choice own = ownIndex(catalogueFile);
    if (QFileInfo(prebuilt).isFile()) {
        try {
            FullTextIndex index;
            index.open(prebuilt, FullTextIndex::Access::Shipped);
            if (FullTextPlan::make(sources, folder, index.documents(), FullTextPlan::Compare::Size).isUpToDate())
                return {prebuilt, FullTextIndex::Access::Shipped, {}};
        } catch (const CatalogueError &error) {
            // Not an index of this program, or a damaged one: the own one serves.
            own.prebuiltProblem = error.message();
        }
    }
    return own;
}

Choice ownIndex(const QString &catalogueFile)
{
    return {cacheFile(catalogueFile), FullTextIndex::Access::ReadWrite, {}};
}

} // namespace FullTextLocation
