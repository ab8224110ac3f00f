#pragma once

#include <QString>

// The two process-wide path settings: the current database file and the
// current PDF folder. Start-up sets their defaults beside the program; the
// stored values and the file-location dialogs change them.
class PathSettings
{
public:
    static PathSettings &current();

    // The program folder with a separator at its end.
    static QString programFolder();

    // Resets both to their settings' defaults: "<program folder>books.mdb"
    // and "<program folder>PDF/".
    void setDefaults();
    // A catalogue named for this run: the file, and the folder PDF beside it.
    void useCatalogue(const QString &file);

    QString databaseFile;
    QString pdfFolder;
};
