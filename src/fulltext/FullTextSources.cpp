/*
 * Builds the list of documents to index from the catalogue's Book rows: each book's id, its number
 * with whitespace collapsed, and the path its file is expected at.
 */
#include "fulltext/FullTextSources.h"

#include "catalogue/CatalogueConnection.h"
#include "catalogue/DocumentFile.h"

namespace FullTextSources {

QList<FullTextSource> read(CatalogueConnection &catalogue, const QString &folder)
{
    const CatalogueResult books = catalogue.query(QStringLiteral("SELECT Book_ID, RegNo, PDFName FROM Book"));
    QList<FullTextSource> sources;
    sources.reserve(books.rows.size());
    for (const QVariantList &book : books.rows) {
        // Columns keep the SELECT's order: 2 is PDFName, 1 is RegNo.
        const QString base = DocumentFile::baseName(book.at(2), book.at(1));
        if (base.isEmpty())
            continue; // the program looks for no file either
        sources.append({book.at(0).toLongLong(), book.at(1).toString().simplified(), DocumentFile::path(folder, base)});
    }
    return sources;
}

} // namespace FullTextSources
