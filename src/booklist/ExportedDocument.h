#pragma once

#include "booklist/BookComposer.h"

#include <QList>
#include <QString>
#include <QStringList>

// One document as the export formats describe it: the texts the book list
// shows, and its authors and institutions read from the catalogue.
struct ExportedDocument
{
    QString title;      // without markup, as the list shows it
    QString regNo;
    QString year;       // empty when unknown
    QString typeName;   // "Методические рекомендации"…; empty for an unknown code
    QString annotation; // without markup
    QList<BookComposer::Author> authors;
    QStringList institutions;
};
