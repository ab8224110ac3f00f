/*
 * Puts a copy of one file in another's place; QFile::copy does not overwrite, so an existing
 * target is removed first.
 */
#include "viewer/DocumentCopy.h"

#include <QFile>
#include <QFileInfo>
#include <QString>

namespace DocumentCopy {

bool replace(const QString &source, const QString &target)
{
    // Has to come before the removal, which would otherwise delete the source itself.
    if (QFileInfo(target) == QFileInfo(source))
        return true;
    if (QFile::exists(target))
        QFile::remove(target);
    return QFile::copy(source, target);
}

} // namespace DocumentCopy
