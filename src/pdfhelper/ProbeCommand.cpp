#include "pdfhelper/ProbeCommand.h"

#include "pdfhelper/PdfHelperCommand.h"
#include "pdfhelper/StepTimeLimit.h"
#include "pdfprotocol/ProbeReason.h"

#include <QFile>
#include <QImage>
#include <QPdfDocument>

#include <poppler/cpp/poppler-document.h>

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

// Whether the document asks to be opened with its outline in sight
// (/PageMode /UseOutlines): Qt PDF does not tell, poppler reads the
// catalogue alone for it.
bool opensWithOutline(const QString &name)
{
    poppler::set_debug_error_function([](const std::string &, void *) {}, nullptr);
    const std::unique_ptr<poppler::document> document(poppler::document::load_from_file(QFile::encodeName(name).toStdString()));
    return document && !document->is_locked() && document->page_mode() == poppler::document::use_outlines;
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
    const QPdfDocument::Error error = document.load(name);
    if (error != QPdfDocument::Error::None)
        return refuse(out, ProbeAnswer::reasonOf(error));
    const int pages = document.pageCount();
    if (pages < 1)
        return refuse(out, ProbeAnswer::Reason::NoPages);
    const QImage first = document.render(0, QSize(RenderSide, RenderSide));
    if (first.isNull())
        return refuse(out, ProbeAnswer::Reason::Damaged);
    std::fprintf(out, "%s\n", ProbeAnswer::acceptedLine(pages, opensWithOutline(name)).constData());
    return PdfHelperExit::Done;
}
