#include "mdbimport/LongValuePages.h"

#include <cstdio>
#include <cstring>
#include <unistd.h>

namespace {

constexpr int rowOffsetMask = 0x1fff; // the top bits of a row offset are flags

} // namespace

LongValuePages::LongValuePages(MdbHandle *mdb)
    : m_mdb(mdb), m_pageSize(static_cast<size_t>(mdb->fmt->pg_size))
{
    for (Run &run : m_runs)
        run.bytes.resize(runPages * m_pageSize);
}

void LongValuePages::read(Run &run, guint32 first)
{
    run.first = first;
    run.count = 0;
    if (m_mdb->f->db_key == 0) {
        const ssize_t got = ::pread(fileno(m_mdb->f->stream), run.bytes.data(), run.bytes.size(), static_cast<off_t>(first) * static_cast<off_t>(m_pageSize));
        if (got > 0)
            run.count = static_cast<guint32>(static_cast<size_t>(got) / m_pageSize);
        return;
    }
    // An encrypted file: libmdb reads and decrypts each page.
    while (run.count < runPages && mdb_read_alt_pg(m_mdb, first + run.count) == m_mdb->fmt->pg_size) {
        std::memcpy(run.bytes.data() + run.count * m_pageSize, m_mdb->alt_pg_buf, m_pageSize);
        ++run.count;
    }
}

const unsigned char *LongValuePages::page(guint32 number)
{
    if (number == 0)
        return nullptr;
    Run *target = &m_runs.front();
    for (Run &run : m_runs) {
        if (run.count > 0 && number >= run.first && number - run.first < run.count) {
            run.lastUse = ++m_uses;
            return run.bytes.data() + (number - run.first) * m_pageSize;
        }
        if (run.lastUse < target->lastUse)
            target = &run;
    }
    read(*target, number);
    target->lastUse = ++m_uses;
    return target->count > 0 ? target->bytes.data() : nullptr;
}

bool LongValuePages::row(guint32 pageRow, const unsigned char *&data, size_t &length)
{
    const unsigned char *bytes = page(pageRow >> 8);
    if (!bytes)
        return false;
    // As libmdb finds a row: its start in the page's table of row offsets,
    // its end where the row before it starts (rows fill a page from its end).
    const int pageSize = static_cast<int>(m_pageSize);
    const int rowCountOffset = m_mdb->fmt->row_count_offset;
    const int number = static_cast<int>(pageRow & 0xff);
    auto *page = const_cast<unsigned char *>(bytes);
    const int start = mdb_get_int16(page, rowCountOffset + 2 + number * 2) & rowOffsetMask;
    const int end = number == 0 ? pageSize : mdb_get_int16(page, rowCountOffset + number * 2) & rowOffsetMask;
    if (start >= pageSize || start > end || end > pageSize)
        return false;
    data = bytes + start;
    length = static_cast<size_t>(end - start);
    return true;
}
