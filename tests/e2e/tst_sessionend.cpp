// The built program ended from outside, as a real process in a private
// home: SIGTERM, SIGINT and SIGHUP (a logout, Ctrl+C, the terminal closed)
// end it as «Выход» does, at exit code 0 with its view settings stored; a
// SIGKILL, which nothing can answer, still finds what was stored when it
// changed (the run's catalogue among the recent ones).

#include "ProgramHome.h"
#include "TestMain.h"

#include <QSettings>
#include <QtTest>

#include <csignal>

#include <signal.h>

namespace {

constexpr int TimeoutMs = 20000;

QVariant storedValue(const ProgramHome &home, const QString &key)
{
    return QSettings(home.settingsFile(), QSettings::IniFormat).value(key);
}

} // namespace

class TestSessionEnd : public QObject
{
    Q_OBJECT

private slots:
    void endedFromOutside_data()
    {
        QTest::addColumn<int>("signalNumber");
        QTest::addColumn<bool>("orderly");
        QTest::newRow("SIGTERM") << int(SIGTERM) << true;
        QTest::newRow("SIGINT") << int(SIGINT) << true;
        QTest::newRow("SIGHUP") << int(SIGHUP) << true;
        QTest::newRow("SIGKILL") << int(SIGKILL) << false;
    }

    void endedFromOutside()
    {
        QFETCH(int, signalNumber);
        QFETCH(bool, orderly);
        ProgramHome home;
        QVERIFY2(home.isReady(), qPrintable(ProgramHome::program()));
        ProgramRun run(home);
        QVERIFY(run.process.waitForStarted(TimeoutMs));
        // Through its start-up: its catalogue is stored among the recent ones.
        QTRY_VERIFY_WITH_TIMEOUT(storedValue(home, QStringLiteral("RecentCatalogues")).toStringList().size() == 1, TimeoutMs);
        QVERIFY(!storedValue(home, QStringLiteral("SearchType")).isValid());

        QCOMPARE(::kill(pid_t(run.process.processId()), signalNumber), 0);
        QVERIFY(run.process.waitForFinished(TimeoutMs));
        if (orderly) {
            QCOMPARE(run.process.exitStatus(), QProcess::NormalExit);
            QCOMPARE(run.process.exitCode(), 0);
            // What an orderly quit stores, the first start's choices.
            QCOMPARE(storedValue(home, QStringLiteral("SearchType")).toInt(), -1);
            QCOMPARE(storedValue(home, QStringLiteral("ShowAnnotations")).toInt(), 1);
        } else {
            QCOMPARE(run.process.exitStatus(), QProcess::CrashExit);
        }
        QVERIFY(storedValue(home, QStringLiteral("RecentCatalogues")).toStringList().constFirst().endsWith(QStringLiteral("books.mdb")));
    }
};

FOLIO_TEST_MAIN(TestSessionEnd)
#include "tst_sessionend.moc"
