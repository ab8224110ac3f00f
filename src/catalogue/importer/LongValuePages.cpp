#include "LongValuePages.h"

#include <cstring>

namespace {

constexpr int rowOffsetMask = 0x1fff; // the top bits of a row offset are flags

} // namespace

const unsigned char *LongValuePages::page(guint32 number)
{
    if (number == 0)
        return nullptr;
    for (const Page &kept : m_pages) {
        if (kept.number == number)
            return kept.bytes.data();
    }
    // libmdb reads the page (and decrypts it, where the file is encrypted).
    if (mdb_read_alt_pg(m_mdb, number) != m_mdb->fmt->pg_size)
        return nullptr;
    Page &slot = m_pages[m_next];
    m_next = (m_next + 1) % m_pages.size();
    std::memcpy(slot.bytes.data(), m_mdb->alt_pg_buf, slot.bytes.size());
    slot.number = number;
    return slot.bytes.data();
}

bool LongValuePages::row(guint32 pageRow, const unsigned char *&data, size_t &length)
{
    const unsigned char *bytes = page(pageRow >> 8);
    if (!bytes)
        return false;
    // As libmdb finds a row: its start in the page's table of row offsets,
    // its end where the row before it starts (rows fill a page from its end).
    const int pageSize = static_cast<int>(m_mdb->fmt->pg_size);
    const int rowCountOffset = m_mdb->fmt->row_count_offset;
    const unsigned number = pageRow & 0xff;
    const int start = mdb_get_int16(const_cast<unsigned char *>(bytes), rowCountOffset + 2 + static_cast<int>(number) * 2) & rowOffsetMask;
    const int end = number == 0 ? pageSize
                                : mdb_get_int16(const_cast<unsigned char *>(bytes), rowCountOffset + static_cast<int>(number) * 2) & rowOffsetMask;
    if (start >= pageSize || start > end || end > pageSize)
        return false;
    data = bytes + start;
    length = static_cast<size_t>(end - start);
    return true;
}
