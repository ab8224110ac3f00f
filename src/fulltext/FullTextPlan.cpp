#include "fulltext/FullTextPlan.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QSet>
#include <QThread>

#include <algorithm>
#include <optional>
#include <thread>
#include <vector>

namespace {

// What the folder holds for one document: its file's version, or nothing.
struct Found
{
    QString path; // absolute
    QString file; // relative to the folder
    qint64 size = 0;
    qint64 modified = 0;
};

std::optional<Found> lookUp(const QDir &dir, const QString &path)
{
    const QFileInfo file(path);
    if (!file.isFile())
        return std::nullopt;
    const QString absolute = file.absoluteFilePath();
    // Relative, so that an index made beside one copy of the folder fits another.
    return Found{absolute, dir.relativeFilePath(absolute), file.size(), file.lastModified().toMSecsSinceEpoch()};
}

// Looking a file up is a system call (for a catalogue of twenty thousand
// documents a fiftieth of a second on one thread, before a build can
// start): the documents are shared among a few threads.
std::vector<std::optional<Found>> lookUpAll(const QDir &dir, const QList<FullTextSource> &sources)
{
    std::vector<std::optional<Found>> found(std::size_t(sources.size()));
    constexpr qsizetype perThread = 2000;
    const qsizetype threads = std::clamp<qsizetype>(sources.size() / perThread, 1, std::max(1, QThread::idealThreadCount()) / 2 + 1);
    const auto part = [&](qsizetype first, qsizetype end) {
        for (qsizetype i = first; i < end; ++i)
            found[std::size_t(i)] = lookUp(dir, sources.at(i).path);
    };
    std::vector<std::jthread> others;
    const qsizetype share = (sources.size() + threads - 1) / threads;
    for (qsizetype first = share; first < sources.size(); first += share)
        others.emplace_back(part, first, std::min(first + share, sources.size()));
    part(0, std::min(share, sources.size()));
    return found;
}

} // namespace

FullTextPlan FullTextPlan::make(const QList<FullTextSource> &sources, const QString &folder,
                                const QHash<qint64, FullTextDocument> &stored, Compare compare)
{
    FullTextPlan plan;
    const std::vector<std::optional<Found>> files = lookUpAll(QDir(folder), sources);
    QSet<qint64> present;
    for (qsizetype i = 0; i < sources.size(); ++i) {
        const FullTextSource &source = sources.at(i);
        const std::optional<Found> &file = files[std::size_t(i)];
        if (!file) {
            plan.missing.append(source.path);
            continue;
        }
        present.insert(source.bookId);
        FullTextDocument document;
        document.bookId = source.bookId;
        document.regNo = source.regNo;
        document.file = file->file;
        document.size = file->size;
        document.modified = file->modified;
        const auto known = stored.constFind(source.bookId);
        const bool same = known != stored.cend() && known->file == document.file && known->regNo == document.regNo
            && known->size == document.size
            && (compare == Compare::Size || known->modified == document.modified);
        if (same)
            ++plan.unchanged;
        else
            plan.toRead.append({document, file->path});
    }
    for (auto it = stored.cbegin(); it != stored.cend(); ++it) {
        if (!present.contains(it.key()))
            plan.toRemove.append(it.key());
    }
    return plan;
}
