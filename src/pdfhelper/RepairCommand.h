#pragma once

#include <QStringList>

#include <cstdio>

// `repair FILE OUTPUT`: writes the pages of a damaged FILE that can be
// reached to OUTPUT as a sound PDF, with qpdf: its cross-reference table
// rebuilt, its page tree walked once over each node (a tree that loops
// back into itself makes Qt PDF's loading never end), each page with what
// it inherits from the nodes above it. Exit codes: 0 written, 2 no page
// can be reached (the reason on stderr), 64 wrong arguments.
int runRepairCommand(const QStringList &arguments, std::FILE *out);
