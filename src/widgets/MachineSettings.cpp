/*
 * Writes one machine-wide text through the settings store and tells the user when that fails.
 */
#include "widgets/MachineSettings.h"

#include "widgets/MessageBoxes.h"

namespace MachineSettings {

bool storeText(const SettingKey<QString> &key, const QString &value, QWidget *owner, UnwritableKey unwritableKey)
{
    const SettingsStore::WriteResult result = SettingsStore::writeMachineText(key, value);
    if (result == SettingsStore::WriteResult::Stored)
        return true;
    // With PassOver, a result other than Stored or WriteFailed returns false without a message.
    if (result == SettingsStore::WriteResult::WriteFailed || unwritableKey == UnwritableKey::Report)
        MessageBoxes::error(owner, SettingsStore::StorageFailureText);
    return false;
}

} // namespace MachineSettings
