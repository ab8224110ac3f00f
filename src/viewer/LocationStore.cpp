#include "viewer/LocationStore.h"

#include "app/MessageBoxes.h"
#include "app/SettingsStore.h"

namespace LocationStore {

bool store(const QString &name, const QString &value, QWidget *owner)
{
    // One opening of the key for the check and the write, so that what the
    // check saw is what the write meets.
    SettingsStore::Writer writer(SettingsStore::Scope::Machine);
    if (writer.isWritable()) {
        writer.writeText(name, value);
        if (writer.commit() == SettingsStore::WriteResult::Stored)
            return true;
    }
    MessageBoxes::error(owner, SettingsStore::StorageFailureText);
    return false;
}

} // namespace LocationStore
