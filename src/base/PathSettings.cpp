/*
 * Fills the shared path settings, either from the stored keys' defaults or from a catalogue file.
 */
#include "base/PathSettings.h"

#include "base/FolderPaths.h"
#include "base/SettingsStore.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

PathSettings &PathSettings::current()
{
    static PathSettings settings;
    return settings;
}

QString PathSettings::programFolder()
{
    return FolderPaths::withTrailingSeparator(QDir::toNativeSeparators(QCoreApplication::applicationDirPath()));
}

void PathSettings::setDefaults()
{
    databaseFile = Settings::DBFile.defaultValue();
    pdfFolder = Settings::PDFPath.defaultValue();
}

void PathSettings::useCatalogue(const QString &file)
{
    // The file keeps a relative name as given, while the PDF folder is made absolute: /data/x.mdb
    // gives /data/PDF/.
    databaseFile = QDir::toNativeSeparators(file);
    const QString folder = QDir::toNativeSeparators(QFileInfo(file).absolutePath());
    pdfFolder = FolderPaths::withTrailingSeparator(folder) + QStringLiteral("PDF") + QDir::separator();
}
