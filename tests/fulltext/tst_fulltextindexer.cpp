/*
 * Writes small PDF files, good and hostile, builds a full-text index from them through helper
 * processes and checks both what the index stores and what a search finds. A build runs one way
 * throughout: the sources name catalogue records and their files, the plan compares them with the
 * documents already stored, the indexer works through the plan, and its summary arrives with the
 * finished signal. So files have to be on disk before the plan is made, and the test has to run
 * the event loop until that signal. The tests share one folder, one index and one helper setting,
 * made anew before each run. Other tests check the parts around a build on their own: the framing
 * of the helper's output, the terms of a page, the plan and the helper's commands.
 */
#include "PageTermsOfEngines.h"
#include "TextPdfs.h"

#include "catalogue/CatalogueConnection.h"
#include "fulltext/FullTextIndex.h"
#include "fulltext/FullTextIndexer.h"
#include "fulltext/FullTextPlan.h"
#include "fulltext/FullTextQuery.h"
#include "fulltext/StemTokenizer.h"
#include "pdfprotocol/PageTextFrames.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include "TestMain.h"

#include <sqlite3.h>

using namespace std::chrono_literals;

// Building the index from real PDF files through the helper processes:
// hostile files skipped and listed, scans named, only new and changed files
// read again, a cancelled build resumed.
class TestFullTextIndexer : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs the private slots as tests in the order of their declaration. A slot whose name
    // ends in _data is not a test itself but fills the table for the test of the same name, which
    // then runs once per row. The methods further down are not slots and so are not run as tests.
    void init();
    void framesTellCompleteOutputFromCutOne_data();
    void framesTellCompleteOutputFromCutOne();
    void framesOfSeveralDocumentsAreReadAsTheyArrive();
    void indexReadsTheWordsTheViewerFindsOnEachPage();
    void readsEveryFileAndSkipsHostileOnes_data();
    void readsEveryFileAndSkipsHostileOnes();
    void wordsBrokenAtALinesEndAreFoundWhole_data();
    void wordsBrokenAtALinesEndAreFoundWhole();
    void damagedFilesAreReadAsFarAsTheyCanBe();
    void preparedTermsAreTheTokenizersOwn();
    void readDocumentsAreCommittedWhileAFileHangs();
    void buildStartedAheadReadsEveryFile_data();
    void buildStartedAheadReadsEveryFile();
    void writerHandsPreparedTermsOver();
    void helperCommandsEndOnTheirOwn();
    void crashingHelperIsSkipped();
    void onlyNewAndChangedFilesAreReadAgain();
    void planOfALargeCatalogueKeepsItsOrder();
    void cancelledBuildResumes();
    void helperThatDoesNotStartStopsTheRun();

private:
    FullTextIndexer::Summary build(const QList<FullTextSource> &sources, int parallelism = 4);
    FullTextSource source(qint64 bookId, const QString &name) const;
    QList<qint64> found(const QString &query);
    QString path(const QString &name) const { return m_dir->filePath(QStringLiteral("PDF/") + name); }

    // Owns the folder that holds both the PDF files and the index file. QTemporaryDir deletes the
    // folder with its contents when it is replaced or destroyed, so nothing a test writes outlives
    // it.
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<FullTextIndex> m_index;
    QString m_helper; // empty: the real one
};

// Qt Test calls this slot before every test function and again before every data row. Each row
// therefore starts with no files and an empty index, and has to write and build all it needs
// itself.
void TestFullTextIndexer::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    QVERIFY(QDir(m_dir->path()).mkdir(QStringLiteral("PDF")));
    m_index = std::make_unique<FullTextIndex>();
    // The index file lies beside the PDF folder, not in it, so the folder handed to the plan holds
    // nothing but documents.
    m_index->open(m_dir->filePath(QStringLiteral("text.sqlite")), FullTextIndex::Access::ReadWrite);
    // A test that sets its own helper names a file in its own folder. Without this reset the next
    // test would try to start a helper that was deleted with that folder.
    m_helper.clear();
}

// Makes the catalogue record for a file in the PDF folder without looking at the disk, so it
// serves for absent files too. The registration number is derived from the id, which lets a test
// recognise it in a hit: source(2, "2.pdf") carries "Р-2".
FullTextSource TestFullTextIndexer::source(qint64 bookId, const QString &name) const
{
    return {bookId, QStringLiteral("Р-%1").arg(bookId), path(name)};
}

// Plans and runs one whole build against the current index and blocks until it ends. The plan is
// made from what the index holds at that moment, so a second call with the same sources continues
// from the first. If the signal does not come within a minute, a default Summary is returned and
// the caller's comparisons have to notice it.
FullTextIndexer::Summary TestFullTextIndexer::build(const QList<FullTextSource> &sources, int parallelism)
{
    FullTextIndexer indexer(*m_index);
    indexer.setParallelism(parallelism);
    // Has to stay well below the wait further down: a file whose reading never ends is given up
    // only when this limit is reached, and the build cannot finish before that.
    indexer.setTimeLimit(3s);
    if (!m_helper.isEmpty())
        indexer.setHelper(m_helper);
    // The spy has to exist before start(), as it records only what is emitted after it was
    // connected. Its wait() in turn succeeds only on a signal that arrives while it waits, so the
    // indexer must report its end from the event loop, not from within start().
    QSignalSpy finished(&indexer, &FullTextIndexer::finished);
    indexer.start(FullTextPlan::make(sources, m_dir->filePath(QStringLiteral("PDF")), m_index->documents(), FullTextPlan::Compare::SizeAndTime));
    if (!finished.wait(60000))
        return {};
    return finished.first().first().value<FullTextIndexer::Summary>();
}

// Returns the record ids of the hits in ascending order, so expected lists are written in
// ascending order and do not depend on how the search ranks. Ids are not made unique: a document
// that came back twice would make the comparison fail.
QList<qint64> TestFullTextIndexer::found(const QString &query)
{
    QList<qint64> ids;
    for (const FullTextHit &hit : m_index->search(FullTextQuery::parse(query)))
        ids.append(hit.bookId);
    std::sort(ids.begin(), ids.end());
    return ids;
}

void TestFullTextIndexer::framesTellCompleteOutputFromCutOne_data()
{
    QTest::addColumn<QByteArray>("output");
    QTest::addColumn<bool>("complete");
    // The last page's text looks like the protocol's own lines. A reader that searched for such
    // lines, instead of taking a page by its announced size, would end the document inside that
    // page. The empty page in the middle has to be kept as a page.
    const QByteArray whole = PageTextFrames::header() + PageTextFrames::page(QStringLiteral("первая\nстраница"))
        + PageTextFrames::page(QString()) + PageTextFrames::page(QStringLiteral("page 9\nend 1\n"))
        + PageTextFrames::end(3);
    QTest::newRow("whole") << whole << true;
    QTest::newRow("no pages") << PageTextFrames::header() + PageTextFrames::end(0) << true;
    QTest::newRow("empty") << QByteArray() << false;
    // lastIndexOf finds the closing frame, so all three pages are there in full and only the
    // statement that they are all is lacking.
    QTest::newRow("without the end") << whole.left(whole.lastIndexOf("end 3")) << false;
    QTest::newRow("cut inside a page") << whole.left(30) << false;
    QTest::newRow("wrong count") << PageTextFrames::header() + PageTextFrames::page(QStringLiteral("a")) + PageTextFrames::end(2) << false;
    QTest::newRow("trailing bytes") << whole + "x" << false;
    QTest::newRow("other output") << QByteArray("Segmentation fault\n") << false;
    // A refusal is well-formed output, yet it gives no pages, so read() answers it as it answers
    // output that was cut off.
    QTest::newRow("refused") << PageTextFrames::header() + PageTextFrames::refused(QStringLiteral("повреждён")) << false;
    // The size is the largest signed 64-bit number. A reader that added it to its position before
    // comparing with the bytes at hand would overflow.
    QTest::newRow("a huge frame") << PageTextFrames::header() + "page 9223372036854775807\nx\n" + PageTextFrames::end(1) << false;
}

void TestFullTextIndexer::framesTellCompleteOutputFromCutOne()
{
    QFETCH(QByteArray, output);
    QFETCH(bool, complete);
    const std::optional<QStringList> pages = PageTextFrames::read(output);
    QCOMPARE(pages.has_value(), complete);
    // Only this row's texts are compared. The pages may be dereferenced here because the check
    // before has already returned from the test if read() gave nothing.
    if (QByteArray(QTest::currentDataTag()) == "whole")
        QCOMPARE(*pages, (QStringList{QStringLiteral("первая\nстраница"), QString(), QStringLiteral("page 9\nend 1\n")}));
}

void TestFullTextIndexer::framesOfSeveralDocumentsAreReadAsTheyArrive()
{
    const QByteArray stream = PageTextFrames::header() + PageTextFrames::page(QStringLiteral("один")) + PageTextFrames::page(QString())
        + PageTextFrames::end(2) + PageTextFrames::header() + PageTextFrames::refused(QStringLiteral("защищён паролем"))
        + PageTextFrames::header() + PageTextFrames::page(QStringLiteral("два\nend 1")) + PageTextFrames::end(1);
    // Byte by byte, as a pipe may hand it over, and at once.
    for (const qsizetype step : {qsizetype(1), stream.size()}) {
        PageTextFrames::Reader reader;
        QStringList events;
        for (qsizetype at = 0; at < stream.size(); at += step) {
            reader.append(stream.mid(at, step));
            // One append can complete several events, all six of them when the stream comes in one
            // piece, so the reader is emptied until it asks for more. Stopping after the first
            // event would leave the others waiting for bytes that never come.
            for (auto event = reader.next(); event != PageTextFrames::Reader::Event::NeedMore; event = reader.next()) {
                // Has to come before the branches below, whose last one takes every remaining
                // event for a refusal.
                QVERIFY(event != PageTextFrames::Reader::Event::Malformed);
                if (event == PageTextFrames::Reader::Event::Page)
                    events.append(QStringLiteral("page:") + reader.page());
                else if (event == PageTextFrames::Reader::Event::Document)
                    events.append(QStringLiteral("document:%1").arg(reader.pageCount()));
                else
                    events.append(QStringLiteral("refused:") + reader.refusal());
            }
        }
        // An empty page is an event of its own, and a document's end follows its pages. A refusal
        // closes its document alone, with no document event after it. The counts 2 and 1 show that
        // the page count starts again with each document.
        QCOMPARE(events, (QStringList{"page:один", "page:", "document:2", "refused:защищён паролем", "page:два\nend 1", "document:1"}));
        // The stream ends exactly after a closing frame, so nothing half-read may remain; this is
        // how a caller can tell an orderly end from a helper that stopped in the middle.
        QVERIFY(reader.atDocumentBoundary());
    }
}

void TestFullTextIndexer::indexReadsTheWordsTheViewerFindsOnEachPage()
{
    // The index reads pages with poppler, the viewer's find with Qt PDF:
    // what the index finds on a page, the viewer must find there too.
    QString paragraph;
    // Forty sentences in one string without line breaks: the wrapping is left to the painter, so
    // the words fall at line ends that the test does not choose.
    for (int i = 0; i < 40; ++i)
        paragraph += QStringLiteral("Лечение хронического пиелонефрита у детей %1 раз в сутки, ").arg(i);
    // The empty page in the middle has to keep its place, or the words of the pages after it would
    // be expected on the wrong page.
    const QStringList pages{
        QStringLiteral("Ёмкость и счёт\nЁЛКА, ёж, Еж;\nсердечно-сосудистых «заболеваний»\n(ОРВИ) для врачей-\nстоматологов"),
        paragraph,
        QString(),
        QStringLiteral("Infections and therapy\n№ 12-34/5, 2,5 мг\nт.е. и т.д."),
        QStringLiteral("Последняя страница")};
    const QString file = path(QStringLiteral("words.pdf"));
    QVERIFY(TextPdfs::write(file, pages));
    const QString helper = QCoreApplication::applicationDirPath() + QStringLiteral("/folioscope-pdfhelper");
    const std::optional<PageTermsOfEngines::PageTerms> index = PageTermsOfEngines::ofIndex(helper, file);
    QVERIFY(index);
    QCOMPARE(index->size(), pages.size());
    // The comparison with the viewer further down would also pass if both readings were empty, so
    // some words are first looked for by name. Each is put through the tokenizer, because the
    // index holds stems: "емкости" has to meet "Ёмкость" on the first page, in another form and
    // without ё. A word that gave no term would yield an empty string, which no page contains.
    for (const auto &[page, word] : {std::pair(0, "емкости"), std::pair(0, "сосудистый"), std::pair(0, "стоматологи"), std::pair(1, "пиелонефрит"), std::pair(3, "infection"), std::pair(3, "12"), std::pair(4, "страницы")})
        QVERIFY2(index->at(page).contains(StemTokenizer::terms(QString::fromUtf8(word)).value(0)), word);
    QVERIFY(index->at(2).isEmpty());
    const QString lacking = PageTermsOfEngines::termsTheViewerLacks(helper, file);
    QVERIFY2(lacking.isEmpty(), qPrintable(lacking));
}

void TestFullTextIndexer::readsEveryFileAndSkipsHostileOnes_data()
{
    QTest::addColumn<int>("parallelism");
    // How many files one helper process reads before a new one takes its place.
    QTest::addColumn<int>("filesPerHelper");
    // One helper meets every hostile file among the good ones and is
    // replaced after the one that hangs; or each helper reads two files
    // and a new one goes on; three share the files.
    QTest::newRow("one helper for all") << 1 << 100;
    QTest::newRow("a new helper every two files") << 1 << 2;
    QTest::newRow("three at once") << 3 << 100;
}

void TestFullTextIndexer::readsEveryFileAndSkipsHostileOnes()
{
    QFETCH(int, parallelism);
    QFETCH(int, filesPerHelper);
    QVERIFY(TextPdfs::write(path(QStringLiteral("1.pdf")), {QStringLiteral("Лечение пиелонефрита у детей")}));
    QVERIFY(TextPdfs::write(path(QStringLiteral("2.pdf")), {QStringLiteral("Введение"), QStringLiteral("Профилактика гриппа"), QStringLiteral("Лечением занимается врач")}));
    QVERIFY(TextPdfs::writeScan(path(QStringLiteral("scan.pdf")), 2));
    QVERIFY(TextPdfs::writeLoopingPageTree(path(QStringLiteral("loop.pdf"))));
    QVERIFY(TextPdfs::writeEndlessPage(path(QStringLiteral("endless.pdf"))));
    QVERIFY(TestPdfs::writeBytes(path(QStringLiteral("locked.pdf")), TestPdfs::encryptedDocument("secret")));
    QFile garbage(path(QStringLiteral("garbage.pdf")));
    QVERIFY(garbage.open(QIODevice::WriteOnly));
    garbage.write("not a PDF at all");
    // Closing writes the buffered bytes out; the helper is another process and sees only what has
    // reached the disk.
    garbage.close();
    QVERIFY(TextPdfs::write(path(QStringLiteral("3.pdf")), {QStringLiteral("Ещё один документ о лечении")}));

    const QList<FullTextSource> sources{source(1, QStringLiteral("1.pdf")), source(2, QStringLiteral("2.pdf")),
                                        source(3, QStringLiteral("scan.pdf")), source(4, QStringLiteral("loop.pdf")),
                                        source(5, QStringLiteral("garbage.pdf")), source(6, QStringLiteral("3.pdf")),
                                        source(7, QStringLiteral("absent.pdf")), source(8, QStringLiteral("endless.pdf")),
                                        source(9, QStringLiteral("locked.pdf"))};
    // Set up here and not through build(), since this test also varies the number of files per
    // helper and watches the progress signal.
    FullTextIndexer indexer(*m_index);
    indexer.setParallelism(parallelism);
    indexer.setFilesPerHelper(filesPerHelper);
    indexer.setTimeLimit(3s);
    QSignalSpy progress(&indexer, &FullTextIndexer::progress);
    QSignalSpy finished(&indexer, &FullTextIndexer::finished);
    indexer.start(FullTextPlan::make(sources, m_dir->filePath(QStringLiteral("PDF")), m_index->documents(), FullTextPlan::Compare::SizeAndTime));
    QVERIFY(finished.wait(60000));
    const auto summary = finished.first().first().value<FullTextIndexer::Summary>();

    QCOMPARE(summary.error, QString());
    // Read counts every file that was tried, not only those that gave text: three with text, the
    // scan without any and the four that failed make eight. The ninth source has no file and is
    // told under missing instead.
    QCOMPARE(summary.read, 8);
    QCOMPARE(summary.missing, QStringList{path(QStringLiteral("absent.pdf"))});
    QCOMPARE(summary.noText, QStringList{path(QStringLiteral("scan.pdf"))});
    QCOMPARE(summary.failed.size(), 4);
    const struct
    {
        const char *file;
        QString reason;
    } failures[] = {
        {"endless.pdf", QStringLiteral("прервано")},
        {"loop.pdf", QStringLiteral("не является документом PDF или повреждён")},
        {"garbage.pdf", QStringLiteral("не является документом PDF")},
        {"locked.pdf", QStringLiteral("защищён паролем")},
    };
    // Failures are looked up by file name because their order depends on which helper ends first.
    // If a file is not among them, value(0) gives an empty string, which contains no reason, and
    // the check fails with the file's name.
    for (const auto &failure : failures) {
        const QString told = summary.failed.filter(QString::fromLatin1(failure.file)).value(0);
        QVERIFY2(told.contains(failure.reason), qPrintable(failure.file + QStringLiteral(": ") + told));
    }
    QCOMPARE(progress.last(), (QVariantList{8, 8}));
    // The total is the number of files to read, so the absent one is left out from the start, and
    // a first report comes before any file is done.
    QCOMPARE(progress.first(), (QVariantList{0, 8}));

    // The three files hold the word in three different cases ("Лечение", "Лечением", "лечении"),
    // so the match is by stem.
    QCOMPARE(found(QStringLiteral("лечение")), (QList<qint64>{1, 2, 6}));
    // Both words stand together only on the third page of the second file. The hit has to name
    // that page, counted from 1, and carry the record's registration number.
    const QList<FullTextHit> hits = m_index->search(FullTextQuery::parse(QStringLiteral("лечение врач")));
    QCOMPARE(hits.size(), 1);
    QCOMPARE(hits.first().page, 3);
    QCOMPARE(hits.first().regNo, QStringLiteral("Р-2"));

    // Files that failed or hold no text are stored with their state as well; that is what lets the
    // next plan pass over them while they are unchanged. The absent file gets no entry.
    const QHash<qint64, FullTextDocument> stored = m_index->documents();
    QCOMPARE(stored.value(3).state, FullTextDocument::State::NoText);
    QCOMPARE(stored.value(3).pages, 2);
    QCOMPARE(stored.value(4).state, FullTextDocument::State::Failed);
    QCOMPARE(stored.value(8).state, FullTextDocument::State::Failed);
    // Stored relative to the PDF folder, although the source gave the full path.
    QCOMPARE(stored.value(2).file, QStringLiteral("2.pdf"));
    QVERIFY(!stored.contains(7));
}

void TestFullTextIndexer::wordsBrokenAtALinesEndAreFoundWhole_data()
{
    // Each row is a query, the records that must be found in ascending order, and, at the same
    // position in the third list, the page of the hit in that record.
    QTest::addColumn<QString>("query");
    QTest::addColumn<QList<qint64>>("documents");
    QTest::addColumn<QList<int>>("pages"); // where each holds it
    using Ids = QList<qint64>;
    using Pages = QList<int>;
    // A word broken where a line ends is one word, its parts none.
    QTest::newRow("слежение") << QStringLiteral("слежение") << Ids{1} << Pages{2};
    // The ending stands alone at the start of a line in one file and at the start of a page in
    // another, so the row covers joining across both kinds of break.
    QTest::newRow("a part is no word") << QStringLiteral("ние") << Ids{} << Pages{};
    QTest::newRow("исполнения") << QStringLiteral("исполнение") << Ids{1} << Pages{2};
    QTest::newRow("a term the dictionary knows") << QStringLiteral("пиелонефрит") << Ids{1} << Pages{2};
    // Unlike the ending above, this part is a real word, so an index that kept the halves of
    // "пиело-" and "нефрит" beside the joined word would find it here.
    QTest::newRow("its part that is a word too") << QStringLiteral("нефрит") << Ids{} << Pages{};
    // A compound broken at its own hyphen: whole, and by its parts.
    QTest::newRow("the compound") << QStringLiteral("медико-социальная") << Ids{1} << Pages{2};
    QTest::newRow("its part") << QStringLiteral("социальная") << Ids{1} << Pages{2};
    // The quotes ask for the words next to each other. The text has "лёгочно- и" just before, a
    // hyphen inside a line, which must not be joined to what follows it.
    QTest::newRow("a word left open") << QStringLiteral("\"сердечно-сосудистые\"") << Ids{1} << Pages{2};
    // The two words stand on two lines with no hyphen between them: the line break separates them
    // as words but leaves them neighbours, so the phrase is found.
    QTest::newRow("lines unbroken") << QStringLiteral("\"помощь детям\"") << Ids{2} << Pages{1};
    // Broken at a page's end: whole on the page where it begins.
    QTest::newRow("across pages") << QStringLiteral("наблюдение") << Ids{3} << Pages{1};
    QTest::newRow("a compound across pages") << QStringLiteral("\"лечебно-профилактическая\"") << Ids{4} << Pages{1};
    QTest::newRow("its part across pages") << QStringLiteral("профилактическая") << Ids{4} << Pages{1};
    // The first page takes over the rest of its broken word, but what follows that word stays on
    // the second page and is found there. The query has е where the text has ё.
    QTest::newRow("the page after it") << QStringLiteral("\"ведется работа\"") << Ids{3, 4} << Pages{2, 2};
}

// The index and the viewer's find read a page the same way: what the index
// finds, the viewer finds on the same page.
void TestFullTextIndexer::wordsBrokenAtALinesEndAreFoundWhole()
{
    QFETCH(QString, query);
    QFETCH(QList<qint64>, documents);
    QFETCH(QList<int>, pages);
    const QString broken = path(QStringLiteral("broken.pdf"));
    QVERIFY(TextPdfs::write(broken, {QStringLiteral("Введение"), QStringLiteral("Проводится слеже-\nние за больными, исполне-\nния нет;\nострый пиело-\nнефрит и медико-\n"
                                                                                "социальная помощь, лёгочно- и сердечно-сосудистые болезни.")}));
    QVERIFY(TextPdfs::write(path(QStringLiteral("plain.pdf")), {QStringLiteral("Медицинская помощь\nдетям")}));
    QVERIFY(TextPdfs::write(path(QStringLiteral("page-end.pdf")), {QStringLiteral("Проводится наблюде-"), QStringLiteral("ние; ведётся работа.")}));
    QVERIFY(TextPdfs::write(path(QStringLiteral("compound.pdf")), {QStringLiteral("Проводится лечебно-"), QStringLiteral("профилактическая; ведётся работа.")}));
    const FullTextIndexer::Summary summary = build({source(1, QStringLiteral("broken.pdf")), source(2, QStringLiteral("plain.pdf")),
                                                    source(3, QStringLiteral("page-end.pdf")), source(4, QStringLiteral("compound.pdf"))});
    QCOMPARE(summary.read, 4);
    const QString lacking = PageTermsOfEngines::termsTheViewerLacks(QCoreApplication::applicationDirPath() + QStringLiteral("/folioscope-pdfhelper"), broken);
    QVERIFY2(lacking.isEmpty(), qPrintable(lacking));
    // Comes before the page check on purpose: once the ids agree, every hit's id is in the
    // expected list, and indexOf below cannot give -1.
    QCOMPARE(found(query), documents);
    for (const FullTextHit &hit : m_index->search(FullTextQuery::parse(query)))
        QCOMPARE(hit.page, pages.at(documents.indexOf(hit.bookId)));
}

// A page tree that counts more pages than it has, or whose first entry
// leads back to the tree: the pages that can be reached are read and found,
// as pdftotext reads them, not the whole file refused.
void TestFullTextIndexer::damagedFilesAreReadAsFarAsTheyCanBe()
{
    const QStringList pages{QStringLiteral("Введение"), QStringLiteral("Профилактика гриппа"), QStringLiteral("Лечение бронхита")};
    // Three pages give "/Count 3", which becomes "/Count 4". The number must keep its count of
    // digits so that the file's offsets stay right; if it does not, no bytes come back and writing
    // the file reports failure.
    QVERIFY(TextPdfs::writeDamaged(path(QStringLiteral("count.pdf")), pages, [](QByteArray pdf) { return TextPdfs::withPageCount(pdf, 4); }));
    QVERIFY(TextPdfs::writeDamaged(path(QStringLiteral("loop.pdf")), pages, TestPdfs::withLoopingPageTree));
    const FullTextIndexer::Summary summary = build({source(1, QStringLiteral("count.pdf")), source(2, QStringLiteral("loop.pdf"))});
    QCOMPARE(summary.failed, QStringList());
    QCOMPARE(summary.read, 2);
    // The stored page count is the one the file claims, 4, although only three pages can be read.
    // Reading short of that number does not make the document a failed one.
    QCOMPARE(m_index->documents().value(1).pages, 4);
    QCOMPARE(m_index->documents().value(1).state, FullTextDocument::State::Text);
    const QList<FullTextHit> hits = m_index->search(FullTextQuery::parse(QStringLiteral("бронхит")));
    QCOMPARE(hits.size(), 2);
    // The page number is checked only for the file with the false count, whose pages all keep
    // their places. For the looping file it is enough that the text is found.
    for (const FullTextHit &hit : hits) {
        if (hit.bookId == 1)
            QCOMPARE(hit.page, 3);
    }
    QCOMPARE(found(QStringLiteral("грипп")), (QList<qint64>{1, 2}));
}

namespace {

// Every term of every page with its place in the page, and every page's
// text, by catalogue record and page, in order.
QStringList contentsOf(const QString &file)
{
    // A connection of its own, outside the index class. The tokenizer has to be registered on it
    // before the pages table can be used, since SQLite keeps tokenizers per connection. The
    // instance form of fts5vocab lists each occurrence of a term with its offset; it is created in
    // temp, so the index file itself gains no table.
    sqlite3 *db = nullptr;
    if (sqlite3_open_v2(QFile::encodeName(file).constData(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK
        || StemTokenizer::registerOn(db) != SQLITE_OK
        || sqlite3_exec(db, "CREATE VIRTUAL TABLE temp.terms USING fts5vocab(main, pages, instance)", nullptr, nullptr, nullptr) != SQLITE_OK) {
        // SQLite may hand out a connection even when opening failed, so it is closed here too;
        // closing a null one does nothing.
        sqlite3_close(db);
        return {QStringLiteral("not opened")};
    }
    QStringList rows;
    // A page's row id holds the document id above its lowest 20 bits and the page number in them:
    // document 3, page 2 is 3 * 1048576 + 2 = 3145730, and >> 20 gives back 3, & 1048575 gives 2.
    // The join replaces the document id by the catalogue's, because two index files may number the
    // same documents differently.
    const char *queries[] = {
        "SELECT d.book_id, t.doc & 1048575, 'term', t.offset, t.term FROM temp.terms t JOIN documents d ON d.id = t.doc >> 20",
        "SELECT d.book_id, p.id & 1048575, 'text', 0, p.text FROM page_texts p JOIN documents d ON d.id = p.id >> 20",
    };
    for (const char *sql : queries) {
        sqlite3_stmt *statement = nullptr;
        sqlite3_prepare_v2(db, sql, -1, &statement, nullptr);
        while (sqlite3_step(statement) == SQLITE_ROW) {
            // SQLite's pointer is good only until the next step, so the bytes are copied into the
            // QByteArray at once.
            const auto *bytes = static_cast<const char *>(sqlite3_column_blob(statement, 4));
            QByteArray value(bytes, sqlite3_column_bytes(statement, 4));
            // The third column tells the two queries apart: page texts are stored compressed and
            // have to be unpacked, terms are taken as they are.
            if (QByteArray(reinterpret_cast<const char *>(sqlite3_column_text(statement, 2))) == "text")
                value = qUncompress(value);
            rows.append(QStringLiteral("%1/%2 %3 %4 %5").arg(sqlite3_column_int64(statement, 0)).arg(sqlite3_column_int64(statement, 1)).arg(reinterpret_cast<const char *>(sqlite3_column_text(statement, 2))).arg(sqlite3_column_int(statement, 3)).arg(QString::fromUtf8(value)));
        }
        // sqlite3_finalize returns the error of a step that failed. Its message becomes a row, so
        // a read broken off midway shows in the comparison instead of passing as a shorter list.
        if (sqlite3_finalize(statement) != SQLITE_OK)
            rows.append(QString::fromUtf8(sqlite3_errmsg(db)));
    }
    sqlite3_close(db);
    // Sorted as strings, so page 10 would come before page 2. That does not matter: both lists are
    // sorted alike and only compared with each other.
    std::sort(rows.begin(), rows.end());
    return rows;
}

} // namespace

// The build works out the pages' terms on threads beside the writer, which
// hands them to the index as they are: the index holds what the index's
// own tokenizer makes of the same pages, term for term and place for place.
void TestFullTextIndexer::preparedTermsAreTheTokenizersOwn()
{
    // Texts on which two ways of cutting words could differ: ё and capitals, numbers with signs,
    // words broken at line ends, й written as и with a combining breve, a stress mark and a soft
    // hyphen inside words, a page of punctuation only, an empty page, and a single word of 250
    // letters.
    const QList<QStringList> documents{
        {QStringLiteral("Обследованы пациентки с хроническими сиалоаденитами;\n«Ёлочные» игрушки, ёжики и ЕЖИ."),
         QStringLiteral("Пероральный приём: infections, therapy 12-34/5, 2,5 мг\nнаблюде-\nние за состоянием медико-\nсоциальной службы"),
         QString()},
        {QStringLiteral("Фыргалка бздымчатая, кварцевание палат, лучшими и хуже"),
         QStringLiteral("Написано: и\u0306од, ударе\u0301ние, распро\u00ADстранение, шли, детей, своего"),
         QStringLiteral("…;:—!? «» № §")},
        {QString(250, QChar(0x0430)) + QStringLiteral(" ТЕРАПИЯ терапевтическая, терапевтам холодно")},
    };
    QList<FullTextSource> sources;
    for (qsizetype i = 0; i < documents.size(); ++i) {
        QVERIFY(TextPdfs::write(path(QStringLiteral("%1.pdf").arg(i + 1)), documents.at(i)));
        sources.append(source(i + 1, QStringLiteral("%1.pdf").arg(i + 1)));
    }
    QCOMPARE(build(sources, 2).read, 3);

    // The same pages, as the helper reads them, stored for the tokenizer to read.
    const QString plainFile = m_dir->filePath(QStringLiteral("plain.sqlite"));
    {
        // The block ends the life of this index and its batch before contentsOf() opens the same
        // file on another connection.
        FullTextIndex plain;
        plain.open(plainFile, FullTextIndex::Access::ReadWrite);
        FullTextIndex::Batch batch(plain);
        for (const FullTextSource &document : sources) {
            QProcess helper;
            helper.start(QCoreApplication::applicationDirPath() + QStringLiteral("/folioscope-pdfhelper"), {QString::fromLatin1(PageTextFrames::batchCommand)});
            // The batch command takes file names that each end in a zero byte. Closing the channel
            // tells the helper that no more will come; otherwise it would go on waiting for names
            // and the wait below would run out.
            helper.write(QFile::encodeName(document.path) + '\0');
            helper.closeWriteChannel();
            QVERIFY(helper.waitForFinished(60000));
            const std::optional<QStringList> pages = PageTextFrames::read(helper.readAllStandardOutput());
            QVERIFY(pages);
            // The document's entry is copied from the built index, so the two files can differ
            // only in how the terms were made. Here store() gets plain page texts and the
            // tokenizer reads them itself.
            plain.store(m_index->documents().value(document.bookId), *pages);
        }
        batch.commit();
    }
    const QStringList built = contentsOf(m_index->file());
    // Two empty lists would be equal, and so would two that could not be opened. This check makes
    // sure that there are terms to compare.
    QVERIFY(built.filter(QStringLiteral(" term ")).size() > 40);
    QVERIFY(!built.filter(StemTokenizer::terms(QStringLiteral("пациентки")).value(0)).isEmpty());
    QCOMPARE(built, contentsOf(plainFile));
}

// A batch is committed once it is a couple of seconds old, even while the
// next file keeps its helper busy: a search sees it, a kill keeps it.
void TestFullTextIndexer::readDocumentsAreCommittedWhileAFileHangs()
{
    QVERIFY(TextPdfs::write(path(QStringLiteral("1.pdf")), {QStringLiteral("Профилактика ротавирусной инфекции")}));
    QVERIFY(TextPdfs::writeEndlessPage(path(QStringLiteral("endless.pdf"))));
    FullTextIndexer indexer(*m_index);
    indexer.setParallelism(1);
    // Far longer than the few seconds in which the first document must appear, so the endless page
    // is still being read at that moment. The test therefore lasts about as long as this limit.
    indexer.setTimeLimit(30s);
    QSignalSpy finished(&indexer, &FullTextIndexer::finished);
    indexer.start(FullTextPlan::make({source(1, QStringLiteral("1.pdf")), source(2, QStringLiteral("endless.pdf"))},
                                     m_dir->filePath(QStringLiteral("PDF")), m_index->documents(), FullTextPlan::Compare::SizeAndTime));
    // A second, read-only connection sees only what has been committed, so it stands for a search
    // that runs beside the build.
    FullTextIndex reader;
    reader.open(m_index->file(), FullTextIndex::Access::ReadOnly);
    QTRY_COMPARE_WITH_TIMEOUT(reader.documents().size(), 1, 4000);
    QVERIFY(indexer.isRunning()); // the helper is still on the endless page
    QVERIFY(finished.wait(60000));
    // Once the limit has ended the endless page, that file is stored as well, next to the one that
    // was read.
    QCOMPARE(reader.documents().size(), 2);
}

void TestFullTextIndexer::buildStartedAheadReadsEveryFile_data()
{
    QTest::addColumn<int>("files");
    // Fewer files than helpers started, none, and more.
    QTest::newRow("2 files, 4 helpers") << 2;
    QTest::newRow("nothing to read") << 0;
    QTest::newRow("9 files, 4 helpers") << 9;
}

// Helpers and dictionaries started while the catalogue is read take the
// files once they are known; those left without files end.
void TestFullTextIndexer::buildStartedAheadReadsEveryFile()
{
    QFETCH(int, files);
    QList<FullTextSource> sources;
    for (int i = 1; i <= files; ++i) {
        QVERIFY(TextPdfs::write(path(QStringLiteral("%1.pdf").arg(i)), {QStringLiteral("Документ %1 о вакцинации").arg(i)}));
        sources.append(source(i, QStringLiteral("%1.pdf").arg(i)));
    }
    FullTextIndexer indexer(*m_index);
    // Set before warmUp(), which already starts helpers and so has to know how many are wanted.
    indexer.setParallelism(4);
    indexer.warmUp();
    QTest::qWait(100); // the helpers wait for their files meanwhile
    QSignalSpy finished(&indexer, &FullTextIndexer::finished);
    indexer.start(FullTextPlan::make(sources, m_dir->filePath(QStringLiteral("PDF")), m_index->documents(), FullTextPlan::Compare::SizeAndTime));
    // The signal has to come even when there is nothing to read and every helper started ahead
    // stays without a file.
    QVERIFY(finished.wait(60000));
    const auto summary = finished.first().first().value<FullTextIndexer::Summary>();
    QCOMPARE(summary.error, QString());
    QCOMPARE(summary.read, files);
    QCOMPARE(found(QStringLiteral("вакцинация")).size(), files);
}

// What the writer is given as a page's terms is what it stores, not a
// reading of its own.
void TestFullTextIndexer::writerHandsPreparedTermsOver()
{
    // A single word, so that the page has a single token and its term can be exchanged below by
    // replacing one string and one size.
    FullTextIndex::PageText page = FullTextIndex::pageText(QStringLiteral("Осмотр"));
    QCOMPARE(page.terms.tokens.size(), std::size_t(1));
    page.terms.terms = StemTokenizer::terms(QStringLiteral("анамнез")).value(0).toStdString();
    // The size counts bytes of UTF-8, not letters, and a Cyrillic letter takes two of them. It has
    // to match the new string, since the token says how much of the string is its term.
    page.terms.tokens.front().termSize = static_cast<int>(page.terms.terms.size());
    FullTextDocument document;
    document.bookId = 1;
    document.file = QStringLiteral("1.pdf");
    document.pages = 1;
    FullTextIndex::Batch batch(*m_index);
    // The page's text still says "Осмотр" while its terms say "анамнез". Finding the second word
    // and not the first proves that the terms were stored as given and the text was not tokenized
    // again.
    m_index->store(document, {page});
    batch.commit();
    QCOMPARE(found(QStringLiteral("анамнез")), QList<qint64>{1});
    QCOMPARE(found(QStringLiteral("осмотр")), QList<qint64>());
}

// Each command of the helper, given a file whose page tree lists itself
// (Qt PDF's load() never returns on it), ends on its own within its step
// limit, the reason on stderr: a helper run by hand, or by a caller that
// does not watch the time, never hangs.
void TestFullTextIndexer::helperCommandsEndOnTheirOwn()
{
    const QString file = path(QStringLiteral("loop.pdf"));
    QVERIFY(TextPdfs::writeDamaged(file, {QStringLiteral("Один"), QStringLiteral("Два")}, TestPdfs::withLoopingPageTree));
    const QString helper = QCoreApplication::applicationDirPath() + QStringLiteral("/folioscope-pdfhelper");
    // The text command for the whole file and for a range of pages, then the probe with the file
    // as its argument and with "-", where it takes the names from its input.
    const QList<QStringList> commands{{QStringLiteral("text"), file}, {QStringLiteral("text"), file, QStringLiteral("0"), QStringLiteral("1")}, {QStringLiteral("probe"), file}, {QStringLiteral("probe"), QStringLiteral("-")}};
    // All at once: each takes the whole limit.
    std::vector<std::unique_ptr<QProcess>> processes;
    for (const QStringList &command : commands) {
        processes.push_back(std::make_unique<QProcess>());
        processes.back()->start(helper, command);
        if (command.last() == u"-") {
            processes.back()->write(QFile::encodeName(file) + '\0');
            processes.back()->closeWriteChannel();
        }
    }
    QElapsedTimer elapsed;
    elapsed.start();
    for (qsizetype i = 0; i < commands.size(); ++i) {
        QProcess &process = *processes.at(i);
        const QString name = commands.at(i).join(u' ');
        // The processes are waited for in turn while all of them run. Nothing may run the event
        // loop between starting and waiting: waitForFinished() returns false for a process whose
        // end has already been noticed.
        QVERIFY2(process.waitForFinished(30000), qPrintable(name));
        QCOMPARE(process.exitStatus(), QProcess::NormalExit);
        // The probe sees the loop with poppler before Qt PDF would hang on
        // it, and refuses the file at once.
        if (commands.at(i).first() == u"probe") {
            QCOMPARE(process.exitCode(), 2);
            QCOMPARE(process.readAllStandardOutput().trimmed(), QByteArray("refused damaged"));
            continue;
        }
        // The two text commands do not see the loop beforehand and run into their limit of 5 s,
        // which has an exit code of its own and a message naming the limit.
        QCOMPARE(process.exitCode(), 3);
        const QString told = QString::fromUtf8(process.readAllStandardError());
        QVERIFY2(told.contains(QStringLiteral("не закончилось за 5 с")), qPrintable(name + QStringLiteral(": ") + told));
    }
    // Run side by side, the commands need little more than one limit of 5 s; the bound leaves room
    // for a slow machine but not for a command that goes on past its limit many times over.
    QVERIFY2(elapsed.elapsed() < 20000, qPrintable(QString::number(elapsed.elapsed())));
}

void TestFullTextIndexer::crashingHelperIsSkipped()
{
    QVERIFY(TextPdfs::write(path(QStringLiteral("1.pdf")), {QStringLiteral("Лечение")}));
    QVERIFY(TextPdfs::write(path(QStringLiteral("crash.pdf")), {QStringLiteral("Лечение")}));
    QVERIFY(TextPdfs::write(path(QStringLiteral("2.pdf")), {QStringLiteral("Лечение")}));
    // A helper that reads the names it is given as the real one does (each
    // through the real one) and dies of a signal on one of them.
    m_helper = m_dir->filePath(QStringLiteral("helper.sh"));
    QFile script(m_helper);
    QVERIFY(script.open(QIODevice::WriteOnly));
    // The loop reads names up to each zero byte and passes each on, with its zero byte, to a real
    // helper started with the same arguments, whose output goes straight to the indexer. The loop
    // runs in the shell itself, so $$ is the very process that the indexer started, and its end is
    // seen as a crash and not as an exit code.
    script.write("#!/bin/bash\nwhile IFS= read -r -d '' file; do\n  case \"$file\" in *crash.pdf) kill -SEGV $$ ;; esac\n"
                 "  printf '%s\\0' \"$file\" | \""
                 + QCoreApplication::applicationDirPath().toUtf8() + "/folioscope-pdfhelper\" \"$@\"\n"
                                                                     "done\n");
    // The script has to be complete on disk and no longer open for writing before it is run, and
    // it needs the execute permission set next.
    script.close();
    script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

    // One helper for all three: the file after the crash is read by the next one.
    const auto summary = build({source(1, QStringLiteral("1.pdf")), source(2, QStringLiteral("crash.pdf")), source(3, QStringLiteral("2.pdf"))}, 1);
    // The file that crashed the helper counts as read, since it was tried; only the list of
    // failures and the search tell it apart.
    QCOMPARE(summary.read, 3);
    QCOMPARE(summary.failed.size(), 1);
    QVERIFY2(summary.failed.first().contains(QStringLiteral("crash.pdf: программа чтения PDF аварийно завершилась")), qPrintable(summary.failed.first()));
    QCOMPARE(found(QStringLiteral("лечение")), (QList<qint64>{1, 3}));
}

// A catalogue of thousands of documents is looked up on several threads:
// the plan is the same as one thread's, in the catalogue's order.
void TestFullTextIndexer::planOfALargeCatalogueKeepsItsOrder()
{
    QList<FullTextSource> sources;
    QStringList missing;
    QStringList present;
    // Sizes run from 1 to 5 bytes and follow from the id: record 3 has a file of 4 bytes, record
    // 9000 one of 1 byte. A size that was put to the wrong document by a thread would so come to
    // light.
    const auto sizeOf = [](qint64 id) { return id % 5 + 1; };
    for (int i = 1; i <= 9000; ++i) {
        const QString name = QStringLiteral("%1.pdf").arg(i);
        sources.append(source(i, name));
        // Every third file exists, 3000 of them, and the other 6000 are missing. Both lists are
        // filled in the catalogue's order, which the plan has to reproduce.
        if (i % 3 == 0) {
            QFile file(path(name));
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(QByteArray(sizeOf(i), 'x'));
            present.append(path(name));
        } else {
            missing.append(path(name));
        }
    }
    // One of them indexed already, as it is.
    FullTextDocument stored;
    // The entry a build would have stored for this file: its path relative to the folder, its size
    // and its time in milliseconds. The time is read from the disk after the file was closed.
    stored.bookId = 3;
    stored.regNo = source(3, QString()).regNo;
    stored.file = QStringLiteral("3.pdf");
    stored.size = sizeOf(3);
    stored.modified = QFileInfo(path(stored.file)).lastModified().toMSecsSinceEpoch();
    const FullTextPlan plan = FullTextPlan::make(sources, m_dir->filePath(QStringLiteral("PDF")), {{stored.bookId, stored}}, FullTextPlan::Compare::SizeAndTime);
    QCOMPARE(plan.missing, missing);
    QCOMPARE(plan.unchanged, 1);
    // The first file present is that of record 3, which counts as unchanged, so 2999 files remain
    // to be read.
    present.removeFirst();
    QStringList read;
    for (const FullTextPlan::Work &work : plan.toRead) {
        read.append(work.path);
        QCOMPARE(work.document.file, QFileInfo(work.path).fileName());
        QCOMPARE(work.document.size, sizeOf(work.document.bookId));
    }
    QCOMPARE(read, present);
    // The only stored document is still in the catalogue and on disk. Missing files were never
    // stored, so there is nothing to remove for them.
    QVERIFY(plan.toRemove.isEmpty());
}

void TestFullTextIndexer::onlyNewAndChangedFilesAreReadAgain()
{
    for (int i = 1; i <= 3; ++i)
        QVERIFY(TextPdfs::write(path(QStringLiteral("%1.pdf").arg(i)), {QStringLiteral("Документ номер %1 о гриппе").arg(i)}));
    QVERIFY(TextPdfs::writeEndlessPage(path(QStringLiteral("endless.pdf"))));
    QList<FullTextSource> sources{source(1, QStringLiteral("1.pdf")), source(2, QStringLiteral("2.pdf")),
                                  source(3, QStringLiteral("3.pdf")), source(4, QStringLiteral("endless.pdf"))};
    QCOMPARE(build(sources).read, 4);

    // Nothing changed: nothing is read, not even the file that hung.
    const FullTextPlan same = FullTextPlan::make(sources, m_dir->filePath(QStringLiteral("PDF")), m_index->documents(), FullTextPlan::Compare::SizeAndTime);
    QVERIFY(same.isUpToDate());
    // The endless file counts among the unchanged: its failure was stored with the file's size and
    // time, and it is tried again only when these change.
    QCOMPARE(same.unchanged, 4);

    // A file rewritten (new text, new time), one new, one gone from the
    // catalogue, one gone from the folder.
    QVERIFY(TextPdfs::write(path(QStringLiteral("2.pdf")), {QStringLiteral("Новая редакция о кори")}));
    {
        QFile rewritten(path(QStringLiteral("2.pdf")));
        // ReadWrite keeps the new contents; WriteOnly would empty the file. The time is then set
        // ahead, so that the change shows even if both versions were written within the same tick
        // of the clock.
        QVERIFY(rewritten.open(QIODevice::ReadWrite));
        QVERIFY(rewritten.setFileTime(QDateTime::currentDateTime().addSecs(5), QFileDevice::FileModificationTime));
    }
    QVERIFY(TextPdfs::write(path(QStringLiteral("5.pdf")), {QStringLiteral("Пятый документ о кори")}));
    QVERIFY(QFile::remove(path(QStringLiteral("3.pdf"))));
    // Record 1 leaves the catalogue while its file stays in the folder; record 3 stays in the
    // catalogue while its file is gone. Both have to leave the index.
    sources.removeAt(0);
    sources.append(source(5, QStringLiteral("5.pdf")));
    const FullTextPlan changed = FullTextPlan::make(sources, m_dir->filePath(QStringLiteral("PDF")), m_index->documents(), FullTextPlan::Compare::SizeAndTime);
    QCOMPARE(changed.toRead.size(), 2);
    QCOMPARE(changed.unchanged, 1); // the hanging file, still as it was
    QCOMPARE(changed.missing, QStringList{path(QStringLiteral("3.pdf"))});

    const auto summary = build(sources);
    QCOMPARE(summary.read, 2);
    // Removed are record 1, no longer in the catalogue, and record 3, whose file is gone. With
    // records 2 and 5 read and 4 unchanged, three documents remain.
    QCOMPARE(summary.removed, 2);
    QCOMPARE(summary.unchanged, 1);
    QCOMPARE(found(QStringLiteral("грипп")), QList<qint64>{});
    QCOMPARE(found(QStringLiteral("корь")), (QList<qint64>{2, 5}));
    QCOMPARE(m_index->documents().keys().size(), 3);
    // The build's end made the lists of the common terms anew, of every document stored.
    sqlite3 *db = nullptr;
    QCOMPARE(sqlite3_open_v2(m_index->file().toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    sqlite3_stmt *statement = nullptr;
    QCOMPARE(sqlite3_prepare_v2(db, "SELECT covered = (SELECT max(id) FROM documents) FROM top_documents_state", -1, &statement, nullptr), SQLITE_OK);
    // The result is kept in variables and both handles are released before the check, because a
    // failing QVERIFY returns from the test at once. The column is read only if there is a row.
    const bool stepped = sqlite3_step(statement) == SQLITE_ROW;
    const bool covered = stepped && sqlite3_column_int(statement, 0) == 1;
    sqlite3_finalize(statement);
    sqlite3_close(db);
    QVERIFY(covered);
}

void TestFullTextIndexer::cancelledBuildResumes()
{
    QList<FullTextSource> sources;
    for (int i = 1; i <= 40; ++i) {
        QVERIFY(TextPdfs::write(path(QStringLiteral("%1.pdf").arg(i)), {QStringLiteral("Текст документа %1 о лечении").arg(i)}));
        sources.append(source(i, QStringLiteral("%1.pdf").arg(i)));
    }
    FullTextIndexer indexer(*m_index);
    indexer.setParallelism(2);
    QSignalSpy finished(&indexer, &FullTextIndexer::finished);
    // Cancels from within the progress signal, at the moment the tenth file is reported. The
    // lambda takes only the first of the signal's two numbers, the files done.
    connect(&indexer, &FullTextIndexer::progress, &indexer, [&indexer](int done) {
        if (done == 10)
            indexer.cancel();
    });
    indexer.start(FullTextPlan::make(sources, m_dir->filePath(QStringLiteral("PDF")), m_index->documents(), FullTextPlan::Compare::SizeAndTime));
    QVERIFY(finished.wait(60000));
    const auto cancelled = finished.first().first().value<FullTextIndexer::Summary>();
    QVERIFY(cancelled.cancelled);
    // Exactly ten, although two helpers work at once: a file that another helper still has in hand
    // at the cancel is neither counted nor stored.
    QCOMPARE(cancelled.read, 10); // what was read before the cancel is kept
    QCOMPARE(m_index->documents().size(), 10);

    // Nothing about the cancelled run has to be remembered: the new plan finds the ten stored
    // documents unchanged and leaves the other thirty to read.
    const auto resumed = build(sources);
    QVERIFY(!resumed.cancelled);
    QCOMPARE(resumed.unchanged, 10);
    QCOMPARE(resumed.read, 30);
    QCOMPARE(found(QStringLiteral("лечение")).size(), 40);
}

void TestFullTextIndexer::helperThatDoesNotStartStopsTheRun()
{
    QVERIFY(TextPdfs::write(path(QStringLiteral("1.pdf")), {QStringLiteral("Лечение")}));
    m_helper = m_dir->filePath(QStringLiteral("no-such-helper"));
    const auto summary = build({source(1, QStringLiteral("1.pdf"))});
    // A helper that cannot be started is an error of the whole run, not of a file. Were the file
    // stored as failed, the next plan would take it for unchanged and pass over it.
    QVERIFY2(summary.error.contains(QStringLiteral("Не удалось запустить")), qPrintable(summary.error));
    QCOMPARE(summary.read, 0);
    QVERIFY(m_index->documents().isEmpty()); // to be read once the helper is there
}

// The class with Q_OBJECT is declared in a source file, so the code that moc makes for it has to
// be included here at the end, after the class.
FOLIO_TEST_MAIN(TestFullTextIndexer)
#include "tst_fulltextindexer.moc"
