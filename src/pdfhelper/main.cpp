// folioscope-pdfhelper COMMAND ARGUMENTS...
//
// Runs the program's work on outside PDF files in a process of its own, so
// that a file that makes Qt PDF spin, crash or eat memory costs only this
// process (the program runs it through HelperProcess, with limits).

#include "pdfhelper/PdfTextCommand.h"

#include <QCoreApplication>
#include <QStringList>

#include <cstdio>

namespace {

struct Command
{
    const char *name;
    int (*run)(const QStringList &arguments);
};

const Command commands[] = {
    {PdfTextCommand::name, PdfTextCommand::run},
};

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList arguments = QCoreApplication::arguments().mid(1);
    if (!arguments.isEmpty()) {
        for (const Command &command : commands) {
            if (arguments.first() == QLatin1String(command.name))
                return command.run(arguments.mid(1));
        }
    }
    std::fputs("usage: folioscope-pdfhelper COMMAND ARGUMENTS...\n", stderr);
    return 2;
}
