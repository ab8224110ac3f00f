// The child-process runner every helper goes through: what it reports for a
// child that succeeds, fails, crashes, hangs, floods stderr or asks for too
// much memory, both waited for and from the event loop.
#include "base/HelperProcess.h"

#include <QElapsedTimer>
#include <QSignalSpy>
#include <QThread>
#include <QTest>

#include <memory>
#include "TestMain.h"

using namespace std::chrono_literals;
using Outcome = HelperProcess::Outcome;

class TestHelperProcess : public QObject
{
    Q_OBJECT

private slots:
    void reportsOutcome_data();
    void reportsOutcome();
    void keepsOnlyTheEndOfDiagnostics();
    void reportsFromTheEventLoop();
    void cancelStopsTheChild();
    void deletionHandsNothingOver();
};

void TestHelperProcess::reportsOutcome_data()
{
    QTest::addColumn<QString>("script");
    QTest::addColumn<qint64>("memoryLimit");
    QTest::addColumn<int>("outcome");
    // Compared only for a child that finished; for the other outcomes the 0 is a filler.
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QByteArray>("output");
    QTest::addColumn<QString>("message");

    QTest::newRow("success") << "echo 3 pages" << qint64(0) << int(Outcome::Finished) << 0 << QByteArray("3 pages\n") << QString();
    // The line wanted is neither the first nor the last: lastMessage() has to find the one with
    // the prefix and return it without the prefix, here "the reason".
    QTest::newRow("failure with its message")
        << "echo 'a warning' >&2; echo 'tool: the reason' >&2; echo 'trailing' >&2; exit 2" << qint64(0)
        << int(Outcome::Finished) << 2 << QByteArray() << "the reason";
    // With bs=256M dd needs a single buffer of 256 MiB. A limit of 0 means none, so dd succeeds
    // and the shell exits with 0; the same script under the 64 MiB limit below has to end with 3.
    QTest::newRow("no memory limit") << "dd if=/dev/zero of=/dev/null bs=256M count=1 2>/dev/null && exit 0; exit 3"
                                     << qint64(0) << int(Outcome::Finished) << 0 << QByteArray() << QString();
    // $$ is the shell's own process number, so the child that is watched dies by the signal
    // itself, not a process under it.
    QTest::newRow("crash") << "kill -SEGV $$" << qint64(0) << int(Outcome::Crashed) << 0 << QByteArray() << QString();
    // exec puts sleep in the place of the shell, so stopping the child stops the sleeper too and
    // none is left behind holding the pipes.
    QTest::newRow("hang") << "exec sleep 30" << qint64(0) << int(Outcome::TimedOut) << 0 << QByteArray() << QString();
    // 256 MiB of address space is refused to a child limited to 64 MiB.
    QTest::newRow("memory limit")
        << "dd if=/dev/zero of=/dev/null bs=256M count=1 2>/dev/null && exit 0; exit 3" << qint64(64) * 1024 * 1024
        << int(Outcome::Finished) << 3 << QByteArray() << QString();
}

void TestHelperProcess::reportsOutcome()
{
    QFETCH(QString, script);
    QFETCH(qint64, memoryLimit);
    QFETCH(int, outcome);
    QFETCH(int, exitCode);
    QFETCH(QByteArray, output);
    QFETCH(QString, message);
    if (memoryLimit && !HelperProcess::memoryLimitsApply())
        QSKIP("no address-space limits in a sanitizer build");

    HelperProcess process;
    process.setTimeLimit(1500ms);
    process.setMemoryLimit(memoryLimit);
    QElapsedTimer clock;
    clock.start();
    const HelperProcess::Result result = process.run(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), script});
    QCOMPARE(int(result.outcome), outcome);
    // Lies between the limit of 1.5 seconds and the 30 seconds of sleep, so the hanging child must
    // really have been stopped, not waited out.
    QVERIFY(clock.elapsed() < 10000);
    if (outcome == int(Outcome::Finished))
        QCOMPARE(result.exitCode, exitCode);
    QCOMPARE(result.output, output);
    if (!message.isEmpty())
        QCOMPARE(result.lastMessage("tool: "), message);
    QCOMPARE(result.succeeded(), outcome == int(Outcome::Finished) && exitCode == 0);
}

void TestHelperProcess::keepsOnlyTheEndOfDiagnostics()
{
    HelperProcess process;
    // 200000 lines of 8 bytes make about 1.6 MB, far more than a pipe holds, so the child gets to
    // its last message only if its stderr is read all along.
    const HelperProcess::Result result = process.run(
        QStringLiteral("/bin/sh"), {QStringLiteral("-c"), QStringLiteral("yes warning | head -n 200000 >&2; echo 'tool: last' >&2; exit 1")});
    // Room for at most 1024 such lines: the beginning is dropped, and the message written last
    // must survive.
    QVERIFY(result.diagnostics.size() <= 8192);
    QCOMPARE(result.lastMessage("tool: "), QStringLiteral("last"));
}

void TestHelperProcess::reportsFromTheEventLoop()
{
    HelperProcess process;
    QByteArray heard;
    // Output may arrive in blocks cut at any point, so they are joined and only the whole is
    // compared.
    process.setOutputListener([&heard](const QByteArray &block) { heard += block; });
    QSignalSpy finished(&process, &HelperProcess::finished);
    process.start(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), QStringLiteral("echo 1; echo 2")});
    QVERIFY(finished.wait(5000));
    const auto result = finished.at(0).at(0).value<HelperProcess::Result>();
    QVERIFY(result.succeeded());
    QCOMPARE(heard, QByteArray("1\n2\n"));

    process.start(QStringLiteral("/nonexistent/helper"), {});
    // wait() counts only a signal that comes during the wait, so a failed start has to be reported
    // after start() has returned, not from within it. The object is used again here after its
    // first run.
    QVERIFY(finished.wait(5000));
    QCOMPARE(int(finished.at(1).at(0).value<HelperProcess::Result>().outcome), int(Outcome::NotStarted));
    // Leaves time for a second report of the same failure, which the count would then show.
    QTest::qWait(100);
    QCOMPARE(finished.size(), 2); // reported once
}

void TestHelperProcess::cancelStopsTheChild()
{
    HelperProcess process;
    QSignalSpy finished(&process, &HelperProcess::finished);
    // Longer than the wait of 5 seconds below, so the child cannot end by the time limit and be
    // taken for cancelled.
    process.setTimeLimit(20s);
    process.start(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), QStringLiteral("exec sleep 30")});
    QTest::qWait(100);
    process.cancel();
    // The end is reported through the signal, which may come after cancel() has returned, so the
    // event loop must run.
    QVERIFY(finished.wait(5000));
    QCOMPARE(int(finished.at(0).at(0).value<HelperProcess::Result>().outcome), int(Outcome::Cancelled));
    QVERIFY(!process.isRunning());
}

// A helper deleted while its child still writes hands nothing more over:
// whoever listened may be half destroyed by then (a helper is often a
// member or a child of the object it reports to).
void TestHelperProcess::deletionHandsNothingOver()
{
    // Declared before the process, so it outlives the listener that refers to it.
    bool heard = false;
    auto process = std::make_unique<HelperProcess>();
    process->setOutputListener([&heard](const QByteArray &) { heard = true; });
    process->setTimeLimit(20s);
    process->start(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), QStringLiteral("yes output")});
    // The child fills its pipe while no event loop reads it.
    QThread::msleep(300);
    // The destructor finds unread output in the pipe and a child still writing; it must end both
    // without calling the listener.
    process.reset();
    QVERIFY(!heard);
}

FOLIO_TEST_GUILESS_MAIN(TestHelperProcess)
#include "tst_helperprocess.moc"
