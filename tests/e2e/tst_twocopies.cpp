// Two copies of the built program at once, each a real process with its
// own private home: the second ends by itself at once, storing nothing,
// while the first runs on; once the first has been ended, a third copy
// starts and runs normally.

#include <QDir>
#include "TestMain.h"
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

namespace {

constexpr int TimeoutMs = 20000;

// One run of the program; killed when the test is done with it.
struct Copy
{
    Copy(const QString &program, const QProcessEnvironment &environment)
    {
        process.setProcessEnvironment(environment);
        process.setProcessChannelMode(QProcess::ForwardedChannels);
        process.start(program, QStringList());
    }

    ~Copy()
    {
        if (process.state() != QProcess::NotRunning) {
            process.kill();
            process.waitForFinished(TimeoutMs);
        }
    }

    // It has not ended within a moment.
    bool runsOn() { return !process.waitForFinished(1500) && process.state() == QProcess::Running; }

    QProcess process;
};

} // namespace

class TestTwoCopies : public QObject
{
    Q_OBJECT

    QTemporaryDir m_home;
    QProcessEnvironment m_environment;
    QString m_program;

    QString path(const QString &name) const { return m_home.filePath(name); }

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

    std::unique_ptr<Copy> start() const { return std::make_unique<Copy>(m_program, m_environment); }

private slots:
    void initTestCase()
    {
        m_program = QCoreApplication::applicationDirPath() + QStringLiteral("/folioscope");
        QVERIFY2(QFileInfo(m_program).isExecutable(), qPrintable(m_program));
        for (const char *folder : {"home", "config", "config-dirs", "data", "cache", "run"})
            QVERIFY(QDir(m_home.path()).mkdir(QLatin1String(folder)));
        QVERIFY(QFile::setPermissions(path(QStringLiteral("run")), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        m_environment = QProcessEnvironment::systemEnvironment();
        m_environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        m_environment.insert(QStringLiteral("HOME"), path(QStringLiteral("home")));
        m_environment.insert(QStringLiteral("XDG_CONFIG_HOME"), path(QStringLiteral("config")));
        m_environment.insert(QStringLiteral("XDG_CONFIG_DIRS"), path(QStringLiteral("config-dirs")));
        m_environment.insert(QStringLiteral("XDG_DATA_HOME"), path(QStringLiteral("data")));
        m_environment.insert(QStringLiteral("XDG_CACHE_HOME"), path(QStringLiteral("cache")));
        m_environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), path(QStringLiteral("run")));
    }

    void secondCopyEndsAndThirdStartsAfterTheFirst()
    {
        auto first = start();
        QVERIFY(first->process.waitForStarted(TimeoutMs));
        QTRY_VERIFY_WITH_TIMEOUT(markerOwner() == first->process.processId() && catalogueCached(), TimeoutMs);
        QCOMPARE(first->process.state(), QProcess::Running);

        auto second = start();
        QVERIFY(second->process.waitForFinished(TimeoutMs));
        QCOMPARE(second->process.exitStatus(), QProcess::NormalExit);
        QCOMPARE(second->process.exitCode(), 0);
        QVERIFY(first->runsOn());
        QCOMPARE(markerOwner(), first->process.processId());
        // The second copy stored no view settings on its way out.
        QVERIFY(!QFileInfo::exists(path(QStringLiteral("config/Vantor/Folio.conf"))));

        // Ended from outside, the first copy leaves its marker behind: a
        // copy that died does not count as running.
        first->process.terminate();
        QVERIFY(first->process.waitForFinished(TimeoutMs));
        auto third = start();
        QVERIFY(third->process.waitForStarted(TimeoutMs));
        QTRY_VERIFY_WITH_TIMEOUT(markerOwner() == third->process.processId(), TimeoutMs);
        QVERIFY(third->runsOn());
    }
};

FOLIO_TEST_MAIN(TestTwoCopies)
#include "tst_twocopies.moc"
