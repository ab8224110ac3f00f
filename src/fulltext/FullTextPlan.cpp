#include "fulltext/FullTextPlan.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QSet>

FullTextPlan FullTextPlan::make(const QList<FullTextSource> &sources, const QString &folder,
                                const QHash<qint64, FullTextDocument> &stored, Compare compare)
{
    FullTextPlan plan;
    const QDir dir(folder);
    QSet<qint64> present;
    for (const FullTextSource &source : sources) {
        const QFileInfo file(source.path);
        if (!file.isFile()) {
            plan.missing.append(source.path);
            continue;
        }
        present.insert(source.bookId);
        FullTextDocument document;
        document.bookId = source.bookId;
        document.regNo = source.regNo;
        // Relative, so that an index made beside one copy of the folder fits another.
        document.file = dir.relativeFilePath(file.absoluteFilePath());
        document.size = file.size();
        document.modified = file.lastModified().toMSecsSinceEpoch();
        const auto known = stored.constFind(source.bookId);
        const bool same = known != stored.cend() && known->file == document.file && known->regNo == document.regNo
            && known->size == document.size
            && (compare == Compare::Size || known->modified == document.modified);
        if (same)
            ++plan.unchanged;
        else
            plan.toRead.append({document, file.absoluteFilePath()});
    }
    for (auto it = stored.cbegin(); it != stored.cend(); ++it) {
        if (!present.contains(it.key()))
            plan.toRemove.append(it.key());
    }
    return plan;
}
