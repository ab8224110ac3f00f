// folioscope-pdfhelper COMMAND ARGUMENTS...
//
// Runs the program's work on outside PDF files in a process of its own, so
// that a file that makes a PDF engine (Qt PDF, poppler) spin, crash or eat
// memory costs only this process (the program runs it through
// HelperProcess, with limits).

#include "pdfprotocol/PageTextFrames.h"
#include "pdfhelper/ExtractCommand.h"
#include "pdfhelper/PagesCommand.h"
#include "pdfhelper/PdfHelperCommand.h"
#include "pdfhelper/PdfTextCommand.h"
#include "pdfhelper/ProbeCommand.h"
#include "pdfprotocol/PageFrames.h"
#include "pdfprotocol/ProbeAnswer.h"

#include <QCoreApplication>
#include <QStringList>

#include <cstdio>

#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace {

const PdfHelperCommand Commands[] = {
    {ProbeAnswer::command, "FILE | - < NUL-ENDED FILE NAME", runProbeCommand},
    {PageTextFrames::command, "FILE [FROM TO]", runTextCommand},
    {PageTextFrames::batchCommand, "< NUL-ENDED FILE NAMES", runBatchTextCommand},
    {PageTextFrames::readableCommand, "FILE", runReadableTextCommand},
    {PageFrames::command, "FILE < REQUESTS", runPagesCommand},
    {"extract", "FILE OUTPUT PAGES (1-3,7)", runExtractCommand},
};

int usage()
{
    std::fprintf(stderr, "usage:\n");
    for (const PdfHelperCommand &command : Commands)
        std::fprintf(stderr, "  folioscope-pdfhelper %s %s\n", command.name, command.usage);
    return PdfHelperExit::Usage;
}

} // namespace

int main(int argc, char **argv)
{
#ifdef __GLIBC__
    // Qt PDF allocates and frees megabytes for every page: glibc would hand
    // the memory back to the system after each and fault it in again.
    mallopt(M_TRIM_THRESHOLD, 256 * 1024 * 1024);
    mallopt(M_TOP_PAD, 64 * 1024 * 1024);
    mallopt(M_MMAP_THRESHOLD, 32 * 1024 * 1024); // glibc's largest
#endif
    QCoreApplication app(argc, argv);
    QStringList arguments = QCoreApplication::arguments().mid(1);
    if (arguments.isEmpty())
        return usage();
    const QString name = arguments.takeFirst();
    for (const PdfHelperCommand &command : Commands) {
        if (name == QLatin1String(command.name)) {
            const int code = command.run(arguments, stdout);
            std::fflush(stdout);
            return code == PdfHelperExit::Usage ? usage() : code;
        }
    }
    return usage();
}
