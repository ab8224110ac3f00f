#pragma once

#include <QString>

// Folders as the settings store them: written with either separator, with
// or without one at the end.
namespace FolderPaths {

// The folder with a separator at its end ("/" or "\" count alike).
QString withTrailingSeparator(const QString &folder);

// A file name joined to a folder. A folder stored without a trailing
// separator is joined with one, so "D:\Docs" finds "D:\Docs\abc.pdf".
QString inFolder(const QString &folder, const QString &fileName);

} // namespace FolderPaths
