#pragma once

#include <QString>

class QWidget;

// Stores a file location (DBFile, PDFPath) machine-wide for the dialogs
// where the user moved it. Unlike start-up, which passes over a key that
// cannot be written, these report it too, with the storage-failure message
// owned by `owner`: the user asked for the change and must learn that it
// holds for this run only. Returns whether it was stored.
namespace LocationStore {

bool store(const QString &name, const QString &value, QWidget *owner);

} // namespace LocationStore
