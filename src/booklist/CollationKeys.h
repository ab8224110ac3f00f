#pragma once

#include <QString>

#include <string_view>
#include <vector>

struct UCollator;

// The collation keys of a long list's rows, packed: keys lie one after
// another in blocks of bytes that never move, so that a key costs its bytes
// and a view of them, not an allocation of its own with room to spare (which
// the threads that make them could not use again). Keys compare as their
// bytes do.
class CollationKeys
{
public:
    // The keys of consecutive texts, made on one thread with its collator.
    class Batch
    {
    public:
        void add(const UCollator *collator, const QString &text);

    private:
        friend class CollationKeys;
        std::vector<std::vector<char>> m_blocks;
        std::vector<std::string_view> m_keys;
        std::vector<char> m_room; // for one key; reused
    };

    // The batch's keys follow the ones held.
    void append(Batch batch);
    void clear();
    bool empty() const { return m_keys.empty(); }
    std::size_t size() const { return m_keys.size(); }
    std::string_view operator[](std::size_t index) const { return m_keys[index]; }

private:
    std::vector<std::vector<char>> m_blocks; // a block's bytes stay where they are when the list of blocks grows
    std::vector<std::string_view> m_keys;
};
