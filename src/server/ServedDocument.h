#pragma once

#include "booklist/BookComposer.h"
#include "booklist/ExportedDocument.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

// One document as the server shows it: its texts without markup, its names,
// whether its PDF file is there, and for a full-text hit the page found and
// the snippet (the words found between FullTextHit's markers).
struct ServedDocument
{
    qint64 id = 0;
    QString regNo;
    QString title; // without markup, as the list shows it
    QVariant year; // null when unknown
    QString typeCode;
    QString typeName;       // empty for an unknown code
    QString annotation;     // without markup
    QString fullAnnotation; // the list's annotation line: authors, institutions, then the text
    QList<BookComposer::Author> authors;
    QStringList institutions;
    QStringList rubrics; // "76.29.47. Name"
    bool hasPdf = false;
    int hitPage = 0; // full text: the page (from 1) of the first hit
    QString snippet;

    ExportedDocument exported() const
    {
        ExportedDocument document{title, regNo, year.isNull() ? QString() : QString::number(year.toLongLong()),
                                  typeName, annotation, authors, institutions};
        // A code outside the table is exported as the catalogue stores it.
        document.typeNamed = !typeName.isEmpty();
        if (!document.typeNamed)
            document.typeName = typeCode.trimmed();
        return document;
    }
};

// A page of a search: how many documents it found in all, and those of the page.
struct SearchPage
{
    int count = 0;
    int page = 1;
    QList<ServedDocument> documents;
};
