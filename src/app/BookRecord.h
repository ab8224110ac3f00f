#pragma once

#include <QString>
#include <QVariant>

// One loaded row of the book list: the columns of Book as read, and the two
// texts composed for display.
struct BookRecord
{
    qint64 bookId = 0;
    QVariant regNo, year, type, title, annotation, pdfName; // as read; NULL = null QVariant
    QString title2;  // TITLE2: StripHtml(title), cut to 256
    QString fullAnn; // FULLANN, cut to 4096
};
