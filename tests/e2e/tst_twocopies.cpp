// Two copies of the built program at once, each a real process with its
// own private home: the second ends by itself at once, storing nothing,
// while the first runs on; once the first has been ended, a third copy
// starts and runs normally.

#include "ProgramHome.h"
#include "TestMain.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QtTest>

#include <memory>

namespace {

constexpr int TimeoutMs = 20000;
using Copy = ProgramRun;

} // namespace

class TestTwoCopies : public QObject
{
    Q_OBJECT

    ProgramHome m_home;

    QString path(const QString &name) const { return m_home.path(name); }

    // The process that holds the single-instance marker, by the lock file's first line.
    qint64 markerOwner() const
    {
        QFile lock(path(QStringLiteral("run/folioscope.lock")));
        if (!lock.open(QIODevice::ReadOnly))
            return 0;
        return lock.readLine().trimmed().toLongLong();
    }

    // Whether a copy has imported the catalogue into its cache: it is through its start-up.
    bool catalogueCached() const
    {
        QDirIterator files(path(QStringLiteral("cache")), {QStringLiteral("*.sqlite")}, QDir::Files,
                           QDirIterator::Subdirectories);
        return files.hasNext();
    }

    std::unique_ptr<Copy> start() const { return std::make_unique<Copy>(m_home); }

private slots:
    void initTestCase() { QVERIFY2(m_home.isReady(), qPrintable(ProgramHome::program())); }

    void secondCopyEndsAndThirdStartsAfterTheFirst()
    {
        auto first = start();
        QVERIFY(first->process.waitForStarted(TimeoutMs));
        // Through its start-up, the first copy has stored its catalogue among the recent ones.
        const QString settings = m_home.settingsFile();
        QTRY_VERIFY_WITH_TIMEOUT(markerOwner() == first->process.processId() && catalogueCached() && QFileInfo::exists(settings),
                                 TimeoutMs);
        QCOMPARE(first->process.state(), QProcess::Running);
        const QByteArray storedByFirst = ProgramHome::contents(settings);
        QVERIFY(storedByFirst.contains("RecentCatalogues"));

        auto second = start();
        QVERIFY(second->process.waitForFinished(TimeoutMs));
        QCOMPARE(second->process.exitStatus(), QProcess::NormalExit);
        QCOMPARE(second->process.exitCode(), 0);
        QVERIFY(first->runsOn());
        QCOMPARE(markerOwner(), first->process.processId());
        // The second copy stored no view settings on its way out.
        QCOMPARE(ProgramHome::contents(settings), storedByFirst);

        // Ended from outside, the first copy leaves its marker behind: a
        // copy that died does not count as running.
        first->process.kill();
        QVERIFY(first->process.waitForFinished(TimeoutMs));
        auto third = start();
        QVERIFY(third->process.waitForStarted(TimeoutMs));
        QTRY_VERIFY_WITH_TIMEOUT(markerOwner() == third->process.processId(), TimeoutMs);
        QVERIFY(third->runsOn());
    }
};

FOLIO_TEST_MAIN(TestTwoCopies)
#include "tst_twocopies.moc"
