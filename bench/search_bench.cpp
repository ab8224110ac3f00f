// Times the search panels on a large catalogue: opening each list panel in a
// shown window (the list read, its rows made, laid out and painted), moving
// from one row to the next (the panel's work plus the book query run through
// the connection; the book list itself is not loaded), and the title search.
//
//   search-bench [CATALOGUE.mdb]

#include "BenchResult.h"

#include "base/Favourites.h"
#include "catalogue/BookQuerySql.h"
#include "catalogue/CatalogueConnection.h"
#include "search/ListPanel.h"
#include "search/ListPanelView.h"
#include "search/TextSearchPanel.h"
#include "search/SearchPanelFactory.h"
#include "fulltext/FullTextCatalogue.h"
#include "search/SearchPanelHost.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardPaths>
#include <QVBoxLayout>

#include <algorithm>
#include <cstdio>

namespace {

// Labels for the output only: the panel itself is chosen by searchTypeOfNumber() from the same
// index, so the order here has to follow that numbering.
const char *const PanelNames[] = {"rubrics", "authors", "institutions", "years", "types"};

double msSince(const QElapsedTimer &timer)
{
    // Taken from nanoseconds to keep the fraction that elapsed() would cut off: 1,500,000 ns give
    // 1.5 ms.
    return double(timer.nsecsElapsed()) / 1e6;
}

struct Figures
{
    // Kept in the order measured; at() sorts a copy, so values can still be added after a summary.
    QList<double> values;

    void add(double value) { values.append(value); }
    // Takes the value at position fraction * size, cut to a whole number and held to the last
    // index. With five values 0.5 gives index 2, 0.9 gives index 4, and 1.0 gives 5, held to 4. At
    // least one value must have been added, as an empty list has no valid index.
    double at(double fraction) const
    {
        QList<double> sorted = values;
        std::sort(sorted.begin(), sorted.end());
        return sorted.at(qMin<qsizetype>(sorted.size() - 1, qsizetype(fraction * double(sorted.size()))));
    }
    QString summary() const
    {
        return QStringLiteral("median %1 ms, 90th percentile %2 ms, max %3 ms")
            .arg(at(0.5), 0, 'f', 1)
            .arg(at(0.9), 0, 'f', 1)
            .arg(at(1.0), 0, 'f', 1);
    }
};

// Runs each book query through the connection and reads its whole result,
// as the book list's query does before it loads the rows.
class TimingHost : public SearchPanelHost
{
public:
    CatalogueConnection &catalogue() override { return connection; }
    Favourites &favourites() override { return starred; }
    void runBookQuery(const BookQuery &query) override
    {
        // A query equal to the last one is not run again, and lastRows and queryMs then keep the
        // figures of the earlier run. A caller that wants a repeat measured has to reset lastQuery
        // first.
        if (query == lastQuery)
            return;
        lastQuery = query;
        QElapsedTimer timer;
        timer.start();
        lastRows = BookQuerySql::run(connection, query).rows.size();
        // Read after run() has returned and its rows have been counted, so the figure covers the
        // whole reading of the result and not just the start of the query.
        queryMs = msSince(timer);
    }

    FullTextCatalogue &fullText() override { return index; }
    void runRankedBookQuery(const BookQuery &query, std::shared_ptr<FullTextResult>) override
    {
        // Clears the remembered query so that the comparison in runBookQuery does not skip a
        // ranked search whose BookQuery equals the previous one. The ranked result itself is not
        // used here.
        lastQuery = BookQuery();
        runBookQuery(query);
    }

    CatalogueConnection connection;
    Favourites starred;
    FullTextCatalogue index;
    BookQuery lastQuery;
    qsizetype lastRows = 0;
    double queryMs = 0;
};

// Handles the events already pending, such as layout requests, and then paints at once instead of
// leaving the painting to a later pass of the event loop. Callers read the clock right after it,
// so layout and painting fall inside the measured time.
void settle(QWidget *window)
{
    QCoreApplication::processEvents();
    window->repaint();
}

// sendEvent handles each event before it returns, so the widget's reaction to the key is complete
// when this function ends and no queue waiting enters the time.
void pressKey(QWidget *widget, int key)
{
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QCoreApplication::sendEvent(widget, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier);
    QCoreApplication::sendEvent(widget, &release);
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    // Has to precede the opening of the connection, so that standard locations already point to
    // the test folders when the catalogue is imported.
    QStandardPaths::setTestModeEnabled(true); // the cache of the benchmark's own
    const QString catalogue = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("books-20k.mdb");

    TimingHost host;
    host.connection.setDatabaseFile(catalogue);
    QElapsedTimer timer;
    timer.start();
    host.connection.open();
    std::printf("catalogue %s opened in %.0f ms (an import the first time)\n", qPrintable(QFileInfo(catalogue).fileName()), msSince(timer));

    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    layout->setContentsMargins(0, 0, 0, 0);
    window.resize(216, 700);
    // Shown before any panel is added, because show() on a child of a hidden window would neither
    // lay it out nor paint it.
    window.show();
    settle(&window);

    std::printf("\nopening a list panel: shown, its list read, laid out and painted\n");
    QList<ListPanel *> panels;
    for (int index = 0; index < 5; ++index) {
        // The first five numbers must all stand for list panels: the result of the cast is used
        // without a check for null.
        auto *panel = qobject_cast<ListPanel *>(createSearchPanel(*searchTypeOfNumber(index), host, &window));
        layout->addWidget(panel);
        // Restarted after the panel has been built and added to the layout, so the first figure
        // covers showing it and not constructing it.
        timer.restart();
        panel->show();
        settle(&window);
        const double first = msSince(timer);
        // Again after a reconnect: the closing closes the list, the opening reopens it.
        Figures again;
        // With five runs the 90th percentile and the maximum in the summary are the same value,
        // the largest one.
        for (int run = 0; run < 5; ++run) {
            timer.restart();
            host.connection.open();
            settle(&window);
            again.add(msSince(timer));
        }
        std::printf("  %-13s %5lld rows: first %6.1f ms; reopened: %s\n", PanelNames[index],
                    qlonglong(panel->grid()->model()->rowCount()), first, qPrintable(again.summary()));
        reportResult(qPrintable(QStringLiteral("%1 panel opens (list read, laid out, painted)").arg(QLatin1String(PanelNames[index]))),
                     first, "ms", "<", 200);
        // Hidden so that it takes no room in the layout while the next panel is measured; the
        // panel is kept for the row-by-row part below.
        panel->hide();
        panels.append(panel);
    }

    std::printf("\nmoving to the next row: the key press, the panel's SQL text, the query run and read\n");
    for (int index = 0; index < 5; ++index) {
        ListPanel *panel = panels.at(index);
        panel->show();
        settle(&window);
        ListPanelView *grid = panel->grid();
        grid->setFocus();
        const int rows = grid->model()->rowCount();
        // The last row has no next one, so a list of 8 rows allows 7 steps, and long lists stop at
        // 60. The list needs at least two rows, since the summaries below require a value.
        const int steps = qMin(rows - 1, 60);
        Figures total, query, found;
        for (int step = 0; step < steps; ++step) {
            timer.restart();
            pressKey(grid, Qt::Key_Down);
            settle(&window);
            total.add(msSince(timer));
            // Both figures come from the host's last query. If a key press leads to an equal query
            // or to none, the previous figures are added again.
            query.add(host.queryMs);
            found.add(double(host.lastRows));
        }
        // Far rows, reached by paging: the heights of rows out of sight are measured late.
        Figures paging;
        for (int step = 0; step < 10; ++step) {
            timer.restart();
            pressKey(grid, Qt::Key_PageDown);
            settle(&window);
            paging.add(msSince(timer));
        }
        // The row count printed here is the number of steps taken, not the length of the list; the
        // typical and largest document counts are the median and the maximum over those steps.
        std::printf("  %-13s %2d rows (%4.0f documents typical, %5.0f at most): %s; of it the query %s\n",
                    PanelNames[index], steps, found.at(0.5), found.at(1.0), qPrintable(total.summary()),
                    qPrintable(query.summary()));
        std::printf("  %-13s page down: %s\n", "", qPrintable(paging.summary()));
        panel->hide();
    }

    std::printf("\ntitle and annotation search: the button, the query run and read\n");
    auto *title = qobject_cast<TextSearchPanel *>(createSearchPanel(SearchType::Title, host, &window));
    layout->addWidget(title);
    title->show();
    settle(&window);
    // Both children are found by object name, so renaming them in the panel breaks this part: the
    // pointers are used unchecked.
    auto *patternEdit = title->findChild<QLineEdit *>(QStringLiteral("patternEdit"));
    auto *searchButton = title->findChild<QPushButton *>(QStringLiteral("searchButton"));
    for (const QString &word : {QStringLiteral("грипп"), QStringLiteral("профилактик"), QStringLiteral("диагностик"),
                                QStringLiteral("иммун%тест"), QStringLiteral("нет такого слова")}) {
        Figures search;
        for (int run = 0; run < 5; ++run) {
            patternEdit->setText(word);
            // Without this reset only the first of the five runs would reach the database; the
            // other four would find an equal query in runBookQuery and return at once.
            host.lastQuery = BookQuery();
            timer.restart();
            // click() calls the connected slots before it returns. There is no settle() here, so
            // painting stays out of this figure, unlike in the panel measurements.
            searchButton->click();
            search.add(msSince(timer));
        }
        std::printf("  %-18s %5lld documents: %s\n", qPrintable(word), qlonglong(host.lastRows),
                    qPrintable(search.summary()));
        reportResult(qPrintable(QStringLiteral("title search \"%1\", median").arg(word)), search.at(0.5), "ms");
    }
    // The exit code does not reflect missed targets; those are only passed on through
    // reportResult.
    return 0;
}
