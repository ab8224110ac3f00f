// The command line: `folioscope [FILE]`, `--help` and `--version` read as
// the user means them; the named catalogue opened at start-up in place of
// the settings' one, for this run only, through the same opening and its
// question; and the real program answering on the console.

#include "TestEnvironment.h"
#include "BookQueryText.h"
#include "MainWindowFixture.h"

#include "app/CommandLine.h"
#include "app/MainWindow.h"
#include "base/PathSettings.h"
#include "base/SettingsStore.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTest>
#include "TestMain.h"

// QTest columns keep their values by meta-type, so the enum has to be declared as one before
// addColumn() and QFETCH use it.
Q_DECLARE_METATYPE(CommandLine::Action)

class TestCommandLine : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void parse_data();
    void parse();
    void startsOnTheNamedCatalogue_data();
    void startsOnTheNamedCatalogue();
    void programAnswers_data();
    void programAnswers();

private:
    // Filled once by initTestCase(), shared by the rows of the start-up test and removed with the
    // test object.
    QTemporaryDir m_dir;
};

void TestCommandLine::initTestCase()
{
    // Creates "named" along with its PDF folder. The copies below need the folders in place, as
    // QFile::copy() makes none, and the start-up test expects this PDF folder to be the one in
    // use.
    QVERIFY(QDir().mkpath(m_dir.filePath(QStringLiteral("named/PDF"))));
    QVERIFY(QDir().mkpath(m_dir.filePath(QStringLiteral("settings"))));
    QVERIFY(QFile::copy(fixturePath(QStringLiteral("books-edge.mdb")), m_dir.filePath(QStringLiteral("named/books.mdb"))));
    QVERIFY(QFile::copy(fixturePath(QStringLiteral("books-case.mdb")), m_dir.filePath(QStringLiteral("settings/books.mdb"))));
    // The usual extension over other content: the file exists, so its row differs from the missing
    // file's in the reason told.
    QVERIFY(QFile::copy(fixturePath(QStringLiteral("not-a-database.mdb")), m_dir.filePath(QStringLiteral("named/text.mdb"))));
}

void TestCommandLine::parse_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<CommandLine::Action>("action");
    QTest::addColumn<QString>("catalogue");
    QTest::addColumn<QString>("output"); // a line the answer holds

    using A = CommandLine::Action;
    // Worked out from the current folder, so the row holds wherever the test is run. cleanPath()
    // drops the "." step, which makes "cat/./books.mdb" and "cat/books.mdb" the same expected
    // path.
    const QString absolute = QDir::cleanPath(QDir::current().absoluteFilePath(QStringLiteral("cat/books.mdb")));
    QTest::newRow("nothing") << QStringList() << A::Run << QString() << QString();
    QTest::newRow("absolute path") << QStringList{QStringLiteral("/srv/cat/books.mdb")} << A::Run
                                   << QStringLiteral("/srv/cat/books.mdb") << QString();
    QTest::newRow("relative path") << QStringList{QStringLiteral("cat/./books.mdb")} << A::Run << absolute << QString();
    QTest::newRow("Cyrillic path") << QStringList{QStringLiteral("/srv/Каталог 2007/books.mdb")} << A::Run
                                   << QStringLiteral("/srv/Каталог 2007/books.mdb") << QString();
    // After "--" a leading dash no longer marks an option, so this is a file name, made absolute
    // like any relative one.
    QTest::newRow("dash file after --") << QStringList{QStringLiteral("--"), QStringLiteral("-books.mdb")} << A::Run
                                        << QDir::current().absoluteFilePath(QStringLiteral("-books.mdb")) << QString();
    QTest::newRow("--help") << QStringList{QStringLiteral("--help")} << A::ShowHelp << QString()
                            << QStringLiteral("Использование: folioscope [ФАЙЛ]");
    // Help wins over a mistake that stands before it: the same "--x" without "-h" would be refused
    // as unknown.
    QTest::newRow("-h after an unknown option") << QStringList{QStringLiteral("--x"), QStringLiteral("-h")} << A::ShowHelp
                                                << QString() << QStringLiteral("Использование: folioscope [ФАЙЛ]");
    QTest::newRow("-h after a file") << QStringList{QStringLiteral("x.mdb"), QStringLiteral("-h")} << A::ShowHelp
                                     << QString() << QStringLiteral("  -v, --version  показать версию программы и выйти");
    QTest::newRow("--version") << QStringList{QStringLiteral("--version")} << A::ShowVersion << QString()
                               << QStringLiteral("Фолиоскоп " FOLIOSCOPE_VERSION);
    QTest::newRow("-v") << QStringList{QStringLiteral("-v")} << A::ShowVersion << QString()
                        << QStringLiteral("Фолиоскоп " FOLIOSCOPE_VERSION);
    QTest::newRow("unknown option") << QStringList{QStringLiteral("--catalog=x")} << A::Refuse << QString()
                                    << QStringLiteral("Неизвестный параметр «--catalog=x».");
    QTest::newRow("two files") << QStringList{QStringLiteral("a.mdb"), QStringLiteral("b.mdb")} << A::Refuse << QString()
                               << QStringLiteral("Можно указать только один файл каталога.");
    // One empty argument is not the same as no arguments: the first row runs the program, this one
    // is refused.
    QTest::newRow("empty file name") << QStringList{QString()} << A::Refuse << QString()
                                     << QStringLiteral("Имя файла каталога пусто.");
}

void TestCommandLine::parse()
{
    QFETCH(QStringList, arguments);
    QFETCH(CommandLine::Action, action);
    QFETCH(QString, catalogue);
    QFETCH(QString, output);
    const CommandLine line = CommandLine::parse(arguments);
    QCOMPARE(line.action, action);
    QCOMPARE(line.catalogue, catalogue);
    // The expected text must equal a whole line of the answer, so the two leading spaces in the
    // row for "-h after a file" count as well.
    QVERIFY2(line.output.split(QLatin1Char('\n')).contains(output) || (output.isEmpty() && line.output.isEmpty()),
             qPrintable(line.output));
    // A refusal exits with 2; running, help and the version all give 0.
    QCOMPARE(line.exitCode(), action == CommandLine::Action::Refuse ? 2 : 0);
}

void TestCommandLine::startsOnTheNamedCatalogue_data()
{
    QTest::addColumn<QString>("named");
    QTest::addColumn<bool>("opens");
    // The cause as the question words it; empty where the catalogue opens and nothing is asked.
    QTest::addColumn<QString>("reason");
    QTest::newRow("good catalogue") << QStringLiteral("named/books.mdb") << true << QString();
    // initTestCase() does not create this file, though its folder exists.
    QTest::newRow("missing file") << QStringLiteral("named/missing.mdb") << false << QStringLiteral("файл не найден");
    QTest::newRow("not a catalogue") << QStringLiteral("named/text.mdb") << false << QStringLiteral("не является базой данных");
}

void TestCommandLine::startsOnTheNamedCatalogue()
{
    QFETCH(QString, named);
    QFETCH(bool, opens);
    QFETCH(QString, reason);
    ScopedSettings scoped;
    const QString stored = QDir::toNativeSeparators(m_dir.filePath(QStringLiteral("settings/books.mdb")));
    {
        SettingsStore::Writer writer(SettingsStore::Scope::Machine);
        // The settings get a catalogue and a PDF folder of their own, so that the two sources can
        // be told apart: the named file must be the one opened, and this one must still be stored
        // at the end.
        writer.write(Settings::DBFile, stored);
        writer.write(Settings::PDFPath, m_dir.filePath(QStringLiteral("settings/PDF/")));
        QCOMPARE(writer.commit(), SettingsStore::WriteResult::Stored);
    }
    // The current paths outlive a row, and opening a catalogue changes them. Resetting here
    // matters even with the reset at the end, because a failed check returns early and skips that
    // one.
    PathSettings::current().setDefaults();
    const QString file = m_dir.filePath(named);

    QString question;
    // Arranged before initialize(), which asks the question and needs it answered to go on. "Нет"
    // declines to pick another file, so initialize() returns false; the text of the question is
    // kept for the checks below.
    if (!opens)
        answerNextMessageBox(QStringLiteral("Нет"), &question);
    MainWindow window;
    // Must come before initialize(), which does the opening.
    window.setStartCatalogue(file);
    QCOMPARE(window.initialize(), opens);
    if (opens) {
        QCOMPARE(window.catalogue().databaseFile(), QDir::toNativeSeparators(file));
        QVERIFY(window.catalogue().isOpen());
        // The PDF folder follows the named catalogue: "named/PDF" beside it, closed by a
        // separator, and not the "settings/PDF/" stored above.
        QCOMPARE(PathSettings::current().pdfFolder,
                 QDir::toNativeSeparators(m_dir.filePath(QStringLiteral("named/PDF"))) + QDir::separator());
        // The named catalogue is the one searched.
        QVERIFY(loadList(window, BookQuery::allBooks()));
        QCOMPARE(window.bookList().count(), 25);
        QVERIFY(question.isEmpty());
    } else {
        // The same question as for the settings' file, about the named one.
        QVERIFY2(question.startsWith(QStringLiteral("Ошибка открытия файла БД.\n")), qPrintable(question));
        QVERIFY2(question.endsWith(QStringLiteral("\nХотите ли Вы указать другой файл?")), qPrintable(question));
        // Between the fixed opening and the closing question, the text has to give both the file
        // and the cause, such as "файл не найден" for missing.mdb.
        QVERIFY2(question.contains(QDir::toNativeSeparators(file)) && question.contains(reason), qPrintable(question));
        // The current paths keep the named file even though it did not open; only the stored
        // setting stays as it was.
        QCOMPARE(PathSettings::current().databaseFile, QDir::toNativeSeparators(file));
    }
    // Closed before the stored setting is read, so that the check also covers what closing the
    // window might write.
    window.close();
    // For this run only: the settings still name their own catalogue.
    QCOMPARE(SettingsStore::stored(Settings::DBFile), std::optional<QString>(stored));
    PathSettings::current().setDefaults();
}

void TestCommandLine::programAnswers_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("standardOutput");
    QTest::addColumn<QString>("standardError");
    QTest::addColumn<bool>("display"); // a refusal comes after Qt has read its own options
    QTest::newRow("--help") << QStringList{QStringLiteral("--help")} << 0
                            << QStringLiteral("Использование: folioscope [ФАЙЛ]") << QString() << false;
    // "-style Fusion" belongs to Qt. The program has to give its version all the same, and without
    // a display.
    QTest::newRow("--version beside a Qt option")
        << QStringList{QStringLiteral("-style"), QStringLiteral("Fusion"), QStringLiteral("--version")} << 0
        << QStringLiteral("Фолиоскоп " FOLIOSCOPE_VERSION) << QString() << false;
    // The message must name "--bogus" and not "-style": Qt's own options are gone by the time the
    // rest is judged, and "Fusion" is not taken for a catalogue.
    QTest::newRow("unknown option") << QStringList{QStringLiteral("-style"), QStringLiteral("Fusion"), QStringLiteral("--bogus")}
                                    << 2 << QString() << QStringLiteral("Неизвестный параметр «--bogus».") << true;
    // Neither file exists; the refusal rests on their number alone.
    QTest::newRow("two files") << QStringList{QStringLiteral("a.mdb"), QStringLiteral("b.mdb")} << 2 << QString()
                               << QStringLiteral("Можно указать только один файл каталога.") << true;
}

void TestCommandLine::programAnswers()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, exitCode);
    QFETCH(QString, standardOutput);
    QFETCH(QString, standardError);
    QFETCH(bool, display);
    QProcess program;
    // Help and the version need no display at all.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(QStringLiteral("DISPLAY"));
    // With the xcb platform and no DISPLAY, a program that starts its graphical side cannot go on.
    // The rows for help and the version therefore pass only if the answer comes before that; the
    // refusals get the offscreen platform, which needs no screen.
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), display ? QStringLiteral("offscreen") : QStringLiteral("xcb"));
    program.setProcessEnvironment(environment);
    // The program is looked for in the folder of the test's own binary, so it has to be built
    // there first.
    program.start(QCoreApplication::applicationDirPath() + QStringLiteral("/folioscope"), arguments);
    // False also when the program could not be started, not only when ten seconds run out.
    QVERIFY(program.waitForFinished(10000));
    // Comes before the exit code, which means nothing after a crash.
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    QCOMPARE(program.exitCode(), exitCode);
    const QStringList out = QString::fromUtf8(program.readAllStandardOutput()).split(QLatin1Char('\n'));
    const QStringList err = QString::fromUtf8(program.readAllStandardError()).split(QLatin1Char('\n'));
    // Splitting an empty text gives a list of one empty string, so an empty expectation demands a
    // silent stream: even a lone line break would give two entries and fail. Otherwise one whole
    // line has to match, whatever else is printed around it.
    QVERIFY2(standardOutput.isEmpty() ? out == QStringList{QString()} : out.contains(standardOutput), qPrintable(out.join('\n')));
    QVERIFY2(standardError.isEmpty() ? err == QStringList{QString()} : err.contains(standardError), qPrintable(err.join('\n')));
}

FOLIO_TEST_MAIN(TestCommandLine)
#include "tst_commandline.moc"
