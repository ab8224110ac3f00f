/*
 * Runs the helper on a document, decodes its output into pages and emits them joined as one text.
 * The current run is held in m_process; start replaces it, and the handler ignores a process that
 * is no longer that one. A failed run, unreadable frames and a document of blank pages all end in
 * an empty text.
 */
#include "viewer/DocumentTextCopy.h"

#include "base/HelperProcess.h"
#include "pdfprotocol/PageTextFrames.h"

#include <chrono>

namespace {

// A whole document of a thousand pages is read in seconds; the helper ends
// a page that takes too long itself.
constexpr std::chrono::milliseconds TimeLimit{120000};
// 2LL makes the product 64-bit: 2147483648 is one more than a 32-bit int holds.
constexpr qint64 MemoryLimit = 2LL * 1024 * 1024 * 1024;

} // namespace

DocumentTextCopy::DocumentTextCopy(QObject *parent)
    : QObject(parent), m_helper(HelperProcess::helperPath(QStringLiteral("folioscope-pdfhelper")))
{
}

DocumentTextCopy::~DocumentTextCopy() = default;

void DocumentTextCopy::start(const QString &path)
{
    cancel();
    m_process = std::make_unique<HelperProcess>();
    m_process->setTimeLimit(TimeLimit);
    m_process->setMemoryLimit(MemoryLimit);
    HelperProcess *process = m_process.get();
    connect(process, &HelperProcess::finished, this, [this, process](const HelperProcess::Result &result) {
        if (process != m_process.get())
            return;
        const std::optional<QStringList> pages = result.succeeded() ? PageTextFrames::read(result.output) : std::nullopt;
        QStringList texts;
        for (const QString &page : pages.value_or(QStringList())) {
            // Blank pages are dropped: "A", " " and "B" give A and B with one empty line between.
            if (const QString text = page.trimmed(); !text.isEmpty())
                texts.append(text);
        }
        // Deleted later: this runs inside its signal.
        m_process.release()->deleteLater();
        emit finished(texts.join(QStringLiteral("\n\n")));
    });
    process->start(m_helper, {QString::fromLatin1(PageTextFrames::readableCommand), path});
}

void DocumentTextCopy::cancel()
{
    if (!m_process)
        return;
    m_process->cancel();
    m_process.release()->deleteLater();
}

bool DocumentTextCopy::isRunning() const
{
    return m_process && m_process->isRunning();
}
