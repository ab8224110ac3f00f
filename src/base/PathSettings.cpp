#include "base/PathSettings.h"
#include "base/FolderPaths.h"


#include <QCoreApplication>
#include <QDir>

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
    const QString folder = programFolder();
    databaseFile = folder + QStringLiteral("books.mdb");
    pdfFolder = folder + QStringLiteral("PDF") + QDir::separator();
}
