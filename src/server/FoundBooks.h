#pragma once

#include <QHash>
#include <QList>
#include <QMutex>
#include <QString>
#include <QStringList>

#include <memory>

// The books a search found, in the order asked for, kept by the search's
// statement, its values and its order: the catalogue does not change while
// the server has it open, so that a search asked again (another page, a
// reload, many readers at once) reads only its page. Shared by the
// workers; bounded in searches and in books kept, the oldest dropped first.
class FoundBooks
{
public:
    using Ids = std::shared_ptr<const QList<qint64>>;

    static FoundBooks &shared();

    Ids find(const QString &key) const;
    void keep(const QString &key, Ids ids);
    void clear();

    static constexpr int MaxSearches = 256;
    static constexpr qsizetype MaxBooks = 4000000; // 32 MB of numbers

private:
    mutable QMutex m_mutex;
    QHash<QString, Ids> m_found;
    QStringList m_order; // oldest first
    qsizetype m_books = 0;
};
