#pragma once

#include <QStringList>

#include <cstdio>

// `pages FILE`: opens the document with poppler and answers the viewer's
// requests for its pages, drawn and read (PageFrames), until stdin closes.
// The viewer shows with it a document that Qt PDF refuses or that holds Qt
// PDF up; each request is a step of StepTimeLimit, so a page that makes
// poppler hang ends this helper, not the viewer.
int runPagesCommand(const QStringList &arguments, std::FILE *out);
