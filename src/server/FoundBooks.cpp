/*
 * Keeps shared lists of book ids under one mutex, with m_order and m_books changed in step with
 * m_found; find gives null for an unknown key and does not make a known one newer.
 */
#include "server/FoundBooks.h"

#include <QMutexLocker>

FoundBooks &FoundBooks::shared()
{
    static FoundBooks found;
    return found;
}

FoundBooks::Ids FoundBooks::find(const QString &key) const
{
    QMutexLocker lock(&m_mutex);
    return m_found.value(key);
}

void FoundBooks::keep(const QString &key, Ids ids)
{
    if (!ids || ids->size() > MaxBooks)
        return;
    QMutexLocker lock(&m_mutex);
    if (const Ids known = m_found.take(key)) {
        m_books -= known->size();
        m_order.removeOne(key);
    }
    // Ends at the latest with nothing kept, since `ids` alone fits MaxBooks.
    while (!m_order.isEmpty() && (m_order.size() >= MaxSearches || m_books + ids->size() > MaxBooks)) {
        const Ids dropped = m_found.take(m_order.takeFirst());
        m_books -= dropped ? dropped->size() : 0;
    }
    m_books += ids->size();
    m_found.insert(key, std::move(ids));
    m_order.append(key);
}

void FoundBooks::clear()
{
    QMutexLocker lock(&m_mutex);
    m_found.clear();
    m_order.clear();
    m_books = 0;
}
