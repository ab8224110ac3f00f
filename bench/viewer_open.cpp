// Benchmark: a 500-page PDF opens in the viewer and shows its first page.
// Measures, for a few runs, the time from LoadFile until the page's content
// is on screen (the view paints it). Target: under 1 s.
//
//   QT_QPA_PLATFORM=offscreen build/bin/bench_viewer_open

#include "viewer/SuperPDF.h"
#include "viewer/ViewerBackend.h"
#include "viewer/ViewerControl.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QElapsedTimer>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>
#include <QThread>

#include <algorithm>
#include <cstdio>

namespace {

constexpr int Pages = 500;
// An odd count puts a real measurement in the middle: Runs / 2 is 2, the third of five sorted
// times.
constexpr int Runs = 5;

bool writeDocument(const QString &path)
{
    QPdfWriter writer(path);
    writer.setPageSize(QPageSize(QPageSize::A4));
    writer.setResolution(150);
    QPainter painter(&writer);
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPointSize(36);
    painter.setFont(font);
    // Measured at the writer's own 150 dpi, so these sizes are in the painter's units.
    const QSize area = writer.pageLayout().paintRectPixels(150).size();
    for (int page = 1; page <= Pages; ++page) {
        // The writer starts with its first page open; a newPage before page 1 would leave a blank
        // one in front and make 501.
        if (page > 1)
            writer.newPage();
        painter.fillRect(QRect(0, 0, area.width(), area.height() / 10), Qt::black);
        painter.drawText(QRect(QPoint(0, 0), area), Qt::AlignCenter, QStringLiteral("Страница %1").arg(page));
        for (int line = 0; line < 30; ++line)
            painter.drawLine(0, area.height() / 2 + line * 20, area.width(), area.height() / 2 + line * 20);
    }
    return painter.end();
}

// Whether the view shows rendered page content: the first page begins with
// a black band, which only the rendered page image has.
bool showsContent(QWidget *viewport)
{
    const QImage shot = viewport->grab().toImage();
    // Sampling every second row and fourth column keeps this repeated check short, 87,500 pixels
    // for a 1000 by 700 image, while the band is far too large to slip between samples.
    for (int y = 0; y < shot.height(); y += 2)
        for (int x = 0; x < shot.width(); x += 4)
            if (qGray(shot.pixel(x, y)) < 30)
                return true;
    return false;
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("five-hundred.pdf"));
    if (!writeDocument(path)) {
        std::fprintf(stderr, "cannot write the test document\n");
        return 1;
    }

    QList<qint64> loaded;
    QList<qint64> shown;
    for (int run = 0; run < Runs; ++run) {
        TSuperPDF viewer(nullptr);
        ViewerControl *control = viewer.Control();
        control->resize(1000, 700);
        control->show();
        // Lets the empty window settle before the timer starts, so its first showing is not
        // counted as opening.
        QApplication::processEvents();
        auto *view = qobject_cast<QAbstractScrollArea *>(viewer.backend().view());

        QElapsedTimer timer;
        timer.start();
        viewer.LoadFile(path);
        loaded.append(timer.elapsed());
        // Events are pumped between checks so that work left after LoadFile can finish. After 10 s
        // the wait ends and its time is recorded like the others. The grabs and the 1 ms sleeps
        // are part of the measured time.
        while (!showsContent(view->viewport()) && timer.elapsed() < 10000) {
            QApplication::processEvents();
            QThread::msleep(1);
        }
        shown.append(timer.elapsed());
        // An opening that does not report all 500 pages ends the benchmark instead of counting as
        // a fast run.
        if (control->pageText() != QStringLiteral("1 из %1").arg(Pages)) {
            std::fprintf(stderr, "unexpected page text: %s\n", qPrintable(control->pageText()));
            return 1;
        }
    }
    std::sort(loaded.begin(), loaded.end());
    std::sort(shown.begin(), shown.end());
    std::printf("viewer_open: %d pages, %d runs\n", Pages, Runs);
    std::printf("  LoadFile returned after  min %lld ms, median %lld ms, max %lld ms\n", loaded.first(),
                loaded.at(Runs / 2), loaded.last());
    std::printf("  first page on screen after min %lld ms, median %lld ms, max %lld ms (target < 1000 ms)\n",
                shown.first(), shown.at(Runs / 2), shown.last());
    // The median decides, so one slow run is forgiven: 300, 310, 320, 900 and 1500 ms give 320 and
    // status 0. A median of exactly 1000 ms gives 2.
    return shown.at(Runs / 2) < 1000 ? 0 : 2;
}
