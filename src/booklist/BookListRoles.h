#pragma once

#include <Qt>

// Header data roles through which the book list's header learns the state of
// its columns from whatever model it shows, without knowing that model.
namespace BookListRoles {
enum : int {
    Filterable = Qt::UserRole + 100, // bool: the column has a value filter
    Filtered                         // bool: the filter is on
};
// Item data role of every column: the words a full-text search found in the
// row's document, between FullTextHit::hitStart and hitEnd; empty unless the
// list holds such results.
enum : int {
    Snippet = Qt::UserRole + 110
};
// Item data role of every column: the row's document number (qint64).
enum : int {
    BookId = Qt::UserRole + 111
};
// The role in which a mark on a cell answers what it shows in words, for
// screen readers; the model adds it to the cell's accessible text.
enum : int {
    SpokenMark = Qt::UserRole + 112
};
// Item data role of every column: the annotation drawn below the row (QString).
// It is no column, so that readers do not list it as a cell of its own.
enum : int {
    Annotation = Qt::UserRole + 113
};
} // namespace BookListRoles
