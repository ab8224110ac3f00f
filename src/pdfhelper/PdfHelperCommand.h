#pragma once

#include <QStringList>

#include <cstdio>

// One command of the PDF helper: it gets the arguments after its name,
// prints its answer to stdout and returns the process's exit code.
struct PdfHelperCommand
{
    const char *name;
    const char *usage; // the arguments, for the usage text
    int (*run)(const QStringList &arguments, std::FILE *out);
};

// Exit codes shared by the commands: the caller tells a refused document
// from a helper that could not do its job.
namespace PdfHelperExit {
constexpr int Done = 0;
constexpr int Refused = 2;  // the document cannot be read; the answer says why
constexpr int TimedOut = 3; // a step took longer than StepTimeLimit allows
constexpr int Usage = 64;
} // namespace PdfHelperExit
