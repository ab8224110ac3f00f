#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// The one line by which the PDF helper's probe answers (see its
// ProbeCommand), and why a document cannot be shown.
namespace ProbeAnswer {

// The helper's command, and the file argument that makes it read the file's
// name from its input instead (NUL-ended): a helper started ahead of the
// file, its libraries loaded, answers sooner.
inline constexpr char command[] = "probe";
inline constexpr char nameFromInput[] = "-";

enum class Reason {
    Damaged,
    Unreadable,
    Password,
    UnknownSecurity,
    NoPages,
    Unknown
};

struct Answer
{
    bool accepted = false;
    int pages = 0;                   // when accepted
    bool opensWithOutline = false;   // the document asks to be shown with its outline
    Reason reason = Reason::Unknown; // when refused
};

QByteArray acceptedLine(int pages, bool opensWithOutline);
QByteArray refusedLine(Reason reason);
// The helper's answer, or nothing when its output is not one.
std::optional<Answer> parse(const QByteArray &output);

// For the viewer's message, in Russian.
QString reasonText(Reason reason);

} // namespace ProbeAnswer
