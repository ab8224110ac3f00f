#pragma once

#include "base/SettingsStore.h"

// A stored list of texts, the latest first, each once and at most `limit`
// of them: the recent catalogues, the texts searched in a text panel.
class RecentTexts
{
public:
    RecentTexts(const SettingKey<QStringList> &key, int limit);

    QStringList texts() const;
    // Puts the text first (moving it up when it is there) and stores the
    // list at once; an empty text is not kept.
    void add(const QString &text);

private:
    const SettingKey<QStringList> &m_key;
    int m_limit;
};
