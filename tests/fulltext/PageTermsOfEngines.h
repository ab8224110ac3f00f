#pragma once

// The terms of each page as the index reads them (the helper's batch
// command, poppler) and as the viewer's find reads them (its page-range
// command, Qt PDF): a word the index finds on page N must be found by the
// viewer on page N. (Qt PDF reads some lines of QPdfWriter's files as
// single letters, so the viewer may hold terms the index has not.)

#include "pdfprotocol/LineEndHyphens.h"
#include "pdfprotocol/PageTextFrames.h"
#include "fulltext/StemTokenizer.h"

#include <QFile>
#include <QList>
#include <QProcess>
#include <QSet>

#include <functional>
#include <optional>

namespace PageTermsOfEngines {

using PageTerms = QList<QSet<QString>>;

// The terms of each page of the output; `readings` gives the texts of a
// page that are read (the page itself for the index, whose helper has
// joined its broken words; both joinings for the viewer's find).
inline std::optional<PageTerms> termsOf(const QByteArray &output, const std::function<QStringList(const QString &)> &readings)
{
    const std::optional<QStringList> pages = PageTextFrames::read(output);
    if (!pages)
        return std::nullopt;
    PageTerms terms;
    for (const QString &page : *pages) {
        QSet<QString> pageTerms;
        for (const QString &reading : readings(page)) {
            const QStringList words = StemTokenizer::terms(reading);
            pageTerms.unite(QSet<QString>(words.begin(), words.end()));
        }
        terms.append(pageTerms);
    }
    return terms;
}

// The viewer's find reads a word broken at a line's end both without its
// hyphen and with it.
inline QStringList viewerReadings(const QString &page)
{
    const QList<LineEndHyphens::Break> breaks = LineEndHyphens::find(page);
    return {LineEndHyphens::join(page, breaks, [](const LineEndHyphens::Break &) { return false; }).text,
            LineEndHyphens::join(page, breaks, [](const LineEndHyphens::Break &) { return true; }).text};
}

inline std::optional<PageTerms> ofIndex(const QString &helper, const QString &file)
{
    QProcess process;
    process.start(helper, {QString::fromLatin1(PageTextFrames::batchCommand)});
    process.write(QFile::encodeName(file) + '\0');
    process.closeWriteChannel();
    if (!process.waitForFinished(60000))
        return std::nullopt;
    return termsOf(process.readAllStandardOutput(), [](const QString &page) { return QStringList{page}; });
}

inline std::optional<PageTerms> ofViewer(const QString &helper, const QString &file)
{
    QProcess process;
    process.start(helper, {QString::fromLatin1(PageTextFrames::command), file});
    if (!process.waitForFinished(60000))
        return std::nullopt;
    return termsOf(process.readAllStandardOutput(), viewerReadings);
}

// "" when every term the index reads on a page is one the viewer reads on
// that page; otherwise the pages and terms where it is not, for a message.
inline QString termsTheViewerLacks(const QString &helper, const QString &file)
{
    const std::optional<PageTerms> index = ofIndex(helper, file);
    const std::optional<PageTerms> viewer = ofViewer(helper, file);
    if (!index || !viewer)
        return QStringLiteral("%1: not read (index %2, viewer %3)").arg(file).arg(index.has_value()).arg(viewer.has_value());
    if (index->size() != viewer->size())
        return QStringLiteral("%1: %2 pages for the index, %3 for the viewer").arg(file).arg(index->size()).arg(viewer->size());
    QStringList pages;
    for (qsizetype page = 0; page < index->size(); ++page) {
        const QStringList lacking = QSet<QString>(index->at(page)).subtract(viewer->at(page)).values();
        if (!lacking.isEmpty())
            pages.append(QStringLiteral("page %1: [%2]").arg(page + 1).arg(lacking.join(u' ')));
    }
    return pages.isEmpty() ? QString() : file + QStringLiteral(", ") + pages.join(QStringLiteral("; "));
}

} // namespace PageTermsOfEngines
