// Benchmarks of the whole main window (not tests):
//   mainwindow-bench load [--authors] [CATALOGUE.mdb]
//       the whole catalogue as one book list, loaded, composed and sorted in
//       the shown window, five times: time (best of the first three), time
//       spent serving events, progress steps, peak memory against the size
//       of the texts shown, and how much the reloads raise the peak;
//   mainwindow-bench interact [CATALOGUE.mdb]
//       on the whole catalogue as one list: a header filter kept and cleared,
//       the title order reversed and back, the year order, the end of the list;
//   mainwindow-bench startup [--search-type N] [CATALOGUE.mdb]
//       from the start of the process to a usable window (catalogue open,
//       the stored search type's panel open, everything painted); run it
//       twice, so that the second run opens the catalogue from its cache;
//   mainwindow-bench panels [CATALOGUE.mdb]
//       the rubric, author and institution panels chosen in the selector:
//       opening each, and its first search (the book list loaded);
//   mainwindow-bench autoshow [CATALOGUE.mdb]
//       automatic showing on, the Down arrow held through 200 documents whose
//       PDFs have 20 pages each: time per row, messages left queued, peak memory.
#include "BenchResult.h"
#include "LoopWatch.h"

#include "booklist/BookListFilterPopup.h"
#include "booklist/BookListHeader.h"
#include "booklist/BookListView.h"
#include "booklist/MissingFileCheck.h"
#include "app/BookListController.h"
#include "app/FolioApplication.h"
#include "app/MainWindow.h"
#include "base/PathSettings.h"
#include "base/SettingsStore.h"
#include "catalogue/BookQuery.h"
#include "catalogue/DocumentFile.h"
#include "search/ListPanel.h"
#include "search/ListPanelView.h"
#include "ui_MainWindow.h"

#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QPainter>
#include <QPdfWriter>
#include <QProgressBar>
#include <QSettings>
#include <QTemporaryDir>

#include <sys/resource.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <limits>
#include <vector>

namespace {

// The title search of the empty text; more "%" make another query that lists the same.
BookQuery wholeCatalogue(int run = 0)
{
    return BookQuery::text(QString(2 + run, QLatin1Char('%')), BookQuery::Title | BookQuery::Annotation);
}

double peakMegabytes()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024.0;
}

// Counts the queued calls the window handles (the show-document requests among them).
class MessageCounter : public QObject
{
public:
    int shown = 0;
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::MetaCall)
            ++shown;
        return false;
    }
};

// Serves the event loop until the book list has loaded.
void waitForList(MainWindow &window)
{
    BookListController &list = window.bookListController();
    if (!list.isLoading())
        return;
    QEventLoop loaded;
    QObject::connect(&list, &BookListController::loadingEnded, &loaded, &QEventLoop::quit);
    loaded.exec();
}

// The whole catalogue loaded five times (each a new query, so that it runs
// again): the time is the fastest of the first three, the memory the peak
// after each.
int load(MainWindow &window, bool authors)
{
    window.ui()->actionShowAuthors->setChecked(authors);
    int progressSteps = 0;
    QObject::connect(window.progressBar(), &QProgressBar::valueChanged, [&](int value) {
        if (value > 0)
            ++progressSteps;
    });
    qint64 fastest = std::numeric_limits<qint64>::max();
    qint64 holdUp = 0;         // the longest of the three loads
    double peak = 0;           // after the first load
    std::vector<double> peaks; // after each load: a reload must not raise it
    for (int run = 0; run < 5; ++run) {
        progressSteps = 0;
        LoopWatch watch;
        QElapsedTimer timer;
        watch.start();
        timer.start();
        window.runBookQuery(wholeCatalogue(run));
        waitForList(window);
        const qint64 elapsed = timer.elapsed();
        const qint64 longestHoldUp = watch.stop();
        if (run < 3) { // the time is the best of three; the runs after tell the memory only
            holdUp = std::max(holdUp, longestHoldUp);
            fastest = std::min(fastest, elapsed);
        }
        if (run == 0)
            peak = peakMegabytes();
        peaks.push_back(peakMegabytes());
        std::printf("whole catalogue, authors %s: %d documents in %lld ms (the event loop held up %lld ms at most, %d progress steps, peak %.1f MB)\n",
                    authors ? "on" : "off", window.bookList().count(), static_cast<long long>(elapsed),
                    static_cast<long long>(longestHoldUp), progressSteps, peaks.back());
    }

    qint64 textBytes = 0;
    const BookListModel &books = window.bookList();
    for (int row = 0; row < books.count(); ++row) {
        const BookRecord &record = books.record(row);
        // The stored title and annotation, and the names shown above the annotation.
        textBytes += (record.title.toString().size() + record.annotation.toString().size() + record.names.size()) * 2;
    }
    std::printf("  status: %s\n", qPrintable(window.statusText()->text()));
    // The missing-file check once more: what it costs the window, and how
    // long the folder takes in the background.
    QEventLoop checked;
    QObject::connect(&window.missingFiles(), &MissingFileCheck::finished, &checked, &QEventLoop::quit);
    QElapsedTimer timer;
    timer.start();
    window.missingFiles().start(PathSettings::current().pdfFolder);
    const qint64 starting = timer.nsecsElapsed();
    checked.exec();
    std::printf("  missing-file check: %d without file, %.1f ms in the window, %.1f ms in all\n",
                window.missingFiles().missingCount(), starting / 1e6, timer.nsecsElapsed() / 1e6);
    const double ratio = peak * 1024 * 1024 / double(textBytes);
    std::printf("  texts shown %.1f MB, peak memory of the first load %.1f MB (%.2fx)\n", textBytes / 1e6, peak, ratio);
    // The targets scale with the rows: 0.3 s (authors off) and 0.6 s (on) for 20,000.
    const double rows = books.count();
    reportResult(authors ? "whole catalogue as one list, authors on (best of 3)"
                         : "whole catalogue as one list, authors off (best of 3)",
                 double(fastest) / 1000, "s", "<", rows * (authors ? 30e-6 : 15e-6));
    reportResult(authors ? "event loop's longest hold-up while the list loads, authors on"
                         : "event loop's longest hold-up while the list loads, authors off",
                 double(holdUp), "ms", "<", 50);
    reportResult(authors ? "peak memory / texts shown, authors on" : "peak memory / texts shown, authors off", ratio, "x",
                 "<", 3);
    // The same list read again and again needs no more than the first load
    // did: the old list is freed before the new one is read.
    reportResult(authors ? "peak memory growth over four reloads, authors on" : "peak memory growth over four reloads, authors off",
                 peaks.back() - peaks.front(), "MB", "<", 1);
    return books.count() > 0 ? 0 : 1;
}

// Handles what is queued and paints the window, as a user would see it.
void settle(QWidget &window)
{
    QCoreApplication::processEvents();
    window.repaint();
    QCoreApplication::processEvents();
}

double msSince(const QElapsedTimer &timer)
{
    return double(timer.nsecsElapsed()) / 1e6;
}

void pressKey(QWidget *widget, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QKeyEvent press(QEvent::KeyPress, key, modifiers);
    QCoreApplication::sendEvent(widget, &press);
    QKeyEvent release(QEvent::KeyRelease, key, modifiers);
    QCoreApplication::sendEvent(widget, &release);
}

int interact(MainWindow &window)
{
    window.runBookQuery(wholeCatalogue());
    waitForList(window);
    BookListView *grid = window.ui()->bookListView;
    settle(window);
    const int rows = grid->model()->rowCount();
    QElapsedTimer timer;
    const auto measure = [&](const char *what, const std::function<void()> &action) {
        timer.start();
        action();
        settle(window);
        const double ms = msSince(timer);
        std::printf("  %-44s %7.1f ms (%d rows shown)\n", what, ms, grid->model()->rowCount());
        reportResult(what, ms, "ms", "<", 200);
    };
    std::printf("on the whole catalogue as one list (%d rows):\n", rows);

    // The year filter: its drop-down opened, one year kept; opened again, every year kept.
    BookListFilterPopup *popup = nullptr;
    measure("header filter: the year drop-down opens", [&] { popup = grid->showFilterPopup(BookListModel::YearColumn); });
    measure("header filter: one year kept", [&] {
        QListWidget *values = popup->list();
        values->item(0)->setCheckState(Qt::Unchecked); // "(Все)"
        values->item(values->count() - 1)->setCheckState(Qt::Checked);
        popup->okButton()->click();
    });
    measure("header filter: cleared", [&] {
        popup = grid->showFilterPopup(BookListModel::YearColumn);
        popup->list()->item(0)->setCheckState(Qt::Checked);
        popup->okButton()->click();
    });
    // As clicks on the header: the title column again reverses, another column sorts anew.
    BookListHeader *header = grid->bookHeader();
    measure("sort toggle: titles descending", [&] { header->setSortIndicator(BookListModel::TitleColumn, Qt::DescendingOrder); });
    measure("sort toggle: titles ascending", [&] { header->setSortIndicator(BookListModel::TitleColumn, Qt::AscendingOrder); });
    measure("sort: by year", [&] { header->setSortIndicator(BookListModel::YearColumn, Qt::AscendingOrder); });
    grid->setFocus();
    measure("scroll to the end (Ctrl+End)", [&] { pressKey(grid, Qt::Key_End, Qt::ControlModifier); });
    measure("scroll to the top (Ctrl+Home)", [&] { pressKey(grid, Qt::Key_Home, Qt::ControlModifier); });
    return rows == grid->model()->rowCount() && rows > 0 ? 0 : 1;
}

// Milliseconds since this process started.
double msSinceProcessStart()
{
    unsigned long long startTicks = 0;
    if (FILE *stat = std::fopen("/proc/self/stat", "r")) {
        char line[2048];
        if (std::fgets(line, sizeof line, stat)) {
            // The 22nd field; the 2nd (the name) is in parentheses and may hold blanks.
            const char *field = std::strrchr(line, ')');
            for (int at = 2; field && at < 22; ++at)
                field = std::strchr(field + 1, ' ');
            if (field)
                startTicks = std::strtoull(field + 1, nullptr, 10);
        }
        std::fclose(stat);
    }
    timespec now{};
    clock_gettime(CLOCK_BOOTTIME, &now);
    const double nowMs = double(now.tv_sec) * 1000 + double(now.tv_nsec) / 1e6;
    return nowMs - double(startTicks) * 1000 / double(sysconf(_SC_CLK_TCK));
}

int panels(MainWindow &window)
{
    const struct
    {
        int type;
        const char *open;
        const char *search;
    } lists[] = {
        {0, "rubric panel: opens", "rubric panel: first search, list loaded"},
        {1, "author panel: opens", "author panel: first search, list loaded"},
        {2, "institution panel: opens", "institution panel: first search, list loaded"},
    };
    QElapsedTimer timer;
    for (const auto &list : lists) {
        LoopWatch watch;
        watch.start();
        timer.start();
        window.searchTypeSelector()->setCurrentIndex(list.type);
        settle(window);
        // The list is read on a thread: opened once its rows are in.
        if (auto *reading = qobject_cast<ListPanel *>(window.searchPanel(list.type))) {
            while (reading->isReading())
                QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
            settle(window);
        }
        const double open = msSince(timer);
        {
            // A tick after the opening: a hold-up that ends with it is counted.
            QEventLoop after;
            QTimer::singleShot(50, &after, &QEventLoop::quit);
            after.exec();
        }
        const qint64 openHoldUp = watch.stop();
        auto *panel = qobject_cast<ListPanel *>(window.searchPanel(list.type));
        if (!panel)
            return 1;
        ListPanelView *grid = panel->grid();
        grid->setFocus();
        settle(window);
        // The next row's search: its book query run and the book list loaded and painted.
        timer.start();
        pressKey(grid, Qt::Key_Down);
        waitForList(window);
        settle(window);
        const double search = msSince(timer);
        std::printf("  %-28s %7.1f ms (%d rows); the next row's search %7.1f ms (%d documents)\n", list.open, open,
                    grid->model()->rowCount(), search, window.bookList().count());
        std::printf("  %-28s the event loop held up %lld ms at most\n", "", static_cast<long long>(openHoldUp));
        reportResult(list.open, open, "ms", "<", 200);
        reportResult(qPrintable(QStringLiteral("%1: the event loop's longest hold-up").arg(QString::fromUtf8(list.open))),
                     double(openHoldUp), "ms", "<", 50);
        reportResult(list.search, search, "ms", "<", 200);
    }
    return 0;
}

int autoShow(MainWindow &window, const QString &pdfFolder)
{
    QList<BookQuery::Hit> first200;
    for (qint64 id = 1; id <= 200; ++id)
        first200.append({id, 0});
    window.runBookQuery(BookQuery::fullText(first200));
    waitForList(window);
    const BookListModel &books = window.bookList();
    QElapsedTimer timer;
    timer.start();
    for (int row = 0; row < books.count(); ++row) {
        const BookRecord &record = books.record(row);
        const QString base = DocumentFile::baseName(record.pdfName, record.regNo);
        if (base.isEmpty())
            continue;
        // A registration number may hold a "/": its file then lies in a subfolder.
        const QString path = DocumentFile::path(pdfFolder, base);
        QDir().mkpath(QFileInfo(path).absolutePath());
        QPdfWriter writer(path);
        QPainter painter(&writer);
        for (int page = 0; page < 20; ++page) {
            if (page > 0)
                writer.newPage();
            painter.drawText(200, 200, QStringLiteral("%1 — страница %2").arg(base).arg(page + 1));
        }
    }
    std::printf("made %d PDFs of 20 pages in %lld ms\n", books.count(), static_cast<long long>(timer.elapsed()));

    window.ui()->actionAutoShow->setChecked(true);
    MessageCounter counter;
    window.installEventFilter(&counter);
    BookListView *grid = window.ui()->bookListView;
    grid->setFocus();
    QCoreApplication::processEvents();
    grid->setCurrentIndex(grid->model()->index(0, 0));
    QCoreApplication::processEvents();

    // Key repeat as a keyboard sends it: one Down every 33 ms while the key is
    // held, whether or not the program has caught up.
    QList<qint64> perRow;
    int maxBehind = 0;
    timer.restart();
    for (int step = 1; step < books.count(); ++step) {
        QElapsedTimer row;
        row.start();
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier, QString(), true);
        QCoreApplication::sendEvent(grid, &press);
        const int posted = step;
        QCoreApplication::processEvents();
        maxBehind = std::max(maxBehind, posted - counter.shown);
        perRow.append(row.nsecsElapsed() / 1000);
        while (row.elapsed() < 33)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 33 - int(row.elapsed()));
    }
    const qint64 total = timer.elapsed();
    QCoreApplication::processEvents();
    std::sort(perRow.begin(), perRow.end());
    std::printf("held Down through %d rows in %lld ms: work per row median %.1f ms, max %.1f ms; "
                "show-document messages behind at most %d; last file %s\n",
                int(perRow.size()), static_cast<long long>(total), perRow[perRow.size() / 2] / 1000.0,
                perRow.last() / 1000.0, maxBehind, qPrintable(QFileInfo(window.loadedFile()).fileName()));
    std::printf("  peak memory %.1f MB\n", peakMegabytes());
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    FolioApplication app(argc, argv);
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    QCoreApplication::setOrganizationName(QStringLiteral("Vantor"));
    QCoreApplication::setApplicationName(QStringLiteral("Folio"));
    QStringList args = app.arguments().mid(1);
    const QString mode = args.value(0);
    const bool authors = args.removeAll(QStringLiteral("--authors")) > 0;
    int searchType = -1;
    if (const qsizetype at = args.indexOf(QStringLiteral("--search-type")); at >= 0 && at + 1 < args.size()) {
        searchType = args.at(at + 1).toInt();
        args.remove(at, 2);
    }
    const QString catalogue = args.value(1, QStringLiteral(MAINWINDOW_BENCH_CATALOGUE));

    QTemporaryDir scratch;
    QSettings::setPath(QSettings::NativeFormat, QSettings::SystemScope, scratch.filePath(QStringLiteral("machine")));
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, scratch.filePath(QStringLiteral("user")));
    PathSettings::current().setDefaults();
    PathSettings::current().databaseFile = catalogue;
    PathSettings::current().pdfFolder = scratch.filePath(QStringLiteral("PDF")) + QLatin1Char('/');
    QDir().mkpath(PathSettings::current().pdfFolder);

    if (searchType >= 0) {
        SettingsStore::Writer settings(SettingsStore::Scope::User);
        settings.write(Settings::SearchType, searchType);
        settings.commit();
    }

    MainWindow window;
    if (!window.initialize())
        return 2;
    window.resize(1280, 800);
    window.show();
    settle(window);
    if (mode == QLatin1String("startup")) {
        const double ms = msSinceProcessStart();
        std::printf("start-up to a usable window: %.0f ms from the start of the process (search type %d)\n", ms,
                    searchType);
        reportResult(searchType >= 0 ? "start-up to a usable window, a list panel stored" : "start-up to a usable window",
                     ms / 1000, "s", "<", 0.5);
        return 0;
    }

    if (mode == QLatin1String("load"))
        return load(window, authors);
    if (mode == QLatin1String("interact"))
        return interact(window);
    if (mode == QLatin1String("panels"))
        return panels(window);
    if (mode == QLatin1String("autoshow"))
        return autoShow(window, PathSettings::current().pdfFolder);
    std::fprintf(stderr, "usage: mainwindow-bench load [--authors] | interact | startup [--search-type N] | panels | "
                         "autoshow [CATALOGUE]\n");
    return 2;
}
