#pragma once

#include <QStringList>

#include <cstdio>

// `text FILE [FROM TO]`: loads the PDF with Qt PDF, as the viewer does,
// and writes the text of its pages (all, or FROM up to TO, counted from 0)
// to `out` in PageTextFrames' format, each page as soon as it is read. Exit codes: 0 done, 2 the file
// cannot be read as a PDF (the reason on stderr), 64 wrong arguments.
int runTextCommand(const QStringList &arguments, std::FILE *out);

// `texts`: reads file names from stdin, each ended by a NUL byte, and
// answers each in turn, its pages (read with poppler, in the order of the
// page's contents, as Qt PDF gives them) or its refusal, in PageTextFrames'
// format, until stdin closes. One process reads a whole folder, so the
// program pays the start of a process once, not once a file.
int runBatchTextCommand(const QStringList &arguments, std::FILE *out);

// `lines FILE`: the whole document's text as a reader copies it, read with
// poppler in reading order, each page's lines kept, in PageTextFrames'
// format. Exit codes as `text`.
int runReadableTextCommand(const QStringList &arguments, std::FILE *out);
