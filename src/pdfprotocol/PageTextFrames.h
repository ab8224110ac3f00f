#pragma once

#include "pdfprotocol/ReadBuffer.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>

// The format in which the PDF helper hands the text of documents to the
// program, page by page, on its stdout. Each document's answer is
//
//   folioscope-text 1\n
//   page <n>\n<n bytes of UTF-8>\n      once per page, in page order
//   end <pages>\n
//
// or, when the document cannot be read,
//
//   folioscope-text 1\n
//   refused <n>\n<n bytes of UTF-8: why>\n
//
// Each text is framed by its length, so it may hold any character; the
// closing line tells a complete answer from one cut short. The batch
// command answers one document after another in the same stream.
namespace PageTextFrames {

// folioscope-pdfhelper text FILE [FROM TO]: the pages of one file (all, or
// FROM up to TO, counted from 0).
inline constexpr const char *command = "text";
// folioscope-pdfhelper texts: file names on stdin, each ended by a NUL
// byte; each file is answered in turn, until stdin closes.
inline constexpr const char *batchCommand = "texts";
// folioscope-pdfhelper lines FILE: every page of one file as a reader
// copies it, in reading order with its lines.
inline constexpr const char *readableCommand = "lines";

QByteArray header();
QByteArray page(const QString &text);
QByteArray end(int pages);
QByteArray refused(const QString &reason);

// The texts of the pages of one complete answer; nothing when the output
// is not in the format, ends early or is a refusal.
std::optional<QStringList> read(const QByteArray &output);

// Reads the format as it arrives, one frame at a time, for as many
// documents as the stream holds.
class Reader
{
public:
    enum class Event {
        NeedMore, // no whole frame yet
        Page,     // a page's text: page()
        Document, // a document's answer is complete: pageCount() pages
        Refused,  // the document cannot be read: refusal()
        Malformed // not this format: nothing further is read
    };

    void append(const QByteArray &bytes);
    Event next();

    const QString &page() const { return m_page; }
    int pageCount() const { return m_pages; }
    const QString &refusal() const { return m_refusal; }
    // Whether every byte given has been read as whole answers.
    bool atDocumentBoundary() const { return !m_inDocument && m_in.at == m_in.bytes.size(); }

private:
    Event fail();

    ReadBuffer m_in;
    bool m_inDocument = false;
    bool m_malformed = false;
    int m_pages = 0;
    QString m_page;
    QString m_refusal;
};

} // namespace PageTextFrames
