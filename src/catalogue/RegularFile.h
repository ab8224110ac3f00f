#pragma once

#include <QString>

#include <optional>

// Files that come from outside (the catalogue, the documents, a target named
// on the command line) are used only when they are regular files: a named
// pipe would block whoever opens it, a device or a socket is no document.
// Every test here is a stat() or an open that cannot block.
namespace RegularFile {

// What makes `path` unusable as a file to read, as a Russian phrase ("это
// папка", "файл не найден"…); nothing when it is a regular readable file.
std::optional<QString> readProblem(const QString &path);

// What kind of thing other than a regular file lies at `path` ("папка",
// "именованный канал (FIFO)", "устройство"…); nothing for a regular file
// or when nothing lies there.
std::optional<QString> otherKind(const QString &path);

// Reads up to `size` bytes from the start of a regular file without
// blocking on whatever else may lie at the path; nothing when it is not a
// regular file or cannot be read.
std::optional<QByteArray> readStart(const QString &path, qsizetype size);

} // namespace RegularFile
