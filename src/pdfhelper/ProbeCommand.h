#pragma once

#include <QStringList>

#include <cstdio>

// `probe FILE`: opens the document as the viewer will, counts its pages and
// renders its first page small, then prints one line (`probe -`: the same
// for the file named on stdin, once the engine is ready):
//   ok PAGES            the document can be shown
//   refused REASON      it cannot (REASON is one of ProbeAnswer's words)
// Whatever makes the PDF engine hang or crash does it here, not in the viewer.
int runProbeCommand(const QStringList &arguments, std::FILE *out);
