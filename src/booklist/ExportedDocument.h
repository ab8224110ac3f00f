#pragma once

#include "booklist/BookComposer.h"
#include "booklist/BookRecord.h"

#include <QList>
#include <QString>
#include <QStringList>

// One document as the export formats describe it: the texts the book list
// shows, and its authors and institutions read from the catalogue.
struct ExportedDocument
{
    QString title; // without markup, as the list shows it
    QString regNo;
    QString year;       // empty when unknown
    QString typeName;   // "Методические рекомендации"… for a known code, else the type as the catalogue stores it
    QString annotation; // without markup
    QList<BookComposer::Author> authors;
    QStringList institutions;
    int pages = 0;          // of its PDF file; 0 when unknown
    bool typeNamed = false; // typeName is the name of a known code (written in lower case inside a reference)

    // A book of the list with its names, as the list exports it (pages unknown).
    static ExportedDocument of(const BookRecord &record, const BookComposer::NameLists &names);
};
