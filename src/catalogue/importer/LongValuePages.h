#pragma once

#include <glib.h>

#include <mdbtools.h>

#include <array>
#include <cstddef>

// The pages of long values (memo, OLE) that an import reads, the last few
// kept: the long values of one row, and of rows that follow, mostly share
// pages, and libmdb would read a page from the file again for each value.
class LongValuePages
{
public:
    explicit LongValuePages(MdbHandle *mdb) : m_mdb(mdb) {}

    // The row of a long-value page addressed as Jet does (page number << 8 |
    // row number): false when the page cannot be read or the row does not
    // lie within it.
    bool row(guint32 pageRow, const unsigned char *&data, size_t &length);

private:
    // Null when the page cannot be read.
    const unsigned char *page(guint32 number);

    struct Page
    {
        guint32 number = 0; // 0: empty (page 0 is the file header, never a long value)
        std::array<unsigned char, MDB_PGSIZE> bytes;
    };

    MdbHandle *m_mdb;
    std::array<Page, 8> m_pages;
    size_t m_next = 0; // the slot the next page read replaces
};
