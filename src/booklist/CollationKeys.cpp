/*
 * Makes ICU sort keys and packs them into blocks, with a view of each key for lookup by index. A
 * batch is filled on its own and then joined to the collection by moving its blocks, which leaves
 * their bytes, and so the views, in place.
 */
#include "booklist/CollationKeys.h"

#include <unicode/ucol.h>

#include <algorithm>

namespace {

constexpr std::size_t BlockBytes = 64 * 1024;

} // namespace

void CollationKeys::Batch::add(const UCollator *collator, const QString &text)
{
    const auto *chars = reinterpret_cast<const UChar *>(text.utf16());
    const auto makeKey = [&] {
        return std::size_t(ucol_getSortKey(collator, chars, int(text.size()), reinterpret_cast<uint8_t *>(m_room.data()),
                                           int(m_room.size())));
    };
    // A first guess at the size, 28 bytes for 10 characters; ICU returns the length it needs even
    // when the room is too small, so a second call suffices.
    m_room.resize(std::max(m_room.size(), std::size_t(text.size()) * 2 + 8));
    std::size_t length = makeKey();
    if (length > m_room.size()) {
        m_room.resize(length);
        length = makeKey();
    }
    // A block is filled within the room it was made with, so that the keys in it never move.
    if (m_blocks.empty() || m_blocks.back().capacity() - m_blocks.back().size() < length) {
        m_blocks.emplace_back();
        // A key longer than a standard block gets a block of its own length.
        m_blocks.back().reserve(std::max(BlockBytes, length));
    }
    std::vector<char> &block = m_blocks.back();
    const std::size_t at = block.size();
    block.insert(block.end(), m_room.data(), m_room.data() + length);
    m_keys.emplace_back(block.data() + at, length);
}

void CollationKeys::append(Batch batch)
{
    m_blocks.insert(m_blocks.end(), std::make_move_iterator(batch.m_blocks.begin()),
                    std::make_move_iterator(batch.m_blocks.end()));
    m_keys.insert(m_keys.end(), batch.m_keys.begin(), batch.m_keys.end());
}

void CollationKeys::clear()
{
    m_blocks = {};
    m_keys = {};
}
