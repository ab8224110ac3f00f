#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// Finds the version-information block in an executable file, as
// GetFileVersionInfo does: in a Windows PE file, the version resource (type
// RT_VERSION, identifier 1, first language); in an ELF file (our own
// program), the section the build puts the block into.
namespace VersionInfoLocator {

inline constexpr char ElfSectionName[] = ".vs_version_info";

std::optional<QByteArray> fromFile(const QString &path);
std::optional<QByteArray> fromPeImage(const QByteArray &image);
std::optional<QByteArray> fromElfImage(const QByteArray &image);

} // namespace VersionInfoLocator
