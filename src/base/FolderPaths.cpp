/*
 * Joins folders and file names as text, without looking at the disk.
 */
#include "base/FolderPaths.h"

#include <QDir>

namespace FolderPaths {

QString withTrailingSeparator(const QString &folder)
{
    if (folder.endsWith(QLatin1Char('/')) || folder.endsWith(QLatin1Char('\\')))
        return folder;
    return folder + QDir::separator();
}

QString inFolder(const QString &folder, const QString &fileName)
{
    // An empty folder is left out, since the separator added to it would turn the name into a path
    // from the root.
    QString joined = folder.isEmpty() ? fileName : withTrailingSeparator(folder) + fileName;
#ifndef Q_OS_WIN
    // Folders may be written with either separator.
    joined.replace(QLatin1Char('\\'), QLatin1Char('/'));
#endif
    return joined;
}

} // namespace FolderPaths
