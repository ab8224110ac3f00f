/*
 * Builds the file's path from the catalogue's values, resolves it and the folder to canonical
 * paths, and returns the first only if it lies below the second.
 */
#include "server/PdfLocator.h"

#include "catalogue/DocumentFile.h"

#include <QDir>
#include <QFileInfo>

namespace PdfLocator {

QString find(const QString &pdfFolder, const QVariant &pdfName, const QVariant &regNo)
{
    const QString baseName = DocumentFile::baseName(pdfName, regNo);
    if (baseName.isEmpty() || baseName.contains(QChar(0)))
        return QString();
    const QString folder = QFileInfo(pdfFolder).canonicalFilePath();
    if (folder.isEmpty())
        return QString();
    const QFileInfo file(DocumentFile::path(pdfFolder, baseName));
    const QString canonical = file.canonicalFilePath(); // every link resolved
    // The added slash keeps a sibling folder out: for /srv/pdf, the path /srv/pdf-old/1.pdf does
    // not match.
    if (canonical.isEmpty() || !canonical.startsWith(folder + QLatin1Char('/')))
        return QString();
    const QFileInfo target(canonical);
    return target.isFile() && target.isReadable() ? canonical : QString();
}

} // namespace PdfLocator
