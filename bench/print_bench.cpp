// Benchmark of printing (not a test): a generated 500-page PDF with Russian
// text printed whole, through CUPS as the document's own PDF (a scheduler
// of the benchmark's own, whose queue writes into a file), and all of it
// but its first page printed to a PDF file, those pages written as they
// are. For each: the bytes of the job, the time to its end, and the longest
// the event loop was held up meanwhile (target <= 50 ms).
//
//   QT_QPA_PLATFORM=offscreen build/bin/print_bench

#include "BenchResult.h"
#include "LoopWatch.h"
#include "PrivateCupsServer.h"
#include "RussianPdf.h"

#include "viewer/DocumentPrinter.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFileInfo>
#include <QPrinter>
#include <QSettings>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdio>

namespace {

// The document's length and the upper end of both page ranges come from this, but the names given
// to reportResult spell out 500 and 499 and have to be changed along with it.
constexpr int Pages = 500;
// Bounds each of the two jobs separately, at five minutes. When it runs out the wait ends with
// printed still false, so the run stops with exit code 1.
constexpr int JobTimeoutMs = 300000;

struct Outcome
{
    qint64 bytes = 0;
    qint64 ms = 0;
    // In milliseconds, as LoopWatch::stop() returns it; the exit code depends on this figure
    // alone, not on the size or the time.
    qint64 heldUp = 0;
};

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QTemporaryDir dir;
    // Has to come before any QSettings object is made, as setPath does not affect existing ones.
    // It keeps the run away from the user's own settings.
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, dir.filePath(QStringLiteral("settings")));
    const QString path = dir.filePath(QStringLiteral("пятьсот страниц.pdf"));
    if (!writeRussianPdf(path, Pages)) {
        std::fprintf(stderr, "cannot write the test document\n");
        return 1;
    }
    PrivateCupsServer cups;
    // start() answers with an error text, and an empty one means that the scheduler runs.
    const QString started = cups.start({{QStringLiteral("PdfFile"), QStringLiteral("printed.pdf"), true}});
    if (!started.isEmpty()) {
        std::fprintf(stderr, "the benchmark's own CUPS scheduler: %s\n", qPrintable(started));
        return 1;
    }
    // The CUPS client library takes its server from this variable, so it is set before the first
    // QPrinter is made; otherwise the queue would be looked up on the system's scheduler.
    qputenv("CUPS_SERVER", QFile::encodeName(cups.socketPath()));
    QPageRanges everyPage;
    // Page numbers count from 1 and both ends belong to the range.
    everyPage.addRange(1, Pages);
    LoopWatch watch;
    QElapsedTimer timer;

    Outcome vector;
    {
        QPrinter printer(QPrinter::HighResolution);
        printer.setPrinterName(QStringLiteral("PdfFile"));
        printer.setDocName(QStringLiteral("пятьсот страниц"));
        DocumentPrinter documentPrinter(nullptr);
        // Stays false unless jobFinished brings true, so a timeout and a failed job end in the
        // same branch below.
        bool printed = false;
        QEventLoop loop;
        QObject::connect(&documentPrinter, &DocumentPrinter::jobFinished, &loop, [&](bool done) {
            printed = done;
            loop.quit();
        });
        // The loop is the timer's context object: once the block ends and the loop is destroyed, a
        // shot still pending is dropped and cannot reach the second job.
        QTimer::singleShot(JobTimeoutMs, &loop, &QEventLoop::quit);
        // Started before print(), so that whatever print() does before it returns counts towards
        // both the time and the longest hold-up.
        watch.start();
        timer.start();
        documentPrinter.print(path, Pages, printer, everyPage);
        loop.exec();
        vector.ms = timer.elapsed();
        vector.heldUp = watch.stop();
        // The size is read after the clock and the watch have been read, so looking at the file
        // adds nothing to the figures.
        vector.bytes = QFileInfo(cups.file(QStringLiteral("printed.pdf"))).size();
        if (!printed) {
            std::fprintf(stderr, "the CUPS job was not printed: %s\n", qPrintable(cups.log()));
            return 1;
        }
    }

    Outcome part;
    {
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        const QString output = dir.filePath(QStringLiteral("part.pdf"));
        printer.setOutputFileName(output);
        QPageRanges allButFirst;
        // Pages 2 to 500, which makes 499 pages.
        allButFirst.addRange(2, Pages);
        DocumentPrinter documentPrinter(nullptr);
        bool printed = false;
        QEventLoop loop;
        QObject::connect(&documentPrinter, &DocumentPrinter::jobFinished, &loop, [&](bool done) {
            printed = done;
            loop.quit();
        });
        QTimer::singleShot(JobTimeoutMs, &loop, &QEventLoop::quit);
        // The same watch and timer serve both jobs; starting them again discards the first job's
        // figures, already copied into its Outcome.
        watch.start();
        timer.start();
        documentPrinter.print(path, Pages, printer, allButFirst);
        loop.exec();
        part.ms = timer.elapsed();
        part.heldUp = watch.stop();
        part.bytes = QFileInfo(output).size();
        if (!printed) {
            std::fprintf(stderr, "the part could not be printed to a file\n");
            return 1;
        }
    }

    // Binary megabytes: a job of 5,242,880 bytes is reported as 5.0.
    const double mb = 1024.0 * 1024.0;
    std::printf("print_bench: %d pages of Russian text, the document %.1f MB\n", Pages, QFileInfo(path).size() / mb);
    std::printf("  through CUPS as PDF: job %.1f MB, %lld ms to its end, event loop held up %lld ms at most (target <= 50)\n",
                vector.bytes / mb, vector.ms, vector.heldUp);
    std::printf("  pages 2-%d to a file: %.1f MB, %lld ms, event loop held up %lld ms at most (target <= 50)\n",
                Pages, part.bytes / mb, part.ms, part.heldUp);
    reportResult("print 500 pages via CUPS, job size", vector.bytes / mb, "MB");
    reportResult("print 500 pages via CUPS, time to job's end", vector.ms, "ms");
    reportResult("print via CUPS, event loop held up", vector.heldUp, "ms", "<", 50);
    reportResult("print 499 pages to a file, size", part.bytes / mb, "MB");
    reportResult("print 499 pages to a file, time", part.ms, "ms");
    reportResult("print a part to a file, event loop held up", part.heldUp, "ms", "<", 50);
    // Exit code 0 means that both jobs kept the event loop within 50 ms, 2 that at least one did
    // not (40 and 51 give 2), and 1 is left for a step that failed earlier.
    return vector.heldUp <= 50 && part.heldUp <= 50 ? 0 : 2;
}
