#pragma once

class QString;

namespace DocumentCopy {

// Copies a document's file to `target`, replacing a file there (the dialog
// that chose it has asked); true also when `target` is the file itself.
bool replace(const QString &source, const QString &target);

} // namespace DocumentCopy
