// Benchmarks of the whole main window (not tests):
//   mainwindow-bench load [--authors] [CATALOGUE.mdb]
//       the whole catalogue as one book list, loaded, composed and sorted in
//       the shown window: time, time spent serving events, progress steps,
//       peak memory against the size of the texts loaded;
//   mainwindow-bench autoshow [CATALOGUE.mdb]
//       automatic showing on, the Down arrow held through 200 documents whose
//       PDFs have 20 pages each: time per row, messages left queued, peak memory.
#include "booklist/BookListView.h"
#include "booklist/MissingFileCheck.h"
#include "app/FolioApplication.h"
#include "app/MainUnit.h"
#include "base/PathSettings.h"
#include "base/PrivateMessages.h"
#include "ui_MainUnit.h"
#include "catalogue/DocumentFile.h"

#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPdfWriter>
#include <QProgressBar>
#include <QSettings>
#include <QTemporaryDir>

#include <sys/resource.h>

#include <algorithm>
#include <cstdio>

namespace {

const QString WholeCatalogue =
    QStringLiteral("SELECT b.* FROM Book b WHERE b.Title like '%%' or b.Annotation Like '%%'");

double peakMegabytes()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024.0;
}

// Counts the show-document messages the window handles.
class MessageCounter : public QObject
{
public:
    int shown = 0;
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == PrivateMessages::ShowDocument)
            ++shown;
        return false;
    }
};

int load(TfrmMain &window, bool authors)
{
    window.ui()->bbShowAuthors->setChecked(authors);
    int progressSteps = 0;
    QObject::connect(window.progressBar(), &QProgressBar::valueChanged, [&](int value) {
        if (value > 0)
            ++progressSteps;
    });
    QElapsedTimer timer;
    timer.start();
    window.RunBookQuery(WholeCatalogue);
    const qint64 elapsed = timer.elapsed();

    qint64 textBytes = 0;
    const BookListModel &books = window.bookList();
    for (int row = 0; row < books.count(); ++row) {
        const BookRecord &record = books.record(row);
        textBytes += (record.title.toString().size() + record.annotation.toString().size()) * 2;
    }
    const double peak = peakMegabytes();
    std::printf("whole catalogue, authors %s: %d documents in %lld ms (serving events %.1f ms, %d progress steps)\n",
                authors ? "on" : "off", books.count(), static_cast<long long>(elapsed),
                window.servingNanoseconds() / 1e6, progressSteps);
    std::printf("  status: %s\n", qPrintable(window.statusText()->text()));
    // The missing-file check once more: what it costs the window, and how
    // long the folder takes in the background.
    QEventLoop checked;
    QObject::connect(&window.missingFiles(), &MissingFileCheck::finished, &checked, &QEventLoop::quit);
    timer.restart();
    window.missingFiles().start(PathSettings::current().pdfFolder);
    const qint64 starting = timer.nsecsElapsed();
    checked.exec();
    std::printf("  missing-file check: %d without file, %.1f ms in the window, %.1f ms in all\n",
                window.missingFiles().missingCount(), starting / 1e6, timer.nsecsElapsed() / 1e6);
    std::printf("  texts loaded %.1f MB, peak memory %.1f MB (%.2fx)\n", textBytes / 1e6, peak,
                peak * 1024 * 1024 / double(textBytes));
    return books.count() > 0 ? 0 : 1;
}

int autoShow(TfrmMain &window, const QString &pdfFolder)
{
    const QString first200 = QStringLiteral("SELECT b.* FROM Book b WHERE b.Book_ID<=200");
    window.RunBookQuery(first200);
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

    window.ui()->bbAutoShow->setChecked(true);
    MessageCounter counter;
    window.installEventFilter(&counter);
    BookListView *grid = window.ui()->gridList;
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
    const QString catalogue = args.value(1, QStringLiteral(MAINWINDOW_BENCH_CATALOGUE));

    QTemporaryDir scratch;
    QSettings::setPath(QSettings::NativeFormat, QSettings::SystemScope, scratch.filePath(QStringLiteral("machine")));
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, scratch.filePath(QStringLiteral("user")));
    PathSettings::current().setDefaults();
    PathSettings::current().databaseFile = catalogue;
    PathSettings::current().pdfFolder = scratch.filePath(QStringLiteral("PDF")) + QLatin1Char('/');
    QDir().mkpath(PathSettings::current().pdfFolder);

    TfrmMain window;
    if (!window.FormCreate())
        return 2;
    window.resize(1280, 800);
    window.show();
    QCoreApplication::processEvents();

    if (mode == QLatin1String("load"))
        return load(window, authors);
    if (mode == QLatin1String("autoshow"))
        return autoShow(window, PathSettings::current().pdfFolder);
    std::fprintf(stderr, "usage: mainwindow-bench load [--authors] [CATALOGUE] | autoshow [CATALOGUE]\n");
    return 2;
}
