// folioscope-pdfhelper COMMAND ARGUMENTS...
//
// Runs the program's work on outside PDF files in a process of its own, so
// that a file that makes Qt PDF spin, crash or eat memory costs only this
// process (the program runs it through HelperProcess, with limits).

#include "fulltext/PageTextFrames.h"
#include "pdfhelper/PdfTextCommand.h"

#include <QCoreApplication>
#include <QStringList>

#include <cstdio>

namespace {

struct Command
{
    const char *name;
    const char *usage; // the arguments, for the usage text
    int (*run)(const QStringList &arguments, std::FILE *out);
};

const Command commands[] = {
    {PageTextFrames::command, "FILE", runTextCommand},
};

constexpr int exitUsage = 64;

int usage()
{
    std::fprintf(stderr, "usage:\n");
    for (const Command &command : commands)
        std::fprintf(stderr, "  folioscope-pdfhelper %s %s\n", command.name, command.usage);
    return exitUsage;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QStringList arguments = QCoreApplication::arguments().mid(1);
    if (arguments.isEmpty())
        return usage();
    const QString name = arguments.takeFirst();
    for (const Command &command : commands) {
        if (name == QLatin1String(command.name)) {
            const int code = command.run(arguments, stdout);
            std::fflush(stdout);
            return code == exitUsage ? usage() : code;
        }
    }
    return usage();
}
