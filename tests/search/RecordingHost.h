#pragma once

#include "BookQueryText.h"
#include "TestEnvironment.h"

#include "base/Favourites.h"
#include "catalogue/BookQuerySql.h"
#include "catalogue/CatalogueConnection.h"
#include "fulltext/FullTextCatalogue.h"
#include "fulltext/FullTextResult.h"
#include "search/SearchPanelHost.h"

#include <QStringList>

// A host for search panels in tests: it records every query a panel hands
// over and runs it on a real connection to a fixture catalogue, as the main
// window does (a query equal to the last one run is not run again).
class RecordingHost : public SearchPanelHost
{
public:
    explicit RecordingHost(const QString &fixture) { openCatalogue(fixture); }

    void openCatalogue(const QString &fixture)
    {
        m_connection.setDatabaseFile(fixturePath(fixture));
        m_connection.open();
    }

    CatalogueConnection &catalogue() override { return m_connection; }
    Favourites &favourites() override { return m_favourites; }

    void runBookQuery(const BookQuery &query) override
    {
        handed.append(query);
        if (query == lastQuery)
            return;
        lastQuery = query;
        ran.append(query);
        try {
            lastResult = BookQuerySql::run(m_connection, query);
            failures.append(QString());
        } catch (const CatalogueError &error) {
            lastResult = CatalogueResult();
            failures.append(error.message());
        }
    }

    FullTextCatalogue &fullText() override { return m_fullText; }

    void runRankedBookQuery(const BookQuery &query, std::shared_ptr<FullTextResult> result) override
    {
        lastFound = std::move(result);
        lastQuery = BookQuery();
        runBookQuery(query);
    }

    // The Book_ID of every row of the last book query run, in its order.
    QList<qint64> lastBookIds() const
    {
        QList<qint64> ids;
        const int column = lastResult.columnIndex(QStringLiteral("Book_ID"));
        for (const QVariantList &row : lastResult.rows)
            ids.append(row.value(column).toLongLong());
        return ids;
    }

    void forget()
    {
        handed.clear();
        ran.clear();
        failures.clear();
        lastQuery = BookQuery();
        lastResult = CatalogueResult();
    }

    QList<BookQuery> handed; // every query handed over
    QList<BookQuery> ran;    // the queries run (not equal to the one before)
    QStringList failures;    // per query run: the error, or an empty text
    BookQuery lastQuery;
    CatalogueResult lastResult;
    std::shared_ptr<FullTextResult> lastFound; // of the last ranked query

private:
    CatalogueConnection m_connection;
    Favourites m_favourites;
    FullTextCatalogue m_fullText;
};
