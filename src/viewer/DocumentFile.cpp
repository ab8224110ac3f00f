/*
 * Builds the path of a document's PDF from a folder and catalogue values, and tells whether a file
 * is there. path() combines fileName() and inFolder(); baseName() supplies the name they start
 * from.
 */
#include "viewer/DocumentFile.h"

#include "catalogue/TextTrim.h"

#include <QDir>
#include <QFileInfo>

namespace DocumentFile {

// Falls back to regNo when pdfName is null or blank after trimming; empty when both are.
QString baseName(const QVariant &pdfName, const QVariant &regNo)
{
    const QString name = trimBlanksAndControls(pdfName.isNull() ? QString() : pdfName.toString());
    if (!name.isEmpty())
        return name;
    return trimBlanksAndControls(regNo.isNull() ? QString() : regNo.toString());
}

QString withTrailingSeparator(const QString &folder)
{
    if (folder.endsWith(QLatin1Char('/')) || folder.endsWith(QLatin1Char('\\')))
        return folder;
    return folder + QDir::separator();
}

QString inFolder(const QString &folder, const QString &fileName)
{
    // An empty folder adds no separator, so the name stays relative instead of landing in the
    // root. Elsewhere than on Windows, «docs\2020» with «a.pdf» becomes «docs/2020/a.pdf».
    QString joined = folder.isEmpty() ? fileName : withTrailingSeparator(folder) + fileName;
#ifndef Q_OS_WIN
    // Folders may be written with either separator.
    joined.replace(QLatin1Char('\\'), QLatin1Char('/'));
#endif
    return joined;
}

QString fileName(const QString &baseName)
{
    return baseName + QStringLiteral(".pdf");
}

QString path(const QString &folder, const QString &baseName)
{
    return inFolder(folder, fileName(baseName));
}

bool isPresent(const QString &path)
{
    const QFileInfo info(path);
    // A folder of that name exists too, but does not count.
    return info.exists() && info.isFile();
}

} // namespace DocumentFile
