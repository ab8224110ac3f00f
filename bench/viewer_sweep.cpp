// Mutated PDF files through the real viewer (not a test): 200 damaged
// copies of the demo's documents and a long Russian one, each opened as the
// window opens it, told as shown (by Qt PDF, or by poppler in the helper),
// refused with its message, or frozen (no answer within 30 s, or the event
// loop held up for more than a second). poppler's own pdfinfo is asked of
// each file beside it: a file that it reads and the viewer refuses is counted.
// One line a file goes to stderr, the summary and its figures to stdout.
//
//   QT_QPA_PLATFORM=offscreen build/bin/viewer_sweep PDF-FOLDER [COUNT [KEEP-FOLDER]]
//
// With KEEP-FOLDER the mutants are written there and kept, to be looked into.

#include "BenchResult.h"
#include "LoopWatch.h"
#include "RussianPdf.h"
#include "TestPdfs.h"

#include "viewer/DocumentViewer.h"
#include "viewer/ViewerBackend.h"
#include "viewer/ViewerControl.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QProcess>
#include <QRandomGenerator>
#include <QSettings>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdio>

namespace {

// A damaged copy of `pdf`, of the kind `index` picks.
QByteArray mutant(const QByteArray &pdf, int index, QRandomGenerator &random, QString *kind)
{
    QByteArray bytes = pdf;
    const auto at = [&] { return qsizetype(random.bounded(int(bytes.size()))); };
    switch (index % 8) {
    case 0:
        *kind = QStringLiteral("cut short");
        bytes.truncate(at());
        break;
    case 1:
    case 2:
        *kind = QStringLiteral("bytes changed");
        for (int change = 0; change < 1 + index % 7; ++change)
            bytes[at()] = char(random.bounded(256));
        break;
    case 3: {
        *kind = QStringLiteral("page tree loops");
        const QByteArray looping = TestPdfs::withLoopingPageTree(bytes);
        if (!looping.isEmpty())
            bytes = looping;
        break;
    }
    case 4: {
        *kind = QStringLiteral("cross-reference offsets off");
        // The table's entries, after its first two lines.
        const qsizetype xref = bytes.lastIndexOf("\nxref");
        const qsizetype first = xref < 0 ? -1 : bytes.indexOf("0000000000", xref);
        for (int change = 0; change < 4 && first >= 0 && first + 20 < bytes.size(); ++change)
            bytes[first + 20 + random.bounded(int(bytes.size() - first - 20))] = char('0' + random.bounded(10));
        break;
    }
    case 5: {
        *kind = QStringLiteral("a run of bytes gone");
        const qsizetype from = at();
        bytes.remove(from, qMin<qsizetype>(bytes.size() - from, 1 + random.bounded(2000)));
        break;
    }
    case 6: {
        *kind = QStringLiteral("a stream's length wrong");
        qsizetype length = bytes.indexOf("/Length ", at());
        if (length < 0)
            length = bytes.indexOf("/Length ");
        if (length >= 0)
            bytes.replace(length + 8, 1, QByteArray::number(random.bounded(10)));
        break;
    }
    default:
        *kind = QStringLiteral("a run of bytes zeroed");
        const qsizetype from = at();
        for (qsizetype i = from; i < qMin<qsizetype>(bytes.size(), from + 1 + random.bounded(512)); ++i)
            bytes[i] = '\0';
        break;
    }
    return bytes;
}

bool popplerReads(const QString &path)
{
    QProcess info;
    info.start(QStringLiteral("pdfinfo"), {path});
    if (!info.waitForFinished(30000)) {
        info.kill();
        info.waitForFinished();
        return false;
    }
    return info.exitStatus() == QProcess::NormalExit && info.exitCode() == 0;
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: viewer_sweep PDF-FOLDER [COUNT [KEEP-FOLDER]]\n");
        return 64;
    }
    const int count = argc > 2 ? QByteArray(argv[2]).toInt() : 200;
    QTemporaryDir dir;
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, dir.filePath(QStringLiteral("settings")));
    QSettings::setPath(QSettings::NativeFormat, QSettings::SystemScope, dir.filePath(QStringLiteral("settings")));
    QList<QByteArray> sources;
    const QDir folder(QString::fromLocal8Bit(argv[1]));
    for (const QString &name : folder.entryList({QStringLiteral("*.pdf")}, QDir::Files, QDir::Name))
        sources.append(TestPdfs::readBytes(folder.filePath(name)));
    const QString russian = dir.filePath(QStringLiteral("russian.pdf"));
    if (!writeRussianPdf(russian, 40))
        return 1;
    sources.append(TestPdfs::readBytes(russian));

    DocumentViewer viewer(nullptr);
    ViewerControl *control = viewer.control();
    control->resize(900, 700);
    control->show();
    LoopWatch watch;
    QRandomGenerator random(2027);
    int byQt = 0;
    int byPoppler = 0;
    int refused = 0;
    int froze = 0;
    int popplerOnly = 0;
    qint64 longestOpen = 0;
    qint64 longestHold = 0;
    for (int i = 0; i < count; ++i) {
        QString kind;
        const QByteArray bytes = mutant(sources.at(i % sources.size()), i, random, &kind);
        const QString name = QStringLiteral("mutant-%1.pdf").arg(i, 3, 10, QLatin1Char('0'));
        const QString path = argc > 3 ? QDir(QString::fromLocal8Bit(argv[3])).filePath(name) : dir.filePath(name);
        if (!TestPdfs::writeBytes(path, bytes))
            return 1;
        bool answered = false;
        QEventLoop waiting;
        const QMetaObject::Connection told = QObject::connect(&viewer, &DocumentViewer::openFinished, [&] {
            answered = true;
            waiting.quit();
        });
        watch.start();
        QElapsedTimer timer;
        timer.start();
        viewer.loadFile(path);
        if (!answered) {
            QTimer::singleShot(30000, &waiting, &QEventLoop::quit);
            waiting.exec();
        }
        QObject::disconnect(told);
        const qint64 held = watch.stop();
        longestOpen = qMax(longestOpen, timer.elapsed());
        longestHold = qMax(longestHold, held);
        const bool poppler = popplerReads(path);
        QString outcome;
        if (!answered || held > 1000) {
            ++froze;
            outcome = QStringLiteral("FROZE");
        } else if (control->isShowingFailure()) {
            ++refused;
            outcome = QStringLiteral("refused: ") + control->failureText().section(QLatin1Char('\n'), -1);
            if (poppler)
                ++popplerOnly;
        } else if (viewer.backend().showsWithSecondEngine()) {
            ++byPoppler;
            outcome = QStringLiteral("shown by poppler, %1 pages").arg(viewer.backend().pageCount());
        } else {
            ++byQt;
            outcome = QStringLiteral("shown by Qt PDF, %1 pages").arg(viewer.backend().pageCount());
        }
        // One line a file on stderr; the summary and the figures on stdout.
        std::fprintf(stderr, "%3d  %-28s %6lld ms  pdfinfo %-4s  %s\n", i, qPrintable(kind), qlonglong(timer.elapsed()),
                     poppler ? "ok" : "no", qPrintable(outcome));
    }
    std::printf("\nviewer_sweep: %d mutants: %d shown (%d by Qt PDF, %d by poppler), %d refused (%d of them read by pdfinfo), %d froze\n",
                count, byQt + byPoppler, byQt, byPoppler, refused, popplerOnly, froze);
    std::printf("  longest opening %lld ms, event loop held up at most %lld ms\n", qlonglong(longestOpen), qlonglong(longestHold));
    reportResult("mutants shown", byQt + byPoppler, "files");
    reportResult("mutants shown by poppler", byPoppler, "files");
    reportResult("mutants refused that pdfinfo reads", popplerOnly, "files", "<=", 0);
    reportResult("mutants that froze the viewer", froze, "files", "<=", 0);
    reportResult("longest opening of a mutant", double(longestOpen), "ms");
    reportResult("event loop held up longest, mutants", double(longestHold), "ms", "<=", 50);
    return froze == 0 ? 0 : 2;
}
