#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>

// The format in which the PDF helper hands a document's text to the
// indexer, page by page, on its stdout:
//
//   folioscope-text 1\n
//   page <n>\n<n bytes of UTF-8>\n      once per page, in page order
//   end <pages>\n
//
// Each page's text is framed by its length, so it may hold any character;
// the closing line tells a complete output from one cut short.
namespace PageTextFrames {

// The helper's command that writes this format: folioscope-pdfhelper text FILE.
inline constexpr const char *command = "text";

QByteArray header();
QByteArray page(const QString &text);
QByteArray end(int pages);

// The texts of the pages of a complete output; nothing when the output is
// not in the format or ends early.
std::optional<QStringList> read(const QByteArray &output);

} // namespace PageTextFrames
