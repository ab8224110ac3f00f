/*
 * Holds the one settings object of the process, made at the first call of `current`, and derives
 * the default database file and PDF folder from the folder of the running program.
 */
#include "app/PathSettings.h"

#include "viewer/DocumentFile.h"

#include <QCoreApplication>
#include <QDir>

PathSettings &PathSettings::current()
{
    static PathSettings settings;
    return settings;
}

QString PathSettings::programFolder()
{
    return DocumentFile::withTrailingSeparator(QDir::toNativeSeparators(QCoreApplication::applicationDirPath()));
}

void PathSettings::setDefaults()
{
    const QString folder = programFolder();
    databaseFile = folder + QStringLiteral("books.mdb");
    pdfFolder = folder + QStringLiteral("PDF") + QDir::separator();
}
