#pragma once

#include "catalogue/BookQuery.h"

#include <memory>

class CatalogueConnection;
class Favourites;
class FullTextCatalogue;
class FullTextResult;

// What a search panel needs of the main window: the shared catalogue
// connection and the book-list operation.
class SearchPanelHost
{
public:
    virtual ~SearchPanelHost() = default;
    virtual CatalogueConnection &catalogue() = 0;
    // Runs a book query as the book list; a query equal to the last one run
    // is ignored.
    virtual void runBookQuery(const BookQuery &query) = 0;
    // The user's starred documents.
    virtual Favourites &favourites() = 0;
    // The full-text index of the open catalogue, which the window's status
    // bar follows while it is built.
    virtual FullTextCatalogue &fullText() = 0;
    // Runs a book query whose rows come best first: the list keeps their
    // order until a header click sorts it, and shows each row's words found
    // in place of its annotation.
    virtual void runRankedBookQuery(const BookQuery &query, std::shared_ptr<FullTextResult> result) = 0;
};
