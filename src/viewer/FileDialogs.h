#pragma once

#include <QString>

class QWidget;

// The program's file dialogs, Qt's own (not the desktop's),
// in Russian.
namespace FileDialogs {

inline const QString DatabaseFilter = QStringLiteral("Файлы БД books.mdb (books.mdb)");
inline const QString DocumentFilter = QStringLiteral("Документы PDF (*.pdf)");
inline const QString FolderCaption = QStringLiteral("Выбор папки");

// chooseCatalogueFile: picks a catalogue file, starting at `start`; lists only files
// named books.mdb, takes ".mdb" as the default extension and also accepts
// the name of a file that does not exist. Empty when cancelled.
QString openDatabaseFile(QWidget *owner, const QString &start);

// choosePdfFolder: picks a folder, starting at `start`. Empty when cancelled.
QString browsePdfFolder(QWidget *owner, const QString &start);

// Where to save a copy of the document file `source`: its folder and name
// to start with, "*.pdf" listed; asks before replacing a file. Empty when cancelled.
QString saveDocumentCopy(QWidget *owner, const QString &source);

} // namespace FileDialogs
