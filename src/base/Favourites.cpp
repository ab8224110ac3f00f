/*
 * Keeps the starred numbers twice, in a list for their order and in a set for lookup, so both must
 * change together. Each real change writes the whole list to the user's settings before `changed`
 * is emitted.
 */
#include "base/Favourites.h"

#include "base/SettingsStore.h"

Favourites::Favourites(QObject *parent)
    : QObject(parent)
{
    for (const QString &regNo : SettingsStore::value(Settings::Favourites))
        if (!regNo.trimmed().isEmpty() && !m_regNos.contains(regNo)) {
            m_order.append(regNo);
            m_regNos.insert(regNo);
        }
}

void Favourites::setFavourite(const QString &regNo, bool favourite)
{
    if (regNo.trimmed().isEmpty() || contains(regNo) == favourite)
        return;
    if (favourite) {
        m_order.append(regNo);
        m_regNos.insert(regNo);
    } else {
        m_order.removeAll(regNo);
        m_regNos.remove(regNo);
    }
    SettingsStore::Writer writer(SettingsStore::Scope::User);
    writer.write(Settings::Favourites, m_order);
    writer.commit();
    emit changed();
}
