// folioscope-pdfhelper: does what the PDF engine might not survive on a
// damaged document, in a process of its own that the viewer runs with a time
// and memory limit. Usage: folioscope-pdfhelper COMMAND ARGUMENTS...

#include "pdfhelper/PdfHelperCommand.h"
#include "pdfhelper/ProbeCommand.h"

#include <QCoreApplication>
#include <QStringList>

#include <cstdio>
#include <iterator>

namespace {

const PdfHelperCommand Commands[] = {
    {"probe", "FILE", runProbeCommand},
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
