#pragma once

#include "fulltext/PageTextFrames.h"

#include <QStringList>

// The helper's command "text FILE": loads the PDF and writes the text of
// each page to stdout in PageTextFrames' format, page by page as it is read.
// Exit codes: 0 done, 1 the file cannot be opened as a PDF (message on
// stderr), 2 wrong arguments.
namespace PdfTextCommand {

inline constexpr const char *name = PageTextFrames::command;

int run(const QStringList &arguments);

} // namespace PdfTextCommand
