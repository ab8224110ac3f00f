#pragma once

#include <QString>

#include <chrono>

// The number of pages of a PDF file, for the extent of an exported
// reference. The file is read by the PDF helper's probe, as the viewer reads
// it, so that a damaged file costs the helper and never the program.
namespace PdfPageCount {

// 0 when the file is missing, not a regular file, not a readable PDF, or the
// helper takes longer than `limit`.
int of(const QString &path, std::chrono::milliseconds limit = std::chrono::seconds(5));

} // namespace PdfPageCount
