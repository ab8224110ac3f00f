#include "fulltext/FullTextSources.h"

#include "catalogue/CatalogueConnection.h"

namespace FullTextSources {

QList<FullTextSource> read(CatalogueConnection &catalogue, const PathOf &pathOf)
{
    const CatalogueResult books = catalogue.query(QStringLiteral("SELECT Book_ID, RegNo, PDFName FROM Book"));
    QList<FullTextSource> sources;
    sources.reserve(books.rows.size());
    for (const QVariantList &book : books.rows) {
        const QString path = pathOf(book.at(2), book.at(1));
        if (path.isEmpty())
            continue;
        sources.append({book.at(0).toLongLong(), book.at(1).toString().simplified(), path});
    }
    return sources;
}

} // namespace FullTextSources
