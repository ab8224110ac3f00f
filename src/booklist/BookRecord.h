#pragma once

#include "booklist/StripHtml.h"

#include <QString>
#include <QVariant>

// One loaded row of the book list: the columns of Book as read, and the texts
// composed for display.
struct BookRecord
{
    static constexpr qsizetype AnnotationCapacity = 4096;

    qint64 bookId = 0;
    QVariant regNo, year, type, title, annotation, pdfName; // as read; NULL = null QVariant
    QString title2;                                         // TITLE2: StripHtml(title), cut to 256
    // FULLANN is kept in parts and joined when shown, so that a long list
    // holds each annotation once: the author line and the institution line,
    // each ended by a carriage return (empty with the option off), before
    // the annotation without its markup.
    QString names;

    // StripHtml(annotation): made when shown, as only the rows in sight are,
    // not kept beside the stored text (a tenth of the annotations has markup).
    QString annotationText() const { return StripHtml(annotation.toString()); }

    // FULLANN: the names, then the annotation, cut to 4096.
    QString fullAnn() const
    {
        if (names.size() >= AnnotationCapacity)
            return names.left(AnnotationCapacity);
        const QString text = annotationText();
        if (names.isEmpty())
            return text.left(AnnotationCapacity);
        return names + text.left(AnnotationCapacity - names.size());
    }
};
