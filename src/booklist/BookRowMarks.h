#pragma once

#include "booklist/BookListRoles.h"
#include "booklist/BookRecord.h"

#include <QList>
#include <QVariant>

// A mark that a part of the program puts on rows of the book list beside
// their texts: an icon, a colour or a tool tip of a cell (a missing file,
// a favourite), given by role as a model gives its data.
class BookRowMarks
{
public:
    // The roles marks may answer; the model announces changes of these.
    static inline const QList<int> Roles{Qt::DecorationRole, Qt::ForegroundRole, Qt::ToolTipRole,
                                         Qt::AccessibleTextRole, BookListRoles::SpokenMark};

    virtual ~BookRowMarks() = default;
    // The mark of a record's cell in a role; an invalid QVariant for none.
    virtual QVariant mark(const BookRecord &record, int column, int role) const = 0;
};
