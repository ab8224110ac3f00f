/*
 * Runs the command-line tool as a separate process and checks its exit codes, both output streams
 * and the index files it leaves, often opening the same index in the test process to get the
 * expected answer. The tests depend on their order: the first builds the demo index in the shared
 * temporary folder, and the failure rows then search or damage a copy of it. The kill test and the
 * prebuilt test each make their own files in that folder. Expected messages are compared in
 * Russian, so a change to the tool's wording shows up here.
 */
#include "CatalogueTool.h"
#include "TestEnvironment.h"
#include "TextPdfs.h"

#include "catalogue/CatalogueConnection.h"
#include "fulltext/FullTextIndex.h"
#include "fulltext/FullTextLocation.h"
#include "fulltext/FullTextQuery.h"
#include "fulltext/FullTextSources.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include "TestMain.h"

#include <chrono>

#include <sqlite3.h>

using namespace std::chrono_literals;

// folioscope-catalogue's full-text commands, run as a publisher runs them:
// building the index of a catalogue, searching it, a build killed in the
// middle and resumed, and the prebuilt index that the program takes only
// while it matches the catalogue and the files.
class TestFullTextTool : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    // Qt Test runs the slots in the order of declaration, so this one must stay ahead of
    // failuresAreToldAndCounted, which uses the index built here.
    void indexesTheCatalogueAndPrintsHitsBestFirst();
    void failuresAreToldAndCounted_data();
    void failuresAreToldAndCounted();
    void killedBuildOpensAndResumes();
    void prebuiltIndexIsUsedOnlyWhileItMatches();

private:
    using Run = CatalogueTool::Run;
    Run tool(const QStringList &arguments) { return CatalogueTool::run(arguments, cacheFolder()); }
    // Lies inside m_dir, so caches go away with the temporary folder and all runs of the tool
    // share them.
    QString cacheFolder() const { return m_dir.filePath(QStringLiteral("cache")); }
    static QList<FullTextSource> sourcesOf(const QString &catalogueFile, const QString &folder);
    static QString demoCatalogue() { return QCoreApplication::applicationDirPath() + QStringLiteral("/books.mdb"); }
    static QString demoFolder() { return QCoreApplication::applicationDirPath() + QStringLiteral("/PDF"); }

    QTemporaryDir m_dir;
    // Only a path after initTestCase; the file appears once the first test has run the index
    // command.
    QString m_demoIndex;
};

void TestFullTextTool::initTestCase()
{
    QVERIFY(m_dir.isValid());
    QStandardPaths::setTestModeEnabled(true); // the catalogue caches of this process
    m_demoIndex = m_dir.filePath(QStringLiteral("demo-text.sqlite"));
}

// The connection lives only for this call; the list is returned by value and later used without
// the catalogue being open.
QList<FullTextSource> TestFullTextTool::sourcesOf(const QString &catalogueFile, const QString &folder)
{
    CatalogueConnection catalogue;
    catalogue.setDatabaseFile(catalogueFile);
    catalogue.open();
    return FullTextSources::read(catalogue, folder);
}

void TestFullTextTool::indexesTheCatalogueAndPrintsHitsBestFirst()
{
    const Run built = tool({QStringLiteral("index"), demoCatalogue(), demoFolder(), QStringLiteral("-o"), m_demoIndex, QStringLiteral("-j"), QStringLiteral("4")});
    QCOMPARE(built.exitCode, 0);
    const QString report = QString::fromUtf8(built.err);
    QVERIFY2(report.contains(QStringLiteral("Индексирование: 40 из 40 документов\n")), qPrintable(report));
    QVERIFY2(report.contains(QStringLiteral("Прочитано документов: 40, без изменений: 0")), qPrintable(report));

    const Run search = tool({QStringLiteral("text-search"), m_demoIndex, QStringLiteral("лечение")});
    QCOMPARE(search.exitCode, 0);
    QCOMPARE(search.err, QByteArray());
    // Output ending in a newline splits into one extra empty item. Taking it off both proves the
    // final newline and leaves exactly one item per hit.
    QStringList lines = QString::fromUtf8(search.out).split(QLatin1Char('\n'));
    QCOMPARE(lines.takeLast(), QString());
    // The same documents in the same order as the index ranks them.
    FullTextIndex index;
    index.open(m_demoIndex, FullTextIndex::Access::ReadOnly);
    const QList<FullTextHit> hits = index.search(FullTextQuery::parse(QStringLiteral("лечение")));
    QVERIFY(hits.size() > 5);
    QCOMPARE(lines.size(), hits.size());
    // One hit per line: RegNo, page and snippet, split by tabs. The page starts at 1 with no
    // leading zero, and the snippet has at least one bold match and no tab of its own, so the
    // fields can't be confused.
    const QRegularExpression line(QStringLiteral("^([^\\t]+)\\t([1-9][0-9]*)\\t([^\\t]*<b>[^\\t]*</b>[^\\t]*)$"));
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QRegularExpressionMatch match = line.match(lines.at(i));
        QVERIFY2(match.hasMatch(), qPrintable(lines.at(i)));
        QCOMPARE(match.captured(1), hits.at(i).regNo);
        QCOMPARE(match.captured(2).toInt(), hits.at(i).page);
        // A lower score is a better hit; equal scores may stand side by side.
        QVERIFY(i == 0 || hits.at(i - 1).score <= hits.at(i).score);
    }

    // The first of them only.
    const Run first = tool({QStringLiteral("text-search"), m_demoIndex, QStringLiteral("лечение"), QStringLiteral("--limit"), QStringLiteral("3")});
    QCOMPARE(first.exitCode, 0);
    // The text after the third newline is an empty item that mid() drops, so this compares content
    // only; the newline count below proves that no fourth hit was printed.
    QCOMPARE(QString::fromUtf8(first.out).split(QLatin1Char('\n')).mid(0, 3), lines.mid(0, 3));
    QCOMPARE(first.out.count('\n'), 3);

    // The inner quotes belong to the query and make it a phrase, so both words are marked by one
    // pair of tags and only one document answers.
    const Run phrase = tool({QStringLiteral("text-search"), m_demoIndex, QStringLiteral("\"экспресс-диагностики дифтерии\"")});
    QCOMPARE(phrase.exitCode, 0);
    QVERIFY2(phrase.out.startsWith(QStringLiteral("187\t1\t…Метод <b>экспресс-диагностики дифтерии</b> с помощью").toUtf8()), phrase.out.constData());
    QCOMPARE(phrase.out.count('\n'), 1);

    // Built again over the same files: nothing is read.
    const Run again = tool({QStringLiteral("index"), demoCatalogue(), demoFolder(), QStringLiteral("-o"), m_demoIndex});
    QCOMPARE(again.exitCode, 0);
    QVERIFY2(again.err.contains(QStringLiteral("Прочитано документов: 0, без изменений: 40").toUtf8()), again.err.constData());
    // Either way the index is left one file, fit to be shipped.
    QVERIFY(!QFile::exists(m_demoIndex + QStringLiteral("-wal")));
    FullTextIndex shipped;
    shipped.open(m_demoIndex, FullTextIndex::Access::Shipped);
    QCOMPARE(shipped.search(FullTextQuery::parse(QStringLiteral("лечение"))).size(), hits.size());
}

// An empty second argument stands for the demo index and "no tables" for a damaged copy of it; the
// test function replaces both. Exit code 1 means a valid search without hits, 2 a failure. An
// empty told demands silence on the error stream, any other value must occur somewhere in it.
void TestFullTextTool::failuresAreToldAndCounted_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("told");
    const QString notAnIndex = fixturePath(QStringLiteral("books-edge.mdb"));
    QTest::newRow("nothing found") << QStringList{QStringLiteral("text-search"), QString(), QStringLiteral("зебра")} << 1 << QString();
    QTest::newRow("malformed query") << QStringList{QStringLiteral("text-search"), QString(), QStringLiteral("(лечение")}
                                     << 2 << QStringLiteral("folioscope-catalogue: Не закрыта скобка «(»\n");
    QTest::newRow("not an index") << QStringList{QStringLiteral("text-search"), notAnIndex, QStringLiteral("лечение")}
                                  << 2 << QStringLiteral("не является полнотекстовым индексом");
    QTest::newRow("no index") << QStringList{QStringLiteral("text-search"), m_dir.filePath(QStringLiteral("none.sqlite")), QStringLiteral("лечение")}
                              << 2 << QStringLiteral("Полнотекстового индекса");
    QTest::newRow("bad -j") << QStringList{QStringLiteral("index"), demoCatalogue(), demoFolder(), QStringLiteral("-j"), QStringLiteral("0")}
                            << 2 << QStringLiteral("-j");
    QTest::newRow("bad --limit") << QStringList{QStringLiteral("text-search"), QString(), QStringLiteral("лечение"), QStringLiteral("--limit"), QStringLiteral("0")}
                                 << 2 << QStringLiteral("--limit");
    // SQLite's own words ("no such table: documents", "unable to open
    // database file") never reach the user.
    QTest::newRow("an index without its tables") << QStringList{QStringLiteral("text-search"), QStringLiteral("no tables"), QStringLiteral("лечение")}
                                                 << 2 << QStringLiteral("нет таблиц полнотекстового индекса: он повреждён");
    // The parent of the output path is an ordinary file, so SQLite can't create the index there
    // whatever rights the user has.
    QTest::newRow("index into a folder that cannot be") << QStringList{QStringLiteral("index"), demoCatalogue(), demoFolder(), QStringLiteral("-o"), notAnIndex + QStringLiteral("/x.sqlite")}
                                                        << 2 << QStringLiteral("не открывается: его папки нет или в неё нельзя писать");
    QTest::newRow("missing folder argument") << QStringList{QStringLiteral("index"), demoCatalogue()} << 2 << QStringLiteral("Использование:");
}

void TestFullTextTool::failuresAreToldAndCounted()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, exitCode);
    QFETCH(QString, told);
    if (arguments.value(1).isEmpty())
        arguments[1] = m_demoIndex; // built by the test before
    if (arguments.value(1) == QLatin1String("no tables")) {
        arguments[1] = m_dir.filePath(QStringLiteral("no-tables.sqlite"));
        // QFile::copy refuses to overwrite, so a copy left from before has to go first.
        QFile::remove(arguments.at(1));
        QVERIFY(QFile::copy(m_demoIndex, arguments.at(1)));
        sqlite3 *db = nullptr;
        QCOMPARE(sqlite3_open(arguments.at(1).toUtf8().constData(), &db), SQLITE_OK);
        const int dropped = sqlite3_exec(db, "DROP TABLE documents", nullptr, nullptr, nullptr);
        // Closed before the result is checked, because a failing QCOMPARE returns at once, and
        // before the tool opens the same file.
        sqlite3_close(db);
        QCOMPARE(dropped, SQLITE_OK);
    }
    const Run run = tool(arguments);
    QCOMPARE(run.exitCode, exitCode);
    // Holds for every row: messages go to the error stream, leaving standard output empty for
    // scripts.
    QCOMPARE(run.out, QByteArray());
    if (told.isEmpty())
        QCOMPARE(run.err, QByteArray());
    else
        QVERIFY2(QString::fromUtf8(run.err).contains(told), run.err.constData());
}

void TestFullTextTool::killedBuildOpensAndResumes()
{
    // 200 documents of the large catalogue get files: enough for several batches.
    const QString catalogueFile = fixturePath(QStringLiteral("books-20k.mdb"));
    const QString folder = m_dir.filePath(QStringLiteral("PDF-20k"));
    QVERIFY(QDir().mkpath(folder));
    const QList<FullTextSource> all = sourcesOf(catalogueFile, folder);
    // Only the first 200 get files; the rest are needed for the count of missing files at the end.
    QVERIFY(all.size() > 200);
    // Each document is one page with its own RegNo and both words searched for below. The text has
    // "лечении" while the query is "лечение", so the counts also rely on word forms being matched.
    const auto writeGood = [&all](int i) {
        return TextPdfs::write(all.at(i).path, {QStringLiteral("Документ %1 о лечении гриппа").arg(all.at(i).regNo)});
    };
    // A file that hangs the helper holds the build up long enough to kill it.
    constexpr int hanging = 100;
    for (int i = 0; i < 200; ++i) {
        // A RegNo such as 90/6 names a file in a subfolder.
        QVERIFY(QDir().mkpath(QFileInfo(all.at(i).path).absolutePath()));
        QVERIFY(i == hanging ? TextPdfs::writeEndlessPage(all.at(i).path) : writeGood(i));
    }
    // Documents that share a file each count.
    const qsizetype withFiles = std::count_if(all.cbegin(), all.cend(), [](const FullTextSource &source) { return QFileInfo(source.path).isFile(); });
    const QString output = m_dir.filePath(QStringLiteral("killed-text.sqlite"));

    // Started directly rather than through tool(), which hands back a finished run, while this one
    // has to be watched and killed midway.
    QProcess process;
    process.setProcessEnvironment(CatalogueTool::environment(cacheFolder()));
    process.start(CatalogueTool::program(),
                  {QStringLiteral("index"), catalogueFile, folder, QStringLiteral("-o"), output, QStringLiteral("-j"), QStringLiteral("2")});
    // Batches are committed by count or by time, on a thread of their own:
    // killed once some are read and a batch is in the index.
    QByteArray seen;
    const QRegularExpression progress(QStringLiteral("Индексирование: (\\d+) из %1").arg(withFiles));
    int done = 0;
    // The second condition ends the loop if the tool stops early; the check of done after the kill
    // then fails with the end of its output.
    while (done < 70 && process.state() != QProcess::NotRunning) {
        process.waitForReadyRead(1000);
        // The output is gathered and searched as a whole, since one read may end in the middle of
        // a line or of a UTF-8 letter. The last match gives the latest progress.
        seen += process.readAllStandardError();
        QRegularExpressionMatchIterator it = progress.globalMatch(QString::fromUtf8(seen));
        while (it.hasNext())
            done = it.next().captured(1).toInt();
    }
    // Opens the index afresh on each call, so it sees what has been committed by then; an index
    // that can't be opened yet counts as empty.
    const auto stored = [&output]() -> qsizetype {
        try {
            FullTextIndex index;
            index.open(output, FullTextIndex::Access::ReadOnly);
            return index.documents().size();
        } catch (const CatalogueError &) {
            return 0; // not made yet
        }
    };
    // Progress counts documents read, not stored, so reaching 70 doesn't prove a commit. This
    // waits up to 30 seconds for the first one.
    for (QDeadlineTimer patience(30s); stored() == 0 && !patience.hasExpired();)
        QTest::qWait(50);
    process.kill();
    QVERIFY(process.waitForFinished());
    QVERIFY2(done >= 70 && done < withFiles, qPrintable(QString::fromUtf8(seen.right(500))));

    qsizetype kept = 0;
    {
        // The block closes this connection before the resumed build writes to the same file.
        FullTextIndex index;
        index.open(output, FullTextIndex::Access::ReadOnly);
        kept = index.documents().size();
        QVERIFY2(kept > 0 && kept < withFiles, qPrintable(QString::number(kept)));
        // Each stored document is also found by its text, so a batch cut off by the kill left no
        // document without its words.
        QCOMPARE(index.search(FullTextQuery::parse(QStringLiteral("лечение"))).size(), kept);
    }

    // Replaces the endless page, which would hold up the resumed build as well.
    QVERIFY(writeGood(hanging));
    const Run resumed = tool({QStringLiteral("index"), catalogueFile, folder, QStringLiteral("-o"), output});
    QCOMPARE(resumed.exitCode, 0);
    const QString report = QString::fromUtf8(resumed.err);
    // With 200 files and 64 kept, for example, the second run must read 136 and report 64
    // unchanged.
    QVERIFY2(report.contains(QStringLiteral("Прочитано документов: %1, без изменений: %2").arg(withFiles - kept).arg(kept)), qPrintable(report.right(300)));
    QVERIFY(report.contains(QStringLiteral("Нет файла (%1):").arg(all.size() - withFiles)));
    FullTextIndex index;
    index.open(output, FullTextIndex::Access::ReadOnly);
    // Both words are in each written page, so one hit per document with a file shows that the two
    // runs together lost none and stored none twice.
    QCOMPARE(index.search(FullTextQuery::parse(QStringLiteral("гриппа лечение"))).size(), withFiles);
}

void TestFullTextTool::prebuiltIndexIsUsedOnlyWhileItMatches()
{
    // A disc: the catalogue, its PDF folder and the index beside them.
    const QString disc = m_dir.filePath(QStringLiteral("disc"));
    const QString folder = disc + QStringLiteral("/PDF");
    QVERIFY(QDir().mkpath(folder));
    const QString catalogueFile = disc + QStringLiteral("/books.mdb");
    QVERIFY(QFile::copy(demoCatalogue(), catalogueFile));
    for (const QString &file : QDir(demoFolder()).entryList(QDir::Files))
        QVERIFY(QFile::copy(demoFolder() + QLatin1Char('/') + file, folder + QLatin1Char('/') + file));
    const QString prebuilt = FullTextLocation::prebuiltFile(catalogueFile);
    QCOMPARE(prebuilt, disc + QStringLiteral("/books-text.sqlite"));
    QCOMPARE(tool({QStringLiteral("index"), catalogueFile, folder}).exitCode, 0); // without -o: beside the catalogue

    // Read once and reused while the files change below, so choose() has to notice the changes on
    // the disk itself.
    const QList<FullTextSource> sources = sourcesOf(catalogueFile, folder);
    FullTextLocation::Choice choice = FullTextLocation::choose(catalogueFile, sources, folder);
    QCOMPARE(choice.file, prebuilt);
    QVERIFY(choice.prebuilt());
    FullTextIndex shipped;
    shipped.open(choice.file, choice.access);
    QVERIFY(!shipped.search(FullTextQuery::parse(QStringLiteral("лечение"))).isEmpty());
    // The file is deleted further down, which Windows refuses while it is open.
    shipped.close();

    // Copied files get new times: still the same files.
    const QString aFile = sources.first().path;
    {
        QFile file(aFile);
        // ReadWrite keeps the content, where WriteOnly alone would truncate it; setFileTime needs
        // the file open.
        QVERIFY(file.open(QIODevice::ReadWrite));
        QVERIFY(file.setFileTime(QDateTime::currentDateTime().addDays(1), QFileDevice::FileModificationTime));
    }
    QVERIFY(FullTextLocation::choose(catalogueFile, sources, folder).prebuilt());

    // A file that changed, a file gone, a document the index lacks: stale.
    const QString ownIndex = FullTextLocation::cacheFile(catalogueFile);
    // Were the two paths equal, the comparisons with ownIndex below would prove nothing.
    QVERIFY(ownIndex != prebuilt);
    {
        // Leaving the block closes the file and flushes the added line, so its new size is on the
        // disk before choose() looks.
        QFile file(aFile);
        QVERIFY(file.open(QIODevice::Append));
        file.write("\n% a later edition\n");
    }
    choice = FullTextLocation::choose(catalogueFile, sources, folder);
    QCOMPARE(choice.file, ownIndex);
    QCOMPARE(choice.access, FullTextIndex::Access::ReadWrite);
    QVERIFY(QFile::remove(aFile));
    QCOMPARE(FullTextLocation::choose(catalogueFile, sources, folder).file, ownIndex);
    // The deleted file leaves the list, and an unknown document pointing into the same folder
    // takes its place. The length stays the same, so comparing counts alone wouldn't reveal the
    // change.
    QList<FullTextSource> more = sources;
    more.removeFirst();
    more.append({999999, QStringLiteral("999"), folder + QStringLiteral("/187.pdf")});
    QCOMPARE(FullTextLocation::choose(catalogueFile, more, folder).file, ownIndex);

    // Not an index at all.
    QVERIFY(QFile::remove(prebuilt));
    // A catalogue under the index's name: the file exists but can't serve as an index, and
    // choose() must fall back instead of failing. The deleted first source is left out so that it
    // isn't the cause.
    QVERIFY(QFile::copy(catalogueFile, prebuilt));
    QCOMPARE(FullTextLocation::choose(catalogueFile, sources.mid(1), folder).file, ownIndex);
}

FOLIO_TEST_MAIN(TestFullTextTool)
#include "tst_fulltexttool.moc"
