#pragma once

// Test entry points like QTEST_MAIN and its siblings, except that an
// exception escaping a test function (say, a catalogue that cannot be read
// because its test data is missing) fails the test with its message instead
// of aborting the whole executable.

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTest>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <exception>

namespace TestMain {

// Qt Test gives each test program a cache folder of its own that outlives
// the run; the catalogues the tests copy into temporary folders would each
// leave a cache file there, run after run. Each run gets a folder of its own
// (the program's name and the process id: runs of the same test from several
// checkouts at once must not empty each other's), emptied before and after;
// those of runs that crashed go at the next start. Made once the application
// is there: without its name the folder would be the one of every test program.
class TestCacheFolder
{
public:
    TestCacheFolder()
    {
        QStandardPaths::setTestModeEnabled(true);
        const QString program = QCoreApplication::applicationName();
        QCoreApplication::setApplicationName(program + QLatin1Char('-') + QString::number(QCoreApplication::applicationPid()));
        m_path = QStandardPaths::writableLocation(QStandardPaths::CacheLocation);
        const QDir runs(QFileInfo(m_path).path());
        for (const QString &run : runs.entryList({program + QStringLiteral("-*")}, QDir::Dirs | QDir::NoDotAndDotDot)) {
            bool isPid = false;
            const qint64 pid = run.mid(program.size() + 1).toLongLong(&isPid);
            if (isPid && ::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH)
                QDir(runs.filePath(run)).removeRecursively();
        }
        QDir(m_path).removeRecursively();
    }
    ~TestCacheFolder() { QDir(m_path).removeRecursively(); }
    TestCacheFolder(const TestCacheFolder &) = delete;
    TestCacheFolder &operator=(const TestCacheFolder &) = delete;

private:
    QString m_path;
};

template <class Test>
int runGuarded(int argc, char **argv)
{
    try {
        Test test;
        QTEST_SET_MAIN_SOURCE_PATH
        return QTest::qExec(&test, argc, argv);
    } catch (const std::exception &error) {
        std::fprintf(stderr, "FAIL: an exception left the test: %s\n", error.what());
    } catch (...) {
        std::fprintf(stderr, "FAIL: an exception of unknown type left the test\n");
    }
    return 1;
}

} // namespace TestMain

#define FOLIO_TEST_MAIN(Test)                          \
    int main(int argc, char **argv)                    \
    {                                                  \
        QApplication app(argc, argv);                  \
        const TestMain::TestCacheFolder cache;         \
        app.setAttribute(Qt::AA_Use96Dpi, true);       \
        return TestMain::runGuarded<Test>(argc, argv); \
    }

#define FOLIO_TEST_GUILESS_MAIN(Test)                  \
    int main(int argc, char **argv)                    \
    {                                                  \
        QCoreApplication app(argc, argv);              \
        const TestMain::TestCacheFolder cache;         \
        return TestMain::runGuarded<Test>(argc, argv); \
    }

#define FOLIO_TEST_APPLESS_MAIN(Test)                  \
    int main(int argc, char **argv)                    \
    {                                                  \
        return TestMain::runGuarded<Test>(argc, argv); \
    }
