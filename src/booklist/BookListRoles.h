#pragma once

#include <Qt>

// Header data roles through which the book list's header learns the state of
// its columns from whatever model it shows, without knowing that model.
namespace BookListRoles {
enum : int {
    Filterable = Qt::UserRole + 100, // bool: the column has a value filter
    Filtered                         // bool: the filter is on
};
} // namespace BookListRoles
