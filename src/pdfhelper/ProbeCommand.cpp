#include "pdfhelper/ProbeCommand.h"

#include "pdfhelper/PdfHelperCommand.h"
#include "pdfhelper/StepTimeLimit.h"
#include "pdfprotocol/ProbeReason.h"

#include <QFile>
#include <QImage>
#include <QPdfDocument>

#include <string>

namespace {

// Small, but the engine still parses and draws every object of the page.
constexpr int RenderSide = 64;

int refuse(std::FILE *out, ProbeAnswer::Reason reason)
{
    std::fprintf(out, "%s\n", ProbeAnswer::refusedLine(reason).constData());
    return PdfHelperExit::Refused;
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
    std::fprintf(out, "%s\n", ProbeAnswer::acceptedLine(pages).constData());
    return PdfHelperExit::Done;
}
