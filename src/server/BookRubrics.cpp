/*
 * Keeps the rubrics of all books in memory, so that a book's rubrics are found by binary search
 * instead of a query. The constructor reads the rubric texts first, then the links in parts,
 * turning each link's codes into an index into those texts. The sorted pairs are what the lookup
 * by book relies on.
 */
#include "server/BookRubrics.h"
#include "server/CatalogueSearch.h"

#include "catalogue/CatalogueConnection.h"
#include "catalogue/CatalogueLists.h"

#include <QHash>
#include <QMutex>
#include <QMutexLocker>

#include <algorithm>
#include <limits>

namespace {

// A rubric's three codes (each below 1000) as one number.
qint64 codesKey(const QVariant &code1, const QVariant &code2, const QVariant &code3)
{
    // Codes 76, 29 and 47 give 76029047; a code of 1000 or more would run into the one before it.
    return (code1.toLongLong() * 1000 + code2.toLongLong()) * 1000 + code3.toLongLong();
}

} // namespace

std::shared_ptr<const BookRubrics> BookRubrics::shared(CatalogueConnection &catalogue)
{
    static QMutex mutex;
    static std::shared_ptr<const BookRubrics> read;
    // Held during the read too, so workers that come meanwhile wait and share its result. If the
    // read throws, nothing is kept and the next call reads again.
    QMutexLocker lock(&mutex);
    if (!read)
        read = std::make_shared<const BookRubrics>(catalogue);
    return read;
}

BookRubrics::BookRubrics(CatalogueConnection &catalogue)
{
    QHash<qint64, int> indexOf;
    const CatalogueResult rubrics = catalogue.query(CatalogueLists::rubricsByCodeSql());
    const int code1 = rubrics.columnIndex(QStringLiteral("Code1"));
    const int code2 = rubrics.columnIndex(QStringLiteral("Code2"));
    const int code3 = rubrics.columnIndex(QStringLiteral("Code3"));
    const int name = rubrics.columnIndex(QStringLiteral("Name"));
    for (const QVariantList &row : rubrics.rows) {
        // The size before the append is the index the text is about to get, so the insert must
        // come first.
        indexOf.insert(codesKey(row.value(code1), row.value(code2), row.value(code3)), int(m_shown.size()));
        m_shown.append(CatalogueSearch::Rubric{int(row.value(code1).toLongLong()), int(row.value(code2).toLongLong()),
                                               int(row.value(code3).toLongLong()), row.value(name).toString()}
                           .shown());
    }
    // A part at a time: the whole table as rows of values would cost many
    // times what the pairs kept cost.
    CatalogueStatement links = catalogue.prepare(QStringLiteral(
                                                     "SELECT rowid, Book_Id, Code1, Code2, Code3 FROM Book_Rubrica WHERE rowid > ? ORDER BY rowid LIMIT %1")
                                                     .arg(LinksPerRead));
    qint64 last = std::numeric_limits<qint64>::min();
    for (;;) {
        const CatalogueResult part = links.run({last});
        for (const QVariantList &row : part.rows) {
            // An inner join: a link to no rubric shows nothing.
            const auto found = indexOf.constFind(codesKey(row.at(2), row.at(3), row.at(4)));
            if (found != indexOf.cend())
                m_links.emplace_back(row.at(1).toLongLong(), *found);
        }
        // A short part is the last one. When the links fill their parts exactly, one more, empty
        // part ends the loop here, before last() is asked of it.
        if (part.rows.size() < LinksPerRead)
            break;
        last = part.rows.last().first().toLongLong();
    }
    // Pairs sort by book, then by index, which keeps a book's rubrics in the order they were read.
    std::sort(m_links.begin(), m_links.end());
    m_links.shrink_to_fit();
}

QStringList BookRubrics::of(qint64 bookId) const
{
    QStringList shown;
    // No index is below 0, so this lands on the book's first link, or on a later book's when it
    // has none.
    auto link = std::lower_bound(m_links.cbegin(), m_links.cend(), std::pair<qint64, int>(bookId, 0));
    for (; link != m_links.cend() && link->first == bookId; ++link)
        shown.append(m_shown.at(link->second));
    return shown;
}
