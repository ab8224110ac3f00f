#pragma once

#include <QString>

class CatalogueConnection;
class Favourites;

// What a search panel needs of the main window: the shared catalogue
// connection and the book-list operation.
class SearchPanelHost
{
public:
    virtual ~SearchPanelHost() = default;
    virtual CatalogueConnection &catalogue() = 0;
    // Runs a book query (an SQL text selecting b.* of Book) as the book list;
    // a text equal to the last one run is ignored.
    virtual void RunBookQuery(const QString &sql) = 0;
    // The user's starred documents.
    virtual Favourites &favourites() = 0;
};
