#pragma once

#include <QFileInfo>
#include <QString>

// Where the SQLite copy of a catalogue lives: the user's cache folder, one
// file per version of the catalogue, named after its absolute path, size and
// modification time, so that an unchanged catalogue is found again and a
// changed one is not.
class CatalogueCache
{
public:
    explicit CatalogueCache(const QFileInfo &catalogue);

    QString folder() const { return m_folder; }
    // The cache file for this version of the catalogue.
    QString file() const { return m_folder + QLatin1Char('/') + m_name; }
    // The key of this version, also usable to tell versions apart elsewhere.
    QString name() const { return m_name; }
    // The key of the catalogue's path, the same for all its versions.
    QString pathKey() const { return m_pathKey; }

    // Creates the folder if needed; false when files cannot be written there.
    bool makeWritable() const;
    // Removes the cache files of older versions of the same catalogue (and
    // those an older program wrote in another format).
    void removeOtherVersions() const;

private:
    QString m_folder;
    QString m_anyFormat; // a pattern for the names of every version of one catalogue
    QString m_pathKey;   // the same for every version of one catalogue
    QString m_name;
};
