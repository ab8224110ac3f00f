#pragma once

#include "booklist/BookRecord.h"

// A record as a search would load it, for tests that fill the book list by
// hand: the shown title and annotation equal the stored ones.
inline BookRecord testBookRecord(qint64 id, const QString &title, const QVariant &year, const QVariant &type,
                                 const QVariant &regNo, const QString &annotation)
{
    BookRecord record;
    record.bookId = id;
    record.title = title;
    record.title2 = title;
    record.year = year;
    record.type = type;
    record.regNo = regNo;
    record.annotation = annotation;
    return record;
}
