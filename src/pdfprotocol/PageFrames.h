#pragma once

#include "pdfprotocol/ReadBuffer.h"

#include <QByteArray>
#include <QList>
#include <QRectF>
#include <QSizeF>
#include <QString>

#include <optional>

// The helper's pages of one document for the viewer, drawn and read by the
// helper's own engine (folioscope-pdfhelper pages FILE): requests come as
// lines on its stdin, answers as frames on its stdout. A frame is a line of
// a word, whole numbers and the length of what follows, then those bytes:
//
//   document <pages> <opensWithOutline 0|1> <n>\n<n bytes: the page sizes>
//   refused <reason> 0\n                  (ProbeAnswer::Reason, as a number)
//   picture <page> <width> <height> <turns> <n>\n<n bytes: RGB32 rows>
//                                         (n = 0: the page cannot be drawn)
//   text <page> <n>\n<n bytes: the page's text and a box for each character>
//   outline <n>\n<n bytes: the outline's entries>
//
// Requests: "render <page> <width> <height> <turns>" (quarter turns
// clockwise), "texts <from> <to>" (the pages [from, to), one frame each)
// and "outline".
namespace PageFrames {

inline constexpr const char *command = "pages";

// A page's text as the viewer selects and finds in it: one box (in page
// points, from the top left corner of the page as shown) for each UTF-16
// code unit; a line's end is '\n', with an empty box.
struct PageText
{
    QString text;
    QList<QRectF> boxes;
};

// An entry of the document's outline, the entries in the tree's order
// (depth first): its depth (0 at the top), its title, and the page (from 0)
// it leads to, -1 for none that the pages hold.
struct OutlineEntry
{
    int depth = 0;
    QString title;
    int page = -1;

    friend bool operator==(const OutlineEntry &, const OutlineEntry &) = default;
};

struct Frame
{
    QByteArray kind;
    QList<int> numbers;
    QByteArray payload;
};

QByteArray frame(const QByteArray &kind, const QList<int> &numbers, const QByteArray &payload = {});
QByteArray documentFrame(const QList<QSizeF> &pageSizes, bool opensWithOutline);
// `rows`: the picture's RGB32 rows one after another; none for a page that
// cannot be drawn (`size` then the size asked for).
QByteArray pictureFrame(int page, int turns, QSize size, const QByteArray &rows);
QByteArray textFrame(int page, const PageText &text);
QByteArray outlineFrame(const QList<OutlineEntry> &entries);

QList<QSizeF> pageSizes(const QByteArray &payload);
// Whether a picture frame holds the RGB32 rows of its size; else the page
// could not be drawn.
bool holdsPicture(const Frame &frame);
std::optional<PageText> pageText(const QByteArray &payload);
// None unless each entry is at most one deeper than the one before it.
std::optional<QList<OutlineEntry>> outline(const QByteArray &payload);

QByteArray renderRequest(int page, QSize size, int turns);
QByteArray textsRequest(int from, int to);
inline constexpr const char *outlineRequest = "outline\n";

// Reads frames as they arrive.
class Reader
{
public:
    void append(const QByteArray &bytes);
    // The next whole frame; none until one has come. Once the stream is not
    // in the format, malformed() says so and nothing more is read.
    std::optional<Frame> next();
    bool malformed() const { return m_malformed; }

private:
    ReadBuffer m_in;
    bool m_malformed = false;
};

} // namespace PageFrames
