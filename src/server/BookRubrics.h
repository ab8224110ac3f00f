#pragma once

#include <QStringList>

#include <memory>
#include <utility>
#include <vector>

class CatalogueConnection;

// The rubrics of every book, read once and shared by the workers: the link
// table has no index by book, so a page would otherwise scan it whole. Each
// rubric's text is held once; a book's links are a pair of numbers each.
class BookRubrics
{
public:
    // Read on the first call, from the connection given then. Throws CatalogueError.
    static std::shared_ptr<const BookRubrics> shared(CatalogueConnection &catalogue);

    explicit BookRubrics(CatalogueConnection &catalogue);

    // "76.29.47. Name" of each rubric of the book, in the order of their codes.
    QStringList of(qint64 bookId) const;

    // The links are read this many at a time, in the order they are stored.
    static constexpr int LinksPerRead = 8192;

private:
    QStringList m_shown;                         // by the rubrics' codes
    std::vector<std::pair<qint64, int>> m_links; // book and index into m_shown, sorted
};
