#pragma once

#include "pdfprotocol/PageFrames.h"

#include <QList>
#include <QString>

// The document's outline read with qpdf, each entry's page numbered as the
// second engine numbers the pages (a tree that loops included); none when
// the document has none or qpdf cannot read the file.
QList<PageFrames::OutlineEntry> readOutline(const QString &path);
