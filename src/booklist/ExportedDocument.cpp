#include "booklist/ExportedDocument.h"

#include "catalogue/DocumentTypes.h"

ExportedDocument ExportedDocument::of(const BookRecord &record, const BookComposer::NameLists &names)
{
    ExportedDocument document;
    document.title = record.title2;
    document.regNo = record.regNo.toString();
    // Plain digits, as the list's column shows them.
    document.year = record.year.isNull() ? QString() : QString::number(record.year.toLongLong());
    document.typeName = documentTypeName(record.type);
    document.typeNamed = !document.typeName.isEmpty();
    if (!document.typeNamed) // a code outside the table, as the catalogue stores it
        document.typeName = record.type.toString().trimmed();
    document.annotation = record.annotationText();
    document.authors = names.authors;
    document.institutions = names.institutions;
    return document;
}
