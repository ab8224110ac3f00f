#pragma once

#include <QString>

// qpdf 11's own smart pointers only, none of the older PointerHolder.
#define POINTERHOLDER_TRANSITION 4
#include <qpdf/QPDF.hh>

#include <functional>

// Runs a command that reads the PDF file `source` with qpdf and writes
// `target`: under the step time limit, qpdf's warnings kept quiet, and
// whatever qpdf throws told on stderr as a refusal. qpdf keeps the file
// names it is given as pointers, its writer until it writes, so they live
// here for the whole command. `work` returns the helper's exit code.
int runQpdfCommand(const QString &source, const QString &target,
                   const std::function<int(QPDF &opened, const char *targetName)> &work);
