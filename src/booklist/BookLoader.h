#pragma once

#include <QtGlobal>

#include <functional>

class BookComposer;
class BookListModel;
struct CatalogueResult;

// Loads the rows of a bound book query into the book model: reads and
// composes them a few hundred at a time, serves the event queue about every
// ServeIntervalMs of work so that the window stays responsive, and hands the
// rows to the model in batches that grow with the list (a quarter of the
// rows shown, at least), so that the rows appear while they load and the
// list's order is merged a few times, not once per serving.
class BookLoader
{
public:
    static constexpr int ServeIntervalMs = 30;

    // Called between batches with the number of rows read; false gives the loading up.
    using Serve = std::function<bool(int rowsRead)>;

    BookLoader(BookComposer &composer, BookListModel &model);

    // Loads every row, serving as it goes and after the last batch; false when `serve` gave it up.
    // A failing composition throws CatalogueError. The result's rows are
    // released as they are composed (the records share their texts), so
    // that the end of a long load does not hold every row twice.
    bool load(CatalogueResult &result, bool showAuthors, const Serve &serve);

    // What the last load cost.
    qint64 composeNanoseconds() const { return m_composeNs; }
    qint64 appendNanoseconds() const { return m_appendNs; }
    int appends() const { return m_appends; }
    int servings() const { return m_servings; }

private:
    BookComposer &m_composer;
    BookListModel &m_model;
    qint64 m_composeNs = 0;
    qint64 m_appendNs = 0;
    int m_appends = 0;
    int m_servings = 0;
};
