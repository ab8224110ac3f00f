#pragma once

#include <QtGlobal>

#include <functional>

class BookComposer;
class BookListModel;
class BookListView;
class BookQueryRows;

// What loading one result into the book list cost.
struct BookListLoading
{
    qint64 composeMs = 0; // reading and composing the rows
    qint64 appendMs = 0;  // handing the batches to the model (the view and its order follow)
    qint64 serveMs = 0;   // serving the event queue between batches (painting the growing list)
    qint64 sortMs = 0;    // the initial order by title
    qint64 totalMs = 0;
    int batches = 0; // batches handed to the model
};

// Loads a query's rows into the model shown by `view` with the main window's
// loader; the event queue is served by `serve` whenever the loader serves it.
BookListLoading loadIntoBookList(BookQueryRows &rows, BookComposer &composer, BookListModel &model,
                                 BookListView &view, bool showAuthors, const std::function<void()> &serve);
