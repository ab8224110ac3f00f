#include "pdfhelper/ProbeCommand.h"

#include "pdfhelper/PdfHelperCommand.h"
#include "pdfhelper/StepTimeLimit.h"
#include "pdfprotocol/ProbeReason.h"

#include <QFile>
#include <QImage>
#include <QPdfDocument>

#include <poppler/cpp/poppler-document.h>
#include <poppler/cpp/poppler-page.h>

#include <memory>
#include <string>

namespace {

// Small, but the engine still parses and draws every object of the page.
constexpr int RenderSide = 64;

int refuse(std::FILE *out, ProbeAnswer::Reason reason)
{
    std::fprintf(out, "%s\n", ProbeAnswer::refusedLine(reason).constData());
    return PdfHelperExit::Refused;
}

// What poppler sees of the document at once, before Qt PDF is tried: a
// page tree that loops, on which Qt PDF's load never returns (the viewer
// shows such a file with poppler, and need not wait for the time limit),
// and whether the document asks to be opened with its outline in sight
// (/PageMode /UseOutlines), which Qt PDF does not tell.
struct PopplerLook
{
    bool pageTreeLoops = false;
    bool opensWithOutline = false;
};

PopplerLook lookWithPoppler(const QString &name)
{
    static bool loopSeen = false;
    loopSeen = false;
    poppler::set_debug_error_function(
        [](const std::string &message, void *) {
            if (message.find("Loop in Pages tree") != std::string::npos)
                loopSeen = true;
        },
        nullptr);
    PopplerLook look;
    const std::unique_ptr<poppler::document> document(poppler::document::load_from_file(QFile::encodeName(name).toStdString()));
    if (!document || document->is_locked())
        return look;
    // Reaching the last page walks the whole tree.
    if (const int pages = document->pages(); pages > 0)
        delete document->create_page(pages - 1);
    look.pageTreeLoops = loopSeen;
    look.opensWithOutline = document->page_mode() == poppler::document::use_outlines;
    return look;
}

} // namespace

int runProbeCommand(const QStringList &arguments, std::FILE *out)
{
    if (arguments.size() != 1)
        return PdfHelperExit::Usage;
    // Made before the name is read: the engine is set up while the helper
    // waits for its file.
    QPdfDocument document;
    QString name = arguments.first();
    if (name == QLatin1String(ProbeAnswer::nameFromInput)) {
        std::string read;
        for (int c = std::getchar(); c != EOF && c != '\0'; c = std::getchar())
            read.push_back(static_cast<char>(c));
        if (read.empty())
            return PdfHelperExit::Usage;
        name = QFile::decodeName(QByteArray::fromStdString(read));
    }
    // One step, from the name to the answer.
    StepTimeLimit::begin();
    const PopplerLook look = lookWithPoppler(name);
    if (look.pageTreeLoops)
        return refuse(out, ProbeAnswer::Reason::Damaged);
    const QPdfDocument::Error error = document.load(name);
    if (const std::optional<ProbeAnswer::Reason> refusal = ProbeAnswer::refusalOf(document, error))
        return refuse(out, *refusal);
    const int pages = document.pageCount();
    const QImage first = document.render(0, QSize(RenderSide, RenderSide));
    if (first.isNull())
        return refuse(out, ProbeAnswer::Reason::Damaged);
    std::fprintf(out, "%s\n", ProbeAnswer::acceptedLine(pages, look.opensWithOutline).constData());
    return PdfHelperExit::Done;
}
