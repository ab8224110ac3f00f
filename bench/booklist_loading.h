#pragma once

#include <QtGlobal>

#include <functional>

class BookComposer;
class BookListModel;
class BookListView;
struct CatalogueResult;

// What loading one result into the book list cost.
struct BookListLoading
{
    qint64 composeMs = 0; // reading and composing the rows
    qint64 appendMs = 0;  // handing the batches to the model (the view and its order follow)
    qint64 serveMs = 0;   // serving the event queue between batches (painting the growing list)
    qint64 sortMs = 0;    // the initial order by title
    qint64 totalMs = 0;
    int batches = 0;
};

// Loads a bound result into the model shown by `view` the way the main window
// does: rows are composed and appended in batches, and the event queue is
// served (by `serve`) about every `serveIntervalMs` of work and at the end.
BookListLoading loadIntoBookList(const CatalogueResult &result, BookComposer &composer, BookListModel &model,
                                 BookListView &view, bool showAuthors, const std::function<void()> &serve,
                                 int serveIntervalMs = 30);
