#pragma once

#include "fulltext/FullTextIndex.h"

#include <QList>
#include <QString>
#include <QStringList>

// A document of the catalogue whose file the index should hold.
struct FullTextSource
{
    qint64 bookId = 0;
    QString regNo;
    QString path; // the PDF file's full path
};

// What an index lacks against the catalogue and the files: the documents
// to read (new, or whose file changed in size or modification time), those
// to take out (gone from the catalogue, or whose file is gone), and what is
// already up to date.
class FullTextPlan
{
public:
    enum class Compare {
        SizeAndTime, // the program's own index
        Size         // a prebuilt one: copying a disc changes the times
    };

    struct Work
    {
        FullTextDocument document; // the file's version, to be stored once read
        QString path;
    };

    static FullTextPlan make(const QList<FullTextSource> &sources, const QString &folder,
                             const QHash<qint64, FullTextDocument> &stored, Compare compare);

    QList<Work> toRead;
    QList<qint64> toRemove;
    int unchanged = 0;
    QStringList missing; // files that the catalogue names and the folder lacks

    bool isUpToDate() const { return toRead.isEmpty() && toRemove.isEmpty(); }
};
