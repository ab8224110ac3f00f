#pragma once

// Test entry points like QTEST_MAIN and its siblings, except that an
// exception escaping a test function (say, a catalogue that cannot be read
// because its test data is missing) fails the test with its message instead
// of aborting the whole executable.

#include <QApplication>
#include <QCoreApplication>
#include <QTest>
#include "TestMain.h"

#include <cstdio>
#include <exception>

namespace TestMain {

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

#define FOLIO_TEST_MAIN(Test)                                                                                          \
    int main(int argc, char **argv)                                                                                    \
    {                                                                                                                  \
        QApplication app(argc, argv);                                                                                  \
        app.setAttribute(Qt::AA_Use96Dpi, true);                                                                       \
        return TestMain::runGuarded<Test>(argc, argv);                                                                 \
    }

#define FOLIO_TEST_GUILESS_MAIN(Test)                                                                                  \
    int main(int argc, char **argv)                                                                                    \
    {                                                                                                                  \
        QCoreApplication app(argc, argv);                                                                              \
        return TestMain::runGuarded<Test>(argc, argv);                                                                 \
    }

#define FOLIO_TEST_APPLESS_MAIN(Test)                                                                                  \
    int main(int argc, char **argv) { return TestMain::runGuarded<Test>(argc, argv); }
