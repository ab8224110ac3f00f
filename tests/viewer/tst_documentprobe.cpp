// Documents are tried in the helper process before the viewer opens them:
// what the helper's end means for the document, a window that answers while
// a hanging file is tried, cancelling, and the answers kept per file.

#include "OpenedDocument.h"
#include "TestEnvironment.h"
#include "TestMain.h"
#include "TestPdfs.h"

#include "viewer/DocumentProbe.h"
#include "viewer/DocumentViewer.h"
#include "viewer/ViewerBackend.h"
#include "viewer/ViewerControl.h"

#include <QElapsedTimer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <chrono>
#include <memory>

using namespace std::chrono_literals;

class TestDocumentProbe : public QObject
{
    Q_OBJECT

    // The viewer remembers where documents were left in the user's settings.
    ScopedSettings m_settings;

    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<DocumentViewer> m_viewer;

    QString file(const QString &name) const { return m_dir->filePath(name); }

    DocumentViewer &viewer()
    {
        m_viewer = std::make_unique<DocumentViewer>(nullptr);
        m_viewer->probe().setTimeLimit(3000ms);
        m_viewer->control()->resize(500, 600);
        m_viewer->control()->show();
        return *m_viewer;
    }

    // A file whose page tree loops: Qt PDF's load never returns on it.
    QString loopingFile()
    {
        const QString good = file(QStringLiteral("source.pdf"));
        if (!TestPdfs::writeDocument(good, 3))
            return QString();
        const QString hanging = file(QStringLiteral("зависающий.pdf"));
        const QByteArray looping = TestPdfs::withLoopingPageTree(TestPdfs::readBytes(good));
        return !looping.isEmpty() && TestPdfs::writeBytes(hanging, looping) ? hanging : QString();
    }

private slots:
    void init()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(m_dir->isValid());
    }

    void cleanup()
    {
        m_viewer.reset();
        m_dir.reset();
    }

    // A probe that dies or says nothing has the second engine try the
    // file, which shows it; a probe that cannot be started tells the user
    // that the document cannot be shown. The viewer goes on working.
    void theHelpersEndDecides_data()
    {
        QTest::addColumn<QString>("program");
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("reason");
        QTest::newRow("crashes") << QStringLiteral("/bin/sh") << QStringList{"-c", "kill -SEGV $$", "sh"} << QString();
        QTest::newRow("ends without an answer") << QStringLiteral("/bin/sh") << QStringList{"-c", "exit 0", "sh"} << QString();
        QTest::newRow("answers nonsense") << QStringLiteral("/bin/sh") << QStringList{"-c", "echo ok many", "sh"} << QString();
        QTest::newRow("cannot be started") << QCoreApplication::applicationDirPath() + QStringLiteral("/no-such-helper") << QStringList()
                                           << DocumentProbe::NotStartedText.arg(DocumentProbe::HelperName);
    }

    void theHelpersEndDecides()
    {
        QFETCH(QString, program);
        QFETCH(QStringList, arguments);
        QFETCH(QString, reason);
        QVERIFY(TestPdfs::writeDocument(file(QStringLiteral("хороший.pdf")), 2));
        DocumentViewer &shown = viewer();
        shown.probe().setHelper(program, arguments);
        QVERIFY(openAndWait(shown, file(QStringLiteral("хороший.pdf"))));
        ViewerControl *control = shown.control();
        if (reason.isEmpty()) {
            QVERIFY2(!control->isShowingFailure(), qPrintable(control->failureText()));
            QVERIFY(shown.backend().showsWithSecondEngine());
            QCOMPARE(control->pageText(), QStringLiteral("1 из 2"));
        } else {
            QVERIFY(control->isShowingFailure());
            QCOMPARE(control->failureText(), ViewerControl::FailureCaption + QStringLiteral("\nхороший.pdf\n") + reason);
            QCOMPARE(shown.backend().pageCount(), 0);
        }

        // With the real helper the same file shows.
        shown.probe().setHelper(HelperProcess::helperPath(DocumentProbe::HelperName), {QStringLiteral("probe")});
        QVERIFY(TestPdfs::writeDocument(file(QStringLiteral("other.pdf")), 3));
        QVERIFY(openAndWait(shown, file(QStringLiteral("other.pdf"))));
        QVERIFY(!control->isShowingFailure());
        QVERIFY(!shown.backend().showsWithSecondEngine());
        QCOMPARE(control->pageText(), QStringLiteral("1 из 3"));
    }

    // While a file that hangs the engine is tried (the probe here hangs on
    // any), the window says so and keeps answering; «Отмена» stops the try at once.
    void aHangingFileLeavesTheWindowAnsweringAndCanBeCancelled()
    {
        const QString hanging = file(QStringLiteral("зависающий.pdf"));
        QVERIFY(TestPdfs::writeDocument(hanging, 2));
        DocumentViewer &shown = viewer();
        shown.probe().setHelper(QStringLiteral("/bin/sh"), {"-c", "sleep 30", "sh"});
        shown.probe().setTimeLimit(30000ms);
        QSignalSpy finished(&shown, &DocumentViewer::openFinished);
        shown.loadFile(hanging);
        ViewerControl *control = shown.control();
        QVERIFY(shown.isOpening());
        QCOMPARE(control->openingText(), ViewerControl::OpeningText + QStringLiteral("\nзависающий.pdf"));
        QVERIFY(control->cancelOpeningButton()->isVisible());
        QVERIFY(!control->zoomInAction()->isEnabled());

        // The event loop turns all the while: a 10 ms timer is never held up long.
        QElapsedTimer sinceTick;
        qint64 longestGap = 0;
        QTimer ticker;
        connect(&ticker, &QTimer::timeout, this, [&] {
            longestGap = qMax(longestGap, sinceTick.restart());
        });
        sinceTick.start();
        ticker.start(10);
        QTest::qWait(600);
        ticker.stop();
        QVERIFY2(longestGap < 200, qPrintable(QString::number(longestGap)));
        QVERIFY(finished.isEmpty());
        QVERIFY(shown.isOpening());

        QTest::mouseClick(control->cancelOpeningButton(), Qt::LeftButton);
        QVERIFY(finished.wait(2000));
        QVERIFY(control->isShowingFailure());
        QCOMPARE(control->failureText(),
                 ViewerControl::FailureCaption + QStringLiteral("\nзависающий.pdf\n") + DocumentProbe::CancelledText);
        // A cancelled try says nothing about the file: it is tried again next time.
        QVERIFY(!shown.probe().cached(hanging));
    }

    // A probe slow to answer has the second engine try the file meanwhile:
    // a file it reads is shown then, and the probe's later word is kept for
    // the next time; a file it refuses waits for the probe's verdict.
    void aSlowProbeHasTheSecondEngineTryTheFile_data()
    {
        QTest::addColumn<QByteArray>("probe");
        QTest::addColumn<bool>("sound");
        QTest::addColumn<QString>("reason");
        QTest::newRow("never answers, a sound file") << QByteArray("sleep 30") << true << QString();
        QTest::newRow("takes it late, a sound file") << QByteArray("sleep 2; echo ok 2") << true << QString();
        QTest::newRow("never answers, not a PDF file") << QByteArray("sleep 30") << false << DocumentProbe::TimedOutText;
    }

    void aSlowProbeHasTheSecondEngineTryTheFile()
    {
        QFETCH(QByteArray, probe);
        QFETCH(bool, sound);
        QFETCH(QString, reason);
        const QString path = file(QStringLiteral("медленный.pdf"));
        QVERIFY(sound ? TestPdfs::writeDocument(path, 2) : TestPdfs::writeBytes(path, QByteArray(4000, 'x')));
        DocumentViewer &shown = viewer();
        shown.probe().setHelper(QStringLiteral("/bin/sh"), {"-c", QString::fromLatin1(probe), "sh"});
        shown.probe().setTimeLimit(4000ms);
        ViewerControl *control = shown.control();
        if (!sound) {
            // The second engine refused it soon; the probe is waited for.
            shown.loadFile(path);
            QTest::qWait(2500);
            QVERIFY(shown.isOpening());
            QVERIFY(shown.probe().isRunning());
            QTRY_VERIFY_WITH_TIMEOUT(!shown.isOpening(), 10000);
            QVERIFY(control->isShowingFailure());
            QCOMPARE(control->failureText(), ViewerControl::FailureCaption + QStringLiteral("\nмедленный.pdf\n") + reason);
            return;
        }
        QVERIFY(openAndWait(shown, path, 15000));
        // Shown while the probe that never answers is still at it.
        if (probe.startsWith("sleep 30"))
            QVERIFY(shown.probe().isRunning());
        QVERIFY2(!control->isShowingFailure(), qPrintable(control->failureText()));
        QVERIFY(shown.backend().showsWithSecondEngine());
        QCOMPARE(control->pageText(), QStringLiteral("1 из 2"));
        // The probe's word, when it comes, leaves the document as it is shown.
        QTest::qWait(1500);
        QVERIFY(shown.backend().showsWithSecondEngine());
        QVERIFY(!shown.isOpening());
        QCOMPARE(control->pageText(), QStringLiteral("1 из 2"));
        if (probe.startsWith("sleep 2;")) {
            // Known good now: the next time Qt PDF shows it.
            QTRY_VERIFY_WITH_TIMEOUT(shown.probe().cached(path), 10000);
            QVERIFY(shown.probe().cached(path)->accepted);
            QVERIFY(openAndWait(shown, path));
            QVERIFY(!shown.backend().showsWithSecondEngine());
            QCOMPARE(control->pageText(), QStringLiteral("1 из 2"));
        }
    }

    // A file costs the helper once while it stays as it is; a changed file
    // is tried again. A refused one is not tried again either.
    void answersAreKeptPerFileAsItIs()
    {
        const QString good = file(QStringLiteral("good.pdf"));
        QVERIFY(TestPdfs::writeDocument(good, 2));
        const QString hanging = loopingFile();
        QVERIFY(!hanging.isEmpty());
        DocumentViewer &shown = viewer();
        shown.probe().setTimeLimit(1000ms);
        const int before = shown.probe().helperRuns();

        QVERIFY(openAndWait(shown, good));
        // The looping file is refused by the probe and shown by the second
        // engine: its three pages, the one the loop hides undrawn.
        QVERIFY(openAndWait(shown, hanging));
        QVERIFY(!shown.control()->isShowingFailure());
        QCOMPARE(shown.control()->pageText(), QStringLiteral("1 из 3"));
        QCOMPARE(shown.probe().helperRuns(), before + 2);

        QElapsedTimer again;
        again.start();
        // Answered at once: no «Открывается…», only the viewer's own reading of the file.
        shown.loadFile(good);
        QVERIFY(!shown.control()->isShowingOpening());
        QTRY_VERIFY(!shown.isOpening());
        QCOMPARE(shown.control()->pageText(), QStringLiteral("1 из 2"));
        shown.loadFile(hanging);
        QTRY_VERIFY(!shown.isOpening());
        QCOMPARE(shown.control()->pageText(), QStringLiteral("1 из 3"));
        QVERIFY(again.elapsed() < 500);
        QCOMPARE(shown.probe().helperRuns(), before + 2);

        // Rewritten with another size: tried anew, and shown as it is now.
        QVERIFY(TestPdfs::writeDocument(good, 5));
        QVERIFY(openAndWait(shown, good));
        QCOMPARE(shown.probe().helperRuns(), before + 3);
        QCOMPARE(shown.control()->pageText(), QStringLiteral("1 из 5"));
    }

    // Asking for another file while one is tried drops the first try: only
    // the file asked for last is shown.
    void theLastFileAskedForWins()
    {
        const QString hanging = loopingFile();
        QVERIFY(!hanging.isEmpty());
        const QString good = file(QStringLiteral("good.pdf"));
        QVERIFY(TestPdfs::writeDocument(good, 4));
        DocumentViewer &shown = viewer();
        QSignalSpy finished(&shown, &DocumentViewer::openFinished);
        shown.loadFile(hanging);
        QVERIFY(shown.isOpening());
        shown.loadFile(good);
        QTRY_COMPARE(finished.size(), 1);
        QCOMPARE(finished.first().first().toString(), good);
        QCOMPARE(shown.control()->pageText(), QStringLiteral("1 из 4"));
        QTest::qWait(100);
        QCOMPARE(finished.size(), 1);

        // Files the probe knows are read by the viewer in the background:
        // there too the file asked for last is the one shown.
        const QString other = file(QStringLiteral("other.pdf"));
        QVERIFY(TestPdfs::writeDocument(other, 7));
        QVERIFY(openAndWait(shown, other));
        finished.clear();
        shown.loadFile(good);
        shown.loadFile(other);
        shown.loadFile(good);
        QTRY_COMPARE(finished.size(), 1);
        QCOMPARE(finished.first().first().toString(), good);
        QCOMPARE(shown.control()->pageText(), QStringLiteral("1 из 4"));
        QTest::qWait(100);
        QCOMPARE(finished.size(), 1);
        QCOMPARE(shown.backend().pageCount(), 4);
    }
};

FOLIO_TEST_MAIN(TestDocumentProbe)
#include "tst_documentprobe.moc"
