#pragma once

#include "fulltext/FullTextPlan.h"

#include <QList>
#include <QString>

class CatalogueConnection;

namespace FullTextSources {

// Every document of the open catalogue that names a file, with the path
// where the program looks for that file in `folder`. Throws CatalogueError.
QList<FullTextSource> read(CatalogueConnection &catalogue, const QString &folder);

} // namespace FullTextSources
