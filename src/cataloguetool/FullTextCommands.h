#pragma once

#include <QStringList>

// The full-text commands of folioscope-catalogue:
//
//   index BOOKS.mdb PDFDIR [-o OUT.sqlite] [-j N]
//   text-search INDEX QUERY
namespace FullTextCommands {

extern const char usage[];

bool handles(const QString &command);
// `arguments` start with the command. Throws CatalogueError.
int run(const QStringList &arguments);

} // namespace FullTextCommands
