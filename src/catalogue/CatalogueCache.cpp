/*
 * Derives the cache file's name from the catalogue's path, size and modification time, and uses
 * the part that depends on the path alone to find its other versions.
 */
#include "catalogue/CatalogueCache.h"

#include "sqlite/CatalogueTables.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryFile>

namespace {

// Raised whenever the layout of the imported file changes, so that caches
// written by an older version of the import are not used.
constexpr int cacheFormat = 3;

} // namespace

CatalogueCache::CatalogueCache(const QFileInfo &catalogue)
    : m_folder(QStandardPaths::writableLocation(QStandardPaths::CacheLocation) + QStringLiteral("/catalogues"))
{
    const QByteArray path = catalogue.absoluteFilePath().toUtf8();
    // Twenty hex digits give a key of fixed length with no characters a file name cannot hold.
    m_pathKey = QString::fromLatin1(QCryptographicHash::hash(path, QCryptographicHash::Sha1).toHex().left(20));
    // The wildcard stands for the format number, so copies in other formats match too.
    m_anyFormat = QStringLiteral("v*-%1-").arg(m_pathKey);
    m_name = QStringLiteral("v%1-%2-%3-%4.sqlite")
                 .arg(cacheFormat)
                 .arg(m_pathKey)
                 .arg(catalogue.size())
                 .arg(catalogue.lastModified().toMSecsSinceEpoch());
}

bool CatalogueCache::makeWritable() const
{
    if (!QDir().mkpath(m_folder))
        return false;
    // Creating a real file proves the folder writable; the probe is deleted when it goes out of
    // scope.
    QTemporaryFile probe(m_folder + QStringLiteral("/probe-XXXXXX"));
    return probe.open();
}

void CatalogueCache::removeOtherVersions() const
{
    const QDir dir(m_folder);
    const QStringList others = dir.entryList({m_anyFormat + QStringLiteral("*.sqlite")}, QDir::Files);
    for (const QString &other : others) {
        // The current copy matches the pattern too and must be kept. A failed removal is ignored,
        // leaving that file for a later call.
        if (other != m_name)
            QFile::remove(dir.filePath(other));
    }
}
