#include "viewer/LocationStore.h"

#include "app/MessageBoxes.h"
#include "app/SettingsStore.h"

namespace LocationStore {

bool store(const QString &name, const QString &value, QWidget *owner)
{
    if (!SettingsStore::Writer(SettingsStore::Scope::Machine).isWritable()) {
        MessageBoxes::error(owner, SettingsStore::StorageFailureText);
        return false;
    }
    return SettingsStore::storeMachineText(name, value, owner);
}

} // namespace LocationStore
