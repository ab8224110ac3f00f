/*
 * Turns a file's version resource into a fixed block and one set of strings per declared
 * translation. setFilePath does all the reading: VersionInfoLocator finds the bytes, VersionBlock
 * answers path-like queries on them, and the results stay in the members until the next load. The
 * getters read only those members, so setFilePath comes first; fileVersionText runs the whole way
 * from file to dotted text.
 */
#include "support/FileVersionInfo.h"

#include "support/LanguageNames.h"
#include "support/VersionBlock.h"
#include "support/VersionInfoLocator.h"

#include <QtEndian>

namespace {

// The string values of one translation, in the order they are read.
using StringField = QString StringFileInfo::*;
const QList<QPair<const char *, StringField>> CommonStrings = {
    {"CompanyName", &StringFileInfo::CompanyName},
    {"FileDescription", &StringFileInfo::FileDescription},
    {"FileVersion", &StringFileInfo::FileVersion},
    {"InternalName", &StringFileInfo::InternalName},
    {"LegalCopyright", &StringFileInfo::LegalCopyright},
    {"LegalTrademarks", &StringFileInfo::LegalTrademarks},
    {"OriginalFilename", &StringFileInfo::OriginalFilename},
    {"ProductName", &StringFileInfo::ProductName},
    {"ProductVersion", &StringFileInfo::ProductVersion},
    {"Comments", &StringFileInfo::Comments},
};

} // namespace

void FileVersionInfo::setFilePath(const QString &path)
{
    // The previous file's results are cleared first, since the early returns below would otherwise
    // leave them standing under the new path.
    m_filePath = path;
    m_hasFixedFileInfo = false;
    m_fixedFileInfo = {};
    m_stringFileInfo.clear();

    const std::optional<QByteArray> data = VersionInfoLocator::fromFile(path);
    if (!data)
        return;
    const VersionBlock block(*data);
    if (const std::optional<VS_FIXEDFILEINFO> fixed = VersionBlock::fixedFileInfo(block.value(QStringLiteral("\\")))) {
        m_fixedFileInfo = *fixed;
        m_hasFixedFileInfo = true;
    }

    const std::optional<QByteArray> translations = block.value(QStringLiteral("\\VarFileInfo\\Translation"));
    if (!translations)
        return;
    // Each translation takes four bytes; a shorter remainder is ignored, so 10 bytes give two.
    const qsizetype count = translations->size() / 4;
    m_stringFileInfo.reserve(count);
    for (qsizetype i = 0; i < count; ++i) {
        StringFileInfo info;
        info.language = LanguageNames::describe(qFromLittleEndian<quint32>(translations->constData() + 4 * i));
        // The bytes 19 04 E3 04 read as 0x04E30419: LangID 0x0419, CodePage 0x04E3 and the prefix
        // \StringFileInfo\041904e3\. Padding to four digits keeps the leading zeros of the key.
        const QString prefix = QStringLiteral("\\StringFileInfo\\%1%2\\")
                                   .arg(info.language.LangID, 4, 16, QLatin1Char('0'))
                                   .arg(info.language.CodePage, 4, 16, QLatin1Char('0'));
        auto readValue = [&](const char *name, StringField field) {
            if (const std::optional<QString> text = block.text(prefix + QLatin1String(name)))
                info.*field = *text;
        };
        for (const auto &[name, field] : CommonStrings)
            readValue(name, field);
        // These two strings are read only when the fixed block's flags announce them.
        if (m_hasFixedFileInfo) {
            if (m_fixedFileInfo.dwFileFlags & VS_FF_PRIVATEBUILD)
                readValue("PrivateBuild", &StringFileInfo::PrivateBuild);
            if (m_fixedFileInfo.dwFileFlags & VS_FF_SPECIALBUILD)
                readValue("SpecialBuild", &StringFileInfo::SpecialBuild);
        }
        m_stringFileInfo.append(info);
    }
}

VS_FIXEDFILEINFO FileVersionInfo::fixedFileInfo() const
{
    if (!m_hasFixedFileInfo)
        throw FixedFileInfoMissing(
            QStringLiteral("Структура VS_FIXEDFILEINFO в файле \"%1\" не найдена.").arg(m_filePath));
    return m_fixedFileInfo;
}

VersionNumber FileVersionInfo::versionNumber() const
{
    const VS_FIXEDFILEINFO fixed = fixedFileInfo();
    // Each 32-bit half holds two numbers, the first in its upper 16 bits: 0x00010001 and
    // 0x00000006 give 1, 1, 0, 6.
    return {quint16(fixed.dwFileVersionMS >> 16), quint16(fixed.dwFileVersionMS & 0xFFFF),
            quint16(fixed.dwFileVersionLS >> 16), quint16(fixed.dwFileVersionLS & 0xFFFF)};
}

QString versionText(const VersionNumber &number)
{
    return QStringLiteral("%1.%2.%3.%4").arg(number.Major).arg(number.Minor).arg(number.Release).arg(number.Build);
}

QString fileVersionText(const QString &path)
{
    FileVersionInfo info;
    info.setFilePath(path);
    return versionText(info.versionNumber());
}
