#pragma once

#include <glib.h>

#include <mdbtools.h>

#include <array>
#include <cstddef>
#include <vector>

// The pages of long values (memo, OLE) that an import reads. The long values
// of one row, and of the rows after it, lie on the same or nearby pages, and
// libmdb would read a page from the file once for every value on it (with
// three system calls): here a run of pages is read at once, and the last few
// runs are kept.
class LongValuePages
{
public:
    explicit LongValuePages(MdbHandle *mdb);

    // The row of a long-value page addressed as Jet does (page number << 8 |
    // row number): false when the page cannot be read or the row does not
    // lie within it.
    bool row(guint32 pageRow, const unsigned char *&data, size_t &length);

private:
    static constexpr guint32 runPages = 16;

    struct Run
    {
        guint32 first = 0; // 0: empty (page 0 is the file header, never a long value)
        guint32 count = 0;
        unsigned long lastUse = 0;
        std::vector<unsigned char> bytes;
    };

    // Null when the page cannot be read.
    const unsigned char *page(guint32 number);
    // Reads the pages from `first` on into the run, as many as the file has.
    void read(Run &run, guint32 first);

    MdbHandle *m_mdb;
    size_t m_pageSize;
    std::array<Run, 4> m_runs;
    unsigned long m_uses = 0;
};
