#pragma once

#include <QStringList>

#include <cstdio>

// `text FILE`: loads the PDF and writes the text of each page to `out` in
// PageTextFrames' format, page by page as it is read. Exit codes: 0 done,
// 2 the file cannot be read as a PDF (the reason on stderr), 64 wrong
// arguments.
int runTextCommand(const QStringList &arguments, std::FILE *out);
