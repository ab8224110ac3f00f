#pragma once

#include "base/SettingsStore.h"

#include <QString>

class QWidget;

// Machine-wide settings written where the user waits for them: a failure is
// reported in the storage-failure message box.
namespace MachineSettings {

// Whether a key that does not open for writing is reported like a failed write.
enum class UnwritableKey {
    PassOver,
    Report
};

// Stores one machine-wide text value; when it cannot be stored, shows the
// storage-failure message owned by `owner` (for a key that does not open,
// only when asked). Returns whether it was stored.
bool storeText(const SettingKey<QString> &key, const QString &value, QWidget *owner,
               UnwritableKey unwritableKey = UnwritableKey::PassOver);

} // namespace MachineSettings
