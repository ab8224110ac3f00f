// Benchmark of the viewer on a generated 500-page PDF with Russian text
// (not a test). Measures, through the real viewer control:
//   - the first page on screen after loadFile, the file new to the probe
//     (the helper runs) and known to it (target <= 100 ms);
//   - the next page on screen after goToNextPage (target <= 30 ms);
//   - finding a word on every page: the first hit and the whole document
//     (targets <= 200 ms and <= 2 s);
//   - the probe's answer for a file it knows (target <= 5 ms);
//   - the longest the event loop was held up during opening and finding
//     (target <= 50 ms), by a 5 ms timer that notes its longest gap;
//   - two pages side by side: the first row on screen after loadFile and
//     the next row (targets <= 100 and <= 30 ms);
//   - the presentation: its first page on the screen after F5, the next
//     after a key (targets <= 100 and <= 30 ms), and the event loop meanwhile;
//   - a file whose page tree loops, shown by poppler in the helper: the
//     first page, new to the probe and known to it (target <= 100 ms), the
//     next page (<= 30 ms), find over every page (<= 2 s), the event loop
//     meanwhile (<= 50 ms), and what its pages' texts hold in memory.
//
//   QT_QPA_PLATFORM=offscreen build/bin/viewer_bench

#include "BenchResult.h"
#include "LoopWatch.h"
#include "RussianPdf.h"
#include "TestPdfs.h"

#include "viewer/DocumentFinder.h"
#include "viewer/DocumentProbe.h"
#include "viewer/PageView.h"
#include "viewer/PresentationView.h"
#include "viewer/SidePane.h"
#include "viewer/DocumentViewer.h"
#include "viewer/ViewerBackend.h"
#include "viewer/ViewerControl.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QElapsedTimer>
#include <QListWidget>
#include <QScrollBar>
#include <QSettings>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <malloc.h>

namespace {

constexpr int Pages = 500;
constexpr int Runs = 5;

// Whether the top of the view shows a rendered page: its black band.
bool showsBand(QWidget *viewport)
{
    const QImage shot = viewport->grab(QRect(0, 0, viewport->width(), 30)).toImage();
    int dark = 0;
    for (int y = 0; y < shot.height(); y += 2)
        for (int x = 0; x < shot.width(); x += 4)
            dark += qGray(shot.pixel(x, y)) < 30 ? 1 : 0;
    return dark > shot.width() / 16;
}

bool waitFor(const std::function<bool()> &done, int timeoutMs = 20000)
{
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
        if (timer.elapsed() > timeoutMs)
            return false;
        QApplication::processEvents(QEventLoop::AllEvents, 1);
        QThread::usleep(200);
    }
    return true;
}

struct Figures
{
    QList<qint64> values;
    void add(qint64 value) { values.append(value); }
    QString text() const
    {
        QList<qint64> sorted = values;
        std::sort(sorted.begin(), sorted.end());
        return QStringLiteral("min %1, median %2, max %3").arg(sorted.first()).arg(sorted.at(sorted.size() / 2)).arg(sorted.last());
    }
    qint64 median() const
    {
        QList<qint64> sorted = values;
        std::sort(sorted.begin(), sorted.end());
        return sorted.at(sorted.size() / 2);
    }
};

// Bytes of the heap in use, mapped blocks included.
qint64 heapInUse()
{
    const struct mallinfo2 heap = mallinfo2();
    return qint64(heap.uordblks + heap.hblkhd);
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QTemporaryDir dir;
    // The viewer keeps where documents were left in the user's settings:
    // a run of the benchmark keeps them in its own folder.
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, dir.filePath(QStringLiteral("settings")));
    QSettings::setPath(QSettings::NativeFormat, QSettings::SystemScope, dir.filePath(QStringLiteral("settings")));
    const QString path = dir.filePath(QStringLiteral("пятьсот страниц.pdf"));
    if (!writeRussianPdf(path, Pages)) {
        std::fprintf(stderr, "cannot write the test document\n");
        return 1;
    }

    DocumentViewer viewer(nullptr);
    ViewerControl *control = viewer.control();
    control->resize(1000, 800);
    control->show();
    QApplication::processEvents();
    auto *view = qobject_cast<QAbstractScrollArea *>(viewer.backend().view());
    LoopWatch watch;

    Figures newFile, knownFile, nextPage, firstHit, wholeFind, probeAnswer, blockedOpen, blockedFind, thumbnailScreen,
        blockedThumbnails;
    for (int run = 0; run < Runs; ++run) {
        // A new name each run, so that the probe has not seen the file.
        const QString fresh = dir.filePath(QStringLiteral("run-%1.pdf").arg(run));
        QFile::copy(path, fresh);
        for (const bool known : {false, true}) {
            viewer.loadFile(dir.filePath(QStringLiteral("placeholder"))); // another document in between
            waitFor([&] { return !viewer.isOpening(); });
            QApplication::processEvents();
            watch.start();
            QElapsedTimer timer;
            timer.start();
            viewer.loadFile(fresh);
            if (!waitFor([&] { return !viewer.isOpening() && showsBand(view->viewport()); })) {
                std::fprintf(stderr, "the first page was not shown\n");
                return 1;
            }
            (known ? knownFile : newFile).add(timer.elapsed());
            blockedOpen.add(watch.stop());
        }

        QElapsedTimer probe;
        probe.start();
        for (int i = 0; i < 1000; ++i)
            viewer.probe().cached(fresh);
        probeAnswer.add(probe.nsecsElapsed() / 1000); // nanoseconds a call

        for (int step = 0; step < 5; ++step) {
            waitFor([&] { return showsBand(view->viewport()); });
            QElapsedTimer timer;
            timer.start();
            viewer.goToNextPage();
            // The band of the next page at the top once it is rendered.
            if (!waitFor([&] { return showsBand(view->viewport()); }))
                return 1;
            nextPage.add(timer.elapsed());
        }

        DocumentFinder *finder = viewer.backend().finder();
        watch.start();
        QElapsedTimer timer;
        timer.start();
        finder->find({QStringLiteral("заболеваний")});
        waitFor([&] { return !finder->hits().isEmpty(); });
        firstHit.add(timer.elapsed());
        waitFor([&] { return !finder->isSearching(); });
        wholeFind.add(timer.elapsed());
        blockedFind.add(watch.stop());
        if (finder->hits().size() != Pages * 40) {
            std::fprintf(stderr, "found %lld hits, not %d, in %lld ms\n", qlonglong(finder->hits().size()), Pages * 40, timer.elapsed());
            return 1;
        }
        finder->clear();

        // Through the whole document in the side pane, a screenful at a time:
        // the top thumbnail of each rendered in the background.
        SidePane *pane = control->sidePane();
        QListWidget *thumbnails = pane->thumbnails();
        QScrollBar *bar = thumbnails->verticalScrollBar();
        watch.start();
        for (int value = 0; value <= bar->maximum(); value += bar->pageStep()) {
            bar->setValue(value);
            const int row = thumbnails->indexAt(QPoint(thumbnails->viewport()->width() / 2, 10)).row();
            QElapsedTimer screen;
            screen.start();
            if (row < 0 || !waitFor([&] { return pane->isThumbnailRendered(row); })) {
                std::fprintf(stderr, "the thumbnail at the top of the pane was not rendered\n");
                return 1;
            }
            thumbnailScreen.add(screen.elapsed());
        }
        blockedThumbnails.add(watch.stop());
    }

    // Two pages side by side: the first row, then the next rows.
    Figures twoFirst, twoNext, blockedTwo;
    viewer.backend().setPageLayout(ViewerBackend::PageLayout::TwoPages);
    auto *pages = qobject_cast<PageView *>(view);
    for (int run = 0; run < Runs; ++run) {
        const QString fresh = dir.filePath(QStringLiteral("two-%1.pdf").arg(run));
        QFile::copy(path, fresh);
        viewer.loadFile(dir.filePath(QStringLiteral("placeholder")));
        waitFor([&] { return !viewer.isOpening(); });
        watch.start();
        QElapsedTimer timer;
        timer.start();
        viewer.loadFile(fresh);
        if (!waitFor([&] { return !viewer.isOpening() && pages->isPageRendered(0) && pages->isPageRendered(1) && showsBand(view->viewport()); })) {
            std::fprintf(stderr, "the first two pages were not shown\n");
            return 1;
        }
        twoFirst.add(timer.elapsed());
        for (int step = 1; step <= 3; ++step) {
            QElapsedTimer next;
            next.start();
            control->goToPage(2 * step);
            if (!waitFor([&] { return pages->isPageRendered(2 * step) && pages->isPageRendered(2 * step + 1) && showsBand(view->viewport()); }))
                return 1;
            twoNext.add(next.elapsed());
        }
        blockedTwo.add(watch.stop());
    }
    viewer.backend().setPageLayout(ViewerBackend::PageLayout::Continuous);

    // The presentation of the document: F5, then a page on with each key.
    Figures presentFirst, presentNext, blockedPresent;
    for (int run = 0; run < Runs; ++run) {
        control->goToPage(10 * run);
        watch.start();
        QElapsedTimer timer;
        timer.start();
        control->presentationAction()->trigger();
        PresentationView *shown = control->presentation();
        if (!shown || !waitFor([&] { return shown->isPageShown(); }))
            return 1;
        presentFirst.add(timer.elapsed());
        for (int step = 0; step < 5; ++step) {
            QElapsedTimer next;
            next.start();
            shown->goToPage(shown->page() + 1);
            if (!waitFor([&] { return shown->isPageShown(); }))
                return 1;
            presentNext.add(next.elapsed());
        }
        blockedPresent.add(watch.stop());
        shown->close();
        waitFor([&] { return !control->presentation(); });
    }

    // A page tree that loops: Qt PDF would hang on it, the probe sees the
    // loop and poppler shows it from the helper. Its first page, the next
    // pages, and find over every page, with the event loop meanwhile.
    Figures loopNew, loopKnown, loopNext, loopFind, blockedLoop, loopTexts;
    QFile source(path);
    source.open(QIODevice::ReadOnly);
    const QByteArray looping = TestPdfs::withLoopingPageTree(source.readAll());
    if (looping.isEmpty()) {
        std::fprintf(stderr, "cannot make the looping document\n");
        return 1;
    }
    for (int run = 0; run < Runs; ++run) {
        const QString loop = dir.filePath(QStringLiteral("loop-%1.pdf").arg(run));
        QFile file(loop);
        file.open(QIODevice::WriteOnly);
        file.write(looping);
        file.close();
        watch.start();
        for (const bool known : {false, true}) {
            viewer.loadFile(dir.filePath(QStringLiteral("placeholder")));
            waitFor([&] { return !viewer.isOpening(); });
            QElapsedTimer timer;
            timer.start();
            viewer.loadFile(loop);
            if (!waitFor([&] { return !viewer.isOpening() && showsBand(view->viewport()); }, 60000)
                || control->isShowingFailure() || !viewer.backend().showsWithSecondEngine()) {
                std::fprintf(stderr, "the looping document was not shown by poppler: %s\n", qPrintable(control->failureText()));
                return 1;
            }
            (known ? loopKnown : loopNew).add(timer.elapsed());
        }
        // What the pages' texts and their characters' boxes hold once the
        // helper has read them all (in page order: the last page that can
        // be reached comes last), as the heap grew meanwhile.
        const qint64 heapShown = heapInUse();
        if (!waitFor([&] { return !pages->pageText(Pages - 2).isEmpty(); }, 60000)) {
            std::fprintf(stderr, "the looping document's texts were not read\n");
            return 1;
        }
        loopTexts.add((heapInUse() - heapShown) / 1024);
        for (int step = 0; step < 5; ++step) {
            QElapsedTimer timer;
            timer.start();
            viewer.goToNextPage();
            if (!waitFor([&] { return pages->isPageRendered(viewer.backend().currentPage()) && showsBand(view->viewport()); }))
                return 1;
            loopNext.add(timer.elapsed());
        }
        DocumentFinder *finder = viewer.backend().finder();
        QElapsedTimer timer;
        timer.start();
        finder->find({QStringLiteral("заболеваний")});
        waitFor([&] { return !finder->isSearching(); });
        loopFind.add(timer.elapsed());
        // The tree's first entry looped: the other pages, each with its hits.
        if (finder->hits().size() != (Pages - 1) * 40) {
            std::fprintf(stderr, "found %lld hits in the looping document, not %d\n", qlonglong(finder->hits().size()), (Pages - 1) * 40);
            return 1;
        }
        finder->clear();
        blockedLoop.add(watch.stop());
    }

    std::printf("viewer_bench: %d pages of Russian text, %d runs (figures in ms unless told)\n", Pages, Runs);
    std::printf("  first page shown, file new to the probe:   %s (target <= 100)\n", qPrintable(newFile.text()));
    std::printf("  first page shown, file known to the probe: %s (target <= 100)\n", qPrintable(knownFile.text()));
    std::printf("  next page shown:                            %s (target <= 30)\n", qPrintable(nextPage.text()));
    std::printf("  find, first hit:                            %s (target <= 200)\n", qPrintable(firstHit.text()));
    std::printf("  find, all %d pages (%d hits):            %s (target <= 2000)\n", Pages, Pages * 40,
                qPrintable(wholeFind.text()));
    std::printf("  probe answer for a known file, ns a call:   %s (target <= 5 ms)\n", qPrintable(probeAnswer.text()));
    std::printf("  event loop held up longest, opening:        %s (target <= 50)\n", qPrintable(blockedOpen.text()));
    std::printf("  event loop held up longest, finding:        %s (target <= 50)\n", qPrintable(blockedFind.text()));
    std::printf("  thumbnail in sight rendered, a screenful:   %s\n", qPrintable(thumbnailScreen.text()));
    std::printf("  event loop held up longest, thumbnails:     %s (target <= 50)\n", qPrintable(blockedThumbnails.text()));
    std::printf("  two pages side by side, first row shown:    %s (target <= 100)\n", qPrintable(twoFirst.text()));
    std::printf("  two pages side by side, next row shown:     %s (target <= 30)\n", qPrintable(twoNext.text()));
    std::printf("  event loop held up longest, two pages:      %s (target <= 50)\n", qPrintable(blockedTwo.text()));
    std::printf("  presentation, first page shown:             %s (target <= 100)\n", qPrintable(presentFirst.text()));
    std::printf("  presentation, next page shown:              %s (target <= 30)\n", qPrintable(presentNext.text()));
    std::printf("  event loop held up longest, presentation:   %s (target <= 50)\n", qPrintable(blockedPresent.text()));
    std::printf("  looping page tree (poppler), first page, new: %s (target <= 100)\n", qPrintable(loopNew.text()));
    std::printf("  looping page tree (poppler), first page, known: %s (target <= 100)\n", qPrintable(loopKnown.text()));
    std::printf("  looping page tree (poppler), next page:     %s (target <= 30)\n", qPrintable(loopNext.text()));
    std::printf("  looping page tree (poppler), find, %d pages: %s (target <= 2000)\n", Pages, qPrintable(loopFind.text()));
    std::printf("  event loop held up longest, poppler:        %s (target <= 50)\n", qPrintable(blockedLoop.text()));
    std::printf("  looping page tree (poppler), texts held, KiB: %s\n", qPrintable(loopTexts.text()));
    // The medians against their targets, for the table of bench/run-all.sh.
    reportResult("first page shown, file new to the probe (median)", double(newFile.median()), "ms", "<=", 100);
    reportResult("first page shown, file known to the probe (median)", double(knownFile.median()), "ms", "<=", 100);
    reportResult("next page shown (median)", double(nextPage.median()), "ms", "<=", 30);
    reportResult("find, first hit (median)", double(firstHit.median()), "ms", "<=", 200);
    reportResult("find, all pages (median)", double(wholeFind.median()), "ms", "<=", 2000);
    reportResult("probe answer for a known file (median)", double(probeAnswer.median()) / 1e6, "ms", "<=", 5);
    reportResult("event loop held up longest, opening (median)", double(blockedOpen.median()), "ms", "<=", 50);
    reportResult("event loop held up longest, finding (median)", double(blockedFind.median()), "ms", "<=", 50);
    reportResult("event loop held up longest, thumbnails (median)", double(blockedThumbnails.median()), "ms", "<=", 50);
    reportResult("two pages, first row shown (median)", double(twoFirst.median()), "ms", "<=", 100);
    reportResult("two pages, next row shown (median)", double(twoNext.median()), "ms", "<=", 30);
    reportResult("event loop held up longest, two pages (median)", double(blockedTwo.median()), "ms", "<=", 50);
    reportResult("presentation, first page shown (median)", double(presentFirst.median()), "ms", "<=", 100);
    reportResult("presentation, next page shown (median)", double(presentNext.median()), "ms", "<=", 30);
    reportResult("event loop held up longest, presentation (median)", double(blockedPresent.median()), "ms", "<=", 50);
    reportResult("poppler: looping page tree, first page, new to the probe (median)", double(loopNew.median()), "ms", "<=", 100);
    reportResult("poppler: looping page tree, first page, known to the probe (median)", double(loopKnown.median()), "ms", "<=", 100);
    reportResult("poppler: next page shown (median)", double(loopNext.median()), "ms", "<=", 30);
    reportResult("poppler: find, all pages (median)", double(loopFind.median()), "ms", "<=", 2000);
    reportResult("event loop held up longest, poppler (median)", double(blockedLoop.median()), "ms", "<=", 50);
    reportResult("poppler: texts of all pages held (median)", double(loopTexts.median()) / 1024, "MiB");
    const bool met = knownFile.median() <= 100 && nextPage.median() <= 30 && firstHit.median() <= 200
        && wholeFind.median() <= 2000 && blockedOpen.median() <= 50 && blockedFind.median() <= 50 && blockedThumbnails.median() <= 50;
    return met ? 0 : 2;
}
