#pragma once

#include "fulltext/FullTextPlan.h"

#include <QList>
#include <QVariant>

#include <functional>

class CatalogueConnection;

namespace FullTextSources {

// A document's file from its PDFName and RegNo values (where the program
// looks for it); empty when the document names no file.
using PathOf = std::function<QString(const QVariant &pdfName, const QVariant &regNo)>;

// Every document of the open catalogue that names a file. Throws CatalogueError.
QList<FullTextSource> read(CatalogueConnection &catalogue, const PathOf &pathOf);

} // namespace FullTextSources
