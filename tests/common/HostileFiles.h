#pragma once

#include <QString>
#include <QStringList>

// Things that can lie where a program expects a regular file, made at a
// path for a test: "fifo" (a named pipe, which blocks whoever opens it for
// reading), "fifo link" (a symbolic link to one), "socket", "device" (a
// link to /dev/zero, endless), "folder".
namespace HostileFiles {

QStringList kinds();

// Makes one of the kinds at `path`; false when it could not be made.
bool make(const QString &kind, const QString &path);

} // namespace HostileFiles
