#pragma once

#include <QList>
#include <QString>

#include <stdexcept>

// The fixed part of a version resource, in the Windows layout.
struct VS_FIXEDFILEINFO
{
    quint32 dwSignature = 0;
    quint32 dwStrucVersion = 0;
    quint32 dwFileVersionMS = 0;
    quint32 dwFileVersionLS = 0;
    quint32 dwProductVersionMS = 0;
    quint32 dwProductVersionLS = 0;
    quint32 dwFileFlagsMask = 0;
    quint32 dwFileFlags = 0;
    quint32 dwFileOS = 0;
    quint32 dwFileType = 0;
    quint32 dwFileSubtype = 0;
    quint32 dwFileDateMS = 0;
    quint32 dwFileDateLS = 0;
};

inline constexpr quint32 VS_FFI_SIGNATURE = 0xFEEF04BD;
inline constexpr quint32 VS_FF_PRIVATEBUILD = 0x08;
inline constexpr quint32 VS_FF_SPECIALBUILD = 0x20;

// One translation that a file declares.
struct Language
{
    QString DisplayName;  // the system's name of the language, or "<неизвестен>"
    QString Abbreviation; // three letters; empty when the system has none
    quint16 LangID = 0;
    quint16 CodePage = 0;
};

// One translation's version strings; a value the file does not hold stays empty.
struct StringFileInfo
{
    Language language;
    QString CompanyName;
    QString FileDescription;
    QString FileVersion;
    QString InternalName;
    QString LegalCopyright;
    QString LegalTrademarks;
    QString OriginalFilename;
    QString ProductName;
    QString ProductVersion;
    QString Comments;
    QString PrivateBuild;
    QString SpecialBuild;
};

struct VersionNumber
{
    quint16 Major = 0;
    quint16 Minor = 0;
    quint16 Release = 0;
    quint16 Build = 0;
};

class FixedFileInfoMissing : public std::runtime_error
{
public:
    explicit FixedFileInfoMissing(const QString &message)
        : std::runtime_error(message.toStdString()) {}
    QString message() const { return QString::fromUtf8(what()); }
};

// Reads the version resource of an executable file: a Windows PE file's
// resources, or the block that our own build embeds in the program.
class FileVersionInfo
{
public:
    FileVersionInfo() = default;

    QString filePath() const { return m_filePath; }
    // Loads the file's version information; a file without one (or that
    // cannot be read) leaves the reader empty, without any report.
    void setFilePath(const QString &path);

    bool hasFixedFileInfo() const { return m_hasFixedFileInfo; }
    // Throws FixedFileInfoMissing when the last load found no fixed block.
    VS_FIXEDFILEINFO fixedFileInfo() const;
    // The file version (not the product version); throws as FixedFileInfo.
    VersionNumber versionNumber() const;
    const QList<StringFileInfo> &stringFileInfo() const { return m_stringFileInfo; }

private:
    QString m_filePath;
    VS_FIXEDFILEINFO m_fixedFileInfo;
    bool m_hasFixedFileInfo = false;
    QList<StringFileInfo> m_stringFileInfo;
};

// The four numbers in decimal, joined by ".": "1.1.0.6".
QString versionText(const VersionNumber &number);

// The version text of a file; throws what FileVersionInfo throws.
QString fileVersionText(const QString &path);
