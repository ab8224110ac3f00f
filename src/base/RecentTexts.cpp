/*
 * Keeps its list in the settings store alone, reading it afresh for each call and writing it back
 * whole.
 */
#include "base/RecentTexts.h"

RecentTexts::RecentTexts(const SettingKey<QStringList> &key, int limit)
    : m_key(key), m_limit(limit) {}

QStringList RecentTexts::texts() const
{
    QStringList texts = SettingsStore::value(m_key);
    texts.removeAll(QString());
    texts.removeDuplicates();
    return texts.mid(0, m_limit);
}

void RecentTexts::add(const QString &text)
{
    if (text.isEmpty())
        return;
    QStringList texts = this->texts();
    texts.removeAll(text);
    texts.prepend(text);
    SettingsStore::Writer writer(m_key.scope);
    // Prepending can exceed the limit by one: with 3, adding d to a, b, c stores d, a, b.
    writer.write(m_key, texts.mid(0, m_limit));
    writer.commit();
}
