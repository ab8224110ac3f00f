#pragma once

#include <QString>
#include <QVariant>

// One loaded row of the book list: the columns of Book as read, and the two
// texts composed for display.
struct BookRecord
{
    static constexpr qsizetype AnnotationCapacity = 4096;

    qint64 bookId = 0;
    QVariant regNo, year, type, title, annotation, pdfName; // as read; NULL = null QVariant
    QString title2; // TITLE2: StripHtml(title), cut to 256
    // FULLANN is kept in its two parts and joined when shown, so that a long
    // list holds each annotation once: the author line and the institution
    // line, each ended by a carriage return (empty with the option off), and
    // StripHtml(annotation), which shares the stored text when it has no markup.
    QString names;
    QString annotationText;

    // FULLANN: the names, then the annotation, cut to 4096.
    QString fullAnn() const
    {
        if (names.isEmpty())
            return annotationText.left(AnnotationCapacity);
        if (names.size() >= AnnotationCapacity)
            return names.left(AnnotationCapacity);
        return names + annotationText.left(AnnotationCapacity - names.size());
    }
};
