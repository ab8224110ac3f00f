#pragma once

#include <QByteArray>
#include <QString>

#include <memory>

struct UCollator;

// The order of the author and institution lists: Russian alphabetical
// order, letter case ignored, Latin before Cyrillic as the catalogue's own
// order has it. Texts are compared by their sort keys, made once per row.
class ListCollator
{
public:
    ListCollator();
    ~ListCollator();
    ListCollator(const ListCollator &) = delete;
    ListCollator &operator=(const ListCollator &) = delete;

    // Bytes whose plain comparison orders the texts.
    QByteArray sortKey(const QString &text) const;

private:
    struct Close
    {
        void operator()(UCollator *collator) const;
    };
    std::unique_ptr<UCollator, Close> m_collator;
};
