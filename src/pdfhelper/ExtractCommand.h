#pragma once

#include <QStringList>

#include <cstdio>
#include <optional>

// `extract FILE OUTPUT PAGES`: writes the pages PAGES of FILE (numbers from
// 1, as "1-3,7,5", in that order) to OUTPUT as a PDF of their own, the
// pages themselves, text and drawing as they are, with qpdf (of a page
// tree that qpdf refuses, one that loops, the pages that can be reached,
// numbered as the viewer's second engine shows them). Exit codes:
// 0 done, 2 the file cannot be read or a page is not in it, 64 wrong
// arguments; the reason on stderr.
int runExtractCommand(const QStringList &arguments, std::FILE *out);

// The pages of PAGES (from 0), in their order; nothing when malformed.
std::optional<QList<int>> parsePageList(const QString &pages);
