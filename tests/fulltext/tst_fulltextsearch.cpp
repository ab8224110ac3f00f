/*
 * Fills a SQLite index in a temporary directory with short fixture pages, runs parsed queries
 * against it and compares the book ids, pages, snippets and marked words that come back.
 * `initTestCase` stores the fixture in one batch, and the table-driven search cases read that
 * shared index through `found`, which turns a query text into a sorted list of ids. Tests that
 * need pages of their own, such as those of ranking, cancelling and snippets, build a second index
 * in their own directory. Qt Test runs the slots in the order they are declared, and this order
 * matters: replacing and removing document 7 has to come after the cases that expect the whole
 * fixture.
 */
#include "catalogue/CatalogueError.h"
#include "fulltext/FullTextIndex.h"
#include "fulltext/FullTextQuery.h"
#include "pdfprotocol/LineEndHyphens.h"
#include "fulltext/StemTokenizer.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>
#include "TestMain.h"

#include <sqlite3.h>

// The search engine on a small fixture index: Russian word forms by stem,
// ё and е, phrases, prefixes, the operators in both languages, and queries
// that cannot run.
class TestFullTextSearch : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls this slot by its name, once, before the first test. A failed check in it keeps
    // the tests from running at all, so they need not ask whether the index was filled.
    void initTestCase();
    void wordFormsShareOneTerm();
    // A slot ending in `_data` is no test: Qt Test runs it first to build a table, then calls the
    // slot of the same name without the ending once for each row.
    void wordsBrokenAtALinesEnd_data();
    void wordsBrokenAtALinesEnd();
    void finds_data();
    void finds();
    void firstHitPageAndSnippet();
    void foundWordsAreThoseOfTheWholePage();
    void snippetBeginsNearTheWordsFound();
    void foundWordsKeepTheirPlaceAfterAnyWord_data();
    void foundWordsKeepTheirPlaceAfterAnyWord();
    void moreHitsRankFirst();
    void cancelledSearchStops();
    void prefixFindsTheTermsOfTheIndexAsItIsNow();
    void malformedQueryIsToldInRussian_data();
    void malformedQueryIsToldInRussian();
    void queryTextNeverActsAsSyntax_data();
    void queryTextNeverActsAsSyntax();
    // Has to stay below `finds` and `queryTextNeverActsAsSyntax`: it takes document 7 out of the
    // shared index, while those expect to find it and count the documents against the fixture.
    void storingAgainReplacesTheDocument();
    void foreignFileIsLeftAlone();

private:
    // The ids of the documents found, in ascending order, or a single -1 where the query does not
    // parse. No fixture id is negative, so a query that failed cannot pass for one that found
    // nothing.
    QList<qint64> found(const QString &query);

    // Declared before the index, and so destroyed after it: the index object is gone by the time
    // the directory is removed with its files.
    QTemporaryDir m_dir;
    // One index for all the fixture cases. Whatever a test stores or removes here is seen by the
    // tests after it.
    FullTextIndex m_index;
};

namespace {

// A document as the cases see it: an id to expect in results, and the text to find it by.
struct FixtureDocument
{
    // Also the source of the other names: document 4 is stored as `R-4` with the file `4.pdf`, and
    // `firstHitPageAndSnippet` checks the former.
    qint64 bookId;
    // The place in the list gives the page number, counted from 1: the third text of document 4 is
    // reported as page 3. An operator that works by page or by document shows its difference only
    // in documents of several pages.
    QStringList pages;
};

// Each document holds one form of the words that the cases look for.
const QList<FixtureDocument> fixture = {
    {1, {QStringLiteral("Методические рекомендации по лечению острого пиелонефрита у детей.")}},
    {2, {QStringLiteral("Вопросы лечения хронического пиелонефрита."), QStringLiteral("Лечении взрослых посвящена глава.")}},
    {3, {QStringLiteral("Течение болезни и её исход."), QStringLiteral("Пиелонефрит острый, течение у взрослых.")}},
    {4, {QStringLiteral("Первая страница без ключевых слов."), QStringLiteral("Вторая тоже."), QStringLiteral("Наблюдение за ЛЕЧЕНИЕМ антибиотиками. Счёт колоний.")}},
    {5, {QStringLiteral("Ёлочные игрушки и профилактика травм у детей; лече\u0301ние ожогов.")}},
    {6, {QStringLiteral("Treatment of urinary infections in children: antibiotics and the diet.")}},
    {7, {QStringLiteral("Учение о клетке. Счет форменных элементов крови. COVID-19 и грипп.")}},
    // An exclusion's word on another page of the document, or on the same.
    {8, {QStringLiteral("Сигнал принят."), QStringLiteral("Сокет закрыт.")}},
    {9, {QStringLiteral("Сигнал передан.")}},
    {10, {QStringLiteral("Сигнал и сокет на одной странице.")}},
    // Forms that Snowball stems apart from the others of their word.
    {11, {QStringLiteral("Обучение медицинского персонала; объём работы.")}},
    {12, {QStringLiteral("Работа с персоналом по каналам связи.")}},
    {13, {QStringLiteral("Управление сигналом процессу; объемы.")}},
    // Forms that the dictionary reads apart from their word, and words
    // that Snowball stems alike.
    {14, {QStringLiteral("Прибор включён в сеть.")}},
    {15, {QStringLiteral("Включив прибор, проверьте его.")}},
    {16, {QStringLiteral("Очаг ближе к центру.")}},
    {17, {QStringLiteral("Истинность результата.")}},
    {18, {QStringLiteral("Истинный диагноз ставят быстро.")}},
    {19, {QStringLiteral("Меры осуществлены.")}},
    {20, {QStringLiteral("Задача хитра.")}},
    {21, {QStringLiteral("Культура погибла.")}},
    {22, {QStringLiteral("Ковра не было, огня тоже.")}},
    {23, {QStringLiteral("Сокращённую форму приняли.")}},
    {24, {QStringLiteral("О нём забыли.")}},
    {25, {QStringLiteral("Она перешла дорогу.")}},
    {26, {QStringLiteral("Звено цепи. Ветер стих.")}},
    // Forms that the dictionary lists alone or lacks.
    {27, {QStringLiteral("Бригада поднимет груз, если удается. Зачем?")}},
    {28, {QStringLiteral("Груз подняли. Съеденного не вернуть.")}},
    {29, {QStringLiteral("Инфекция распространяема; много слёз и вёдер.")}},
    {30, {QStringLiteral("Путь к далёким звёздам мимо деревень и свадеб; наихудший вариант. Своих денег не хватило на двое суток.")}},
    {31, {QStringLiteral("Волны сотрут след. Статья судьи. Мысленный образ крайне важен.")}},
    {32, {QStringLiteral("Пыль стёрли; друг ошибся и пошёл берегом. Лёгкое дыханье. Труд достоин похвалы.")}},
    // A participle in a phrase, and its verb beside the same noun.
    {33, {QStringLiteral("В следующих примерах показан расчёт.")}},
    {34, {QStringLiteral("Легко следовать примеру.")}},
};

} // namespace

// Stores every fixture document in a single batch and commits it once at the end, so that the
// searches of later tests find the index complete.
void TestFullTextSearch::initTestCase()
{
    // A failed check returns from the slot at once, before an index is opened on a path in a
    // directory that does not exist.
    QVERIFY(m_dir.isValid());
    m_index.open(m_dir.filePath(QStringLiteral("index.sqlite")), FullTextIndex::Access::ReadWrite);
    FullTextIndex::Batch batch(m_index);
    for (const FixtureDocument &document : fixture) {
        // A fresh record for each document, so that no field is carried over from the one before.
        FullTextDocument record;
        record.bookId = document.bookId;
        record.regNo = QStringLiteral("R-%1").arg(document.bookId);
        record.file = QStringLiteral("%1.pdf").arg(document.bookId);
        // The list's size is a `qsizetype`, hence the cast. The count is read back through
        // `documents()` when document 7 is stored again.
        record.pages = static_cast<int>(document.pages.size());
        m_index.store(record, document.pages);
    }
    batch.commit();
}

// Parses the text, searches the shared index and gives up the order of rank for that of the ids.
// Tests where the rank matters call `search` themselves.
QList<qint64> TestFullTextSearch::found(const QString &text)
{
    const FullTextQuery query = FullTextQuery::parse(text);
    if (!query.isValid()) {
        // The parser's message goes to the test log, since the -1 returned says nothing of the
        // reason.
        qWarning("%s: %s", qPrintable(text), qPrintable(query.error()));
        return {-1};
    }
    QList<qint64> ids;
    for (const FullTextHit &hit : m_index.search(query))
        ids.append(hit.bookId);
    // Hits come ranked, and the expected lists are written in ascending order. Without sorting, a
    // change in the weighing of words would break cases that ask only which documents are found.
    std::sort(ids.begin(), ids.end());
    return ids;
}

// Checks the tokenizer alone, without an index: forms of a word have to give equal terms, whatever
// their case, punctuation or spelling with ё.
void TestFullTextSearch::wordFormsShareOneTerm()
{
    // Six words, with a comma, a semicolon, a dash and an exclamation mark between them. A size of
    // 6 shows that the marks give no terms of their own and that each of these words gives one.
    const QStringList terms = StemTokenizer::terms(QStringLiteral("Лечение, лечения; ЛЕЧЕНИИ — лечением! Ёлки елка"));
    QCOMPARE(terms.size(), 6);
    // Places 0 to 3 are the four forms of лечение, places 4 and 5 those of ёлка. Only equality is
    // checked, not the stem itself, so the test does not depend on where a word is cut.
    for (int i = 0; i < 4; ++i)
        QCOMPARE(terms.at(i), terms.at(0));
    QCOMPARE(terms.at(4), terms.at(5)); // ёлки and елка: ё is е
    // Equal terms could also both be written with ё (U+0451). This settles the direction: the
    // stored term has е.
    QVERIFY(!terms.at(4).contains(QChar(0x0451)));

    // A word with a soft hyphen is one word; a hyphen inside a line parts
    // two (a word broken at a line's end is joined before it is stored).
    QCOMPARE(StemTokenizer::terms(QStringLiteral("лече\u00ADния")), StemTokenizer::terms(QStringLiteral("лечения")));
    // The counterpart of the soft hyphen above: a visible hyphen parts the word, which is why a
    // hyphen left by a line's end has to be dealt with before the text gets here.
    QCOMPARE(StemTokenizer::terms(QStringLiteral("медико-социальный")).size(), 2);
}

// Rows of two kinds: breaks that have to be closed, and hyphens that look like breaks but have to
// stay. In the second kind `joined` repeats `text` and `parts` is empty.
void TestFullTextSearch::wordsBrokenAtALinesEnd_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("joined");    // each break closed without its hyphen
    // A flat list, two entries for each break: a page with two breaks has four, such as исполне,
    // ния, медико, социальный.
    QTest::addColumn<QStringList>("parts"); // before and after each break
    QTest::newRow("poppler's line end") << QStringLiteral("лече-\nния") << QStringLiteral("лечения") << QStringList{"лече", "ния"};
    // Here the line's end has become a blank, so the hyphen and one space are all there is to know
    // the break by.
    QTest::newRow("Qt PDF's line end") << QStringLiteral("Проводится слеже- ние за") << QStringLiteral("Проводится слежение за") << QStringList{"слеже", "ние"};
    // U+FFFE stands in the place of the hyphen with nothing after it. Both breaks are closed here,
    // since the test first joins without asking whether a word is a compound; hence
    // медикосоциальный.
    QTest::newRow("Qt PDF's hyphen ending a line") << QStringLiteral("слеже\uFFFEние и медико\uFFFEсоциальный") << QStringLiteral("слежение и медикосоциальный")
                                                   << QStringList{"слеже", "ние", "медико", "социальный"};
    QTest::newRow("blanks around the line end") << QStringLiteral("лече- \r\n  ния") << QStringLiteral("лечения") << QStringList{"лече", "ния"};
    QTest::newRow("two on a page") << QStringLiteral("исполне-\nния и медико-\nсоциальный") << QStringLiteral("исполнения и медикосоциальный")
                                   << QStringList{"исполне", "ния", "медико", "социальный"};
    QTest::newRow("U+2010") << QStringLiteral("лече\u2010\nния") << QStringLiteral("лечения") << QStringList{"лече", "ния"};
    QTest::newRow("a hyphen inside a line") << QStringLiteral("медико-социальный") << QStringLiteral("медико-социальный") << QStringList{};
    // The next line starts with a capital, so Опыт is taken as a word of its own and the hyphen
    // and the newline both stay.
    QTest::newRow("a capital after") << QStringLiteral("лечение-\nОпыт") << QStringLiteral("лечение-\nОпыт") << QStringList{};
    QTest::newRow("a dash, not a hyphen") << QStringLiteral("лечение -\nопыт") << QStringLiteral("лечение -\nопыт") << QStringList{};
    // Two newlines instead of one: the blank line between them is enough to keep the parts asleep
    // as separate words.
    QTest::newRow("a paragraph ends there") << QStringLiteral("лечение-\n\nопыт") << QStringLiteral("лечение-\n\nопыт") << QStringList{};
    QTest::newRow("a digit after") << QStringLiteral("COVID-\n19") << QStringLiteral("COVID-\n19") << QStringList{};
    // The same shape as "слеже- ние" above, a hyphen and a blank before a small letter, yet the
    // word after it is the conjunction и. Joined, it would give the false word лёгочнои.
    QTest::newRow("a word left open for the next") << QStringLiteral("лёгочно- и сердечно-сосудистый") << QStringLiteral("лёгочно- и сердечно-сосудистый") << QStringList{};
    // A hyphen with no character after it: the search for a second half has to stop at the end of
    // the text and report no break.
    QTest::newRow("the text's end") << QStringLiteral("лечение-") << QStringLiteral("лечение-") << QStringList{};
}

// Runs a text through both steps, finding the breaks and joining them, once with all the hyphens
// dropped and once with all of them kept.
void TestFullTextSearch::wordsBrokenAtALinesEnd()
{
    QFETCH(QString, text);
    QFETCH(QString, joined);
    QFETCH(QStringList, parts);
    // The same list of breaks serves both joins below, so what differs between the results comes
    // from the callback alone.
    const QList<LineEndHyphens::Break> breaks = LineEndHyphens::find(text);
    QStringList found;
    for (const LineEndHyphens::Break &item : breaks)
        found << item.before << item.after;
    QCOMPARE(found, parts);
    // The callback is asked about a break and answers whether its hyphen stays. Always false gives
    // the text with each break closed up.
    const LineEndHyphens::Joined without = LineEndHyphens::join(text, breaks, [](const LineEndHyphens::Break &) { return false; });
    QCOMPARE(without.text, joined);
    // Each character of the result from where it stood.
    QCOMPARE(without.source.size(), without.text.size());
    // `source` maps a place in the joined text back to the original. In "лече-\nния" the hyphen
    // and the newline stand at 4 and 5, so the н at place 4 of лечения has to point to 6. A map
    // off by one would show here as a different character.
    for (qsizetype at = 0; at < without.text.size(); ++at)
        QCOMPARE(text.at(without.source.at(at)), without.text.at(at));
    // With its hyphen kept, a compound is one run of letters and hyphens.
    const LineEndHyphens::Joined with = LineEndHyphens::join(text, breaks, [](const LineEndHyphens::Break &) { return true; });
    // The parts have to meet at a plain `-` even where the text had U+2010 or U+FFFE, and with no
    // blank or newline left between them. Rows without breaks skip this loop.
    for (const LineEndHyphens::Break &item : breaks)
        QVERIFY2(with.text.contains(item.before + QLatin1Char('-') + item.after), qPrintable(with.text));
}

// Each row is a query and the ids it has to find, ascending. An empty list means that the query is
// valid and finds nothing, which often matters as much as a hit: it keeps two similar words apart.
void TestFullTextSearch::finds_data()
{
    QTest::addColumn<QString>("query");
    QTest::addColumn<QList<qint64>>("documents");
    using Ids = QList<qint64>;
    // Word forms by stem, in any letter case.
    QTest::newRow("лечение: every form") << QStringLiteral("лечение") << Ids{1, 2, 4, 5};
    // The four documents hold different forms: лечению in 1, лечения and Лечении in 2, ЛЕЧЕНИЕМ in
    // 4, and лечение with a stress mark inside in 5.
    QTest::newRow("лечения") << QStringLiteral("лечения") << Ids{1, 2, 4, 5};
    QTest::newRow("capitals") << QStringLiteral("ЛЕЧЕНИЕМ") << Ids{1, 2, 4, 5};
    // One letter away from лечение, and document 3 has it on both pages. Neither word may bring in
    // the other's documents.
    QTest::newRow("течение is another word") << QStringLiteral("течение") << Ids{3};
    QTest::newRow("учение is another word") << QStringLiteral("учение") << Ids{7};
    QTest::newRow("пиелонефриты") << QStringLiteral("пиелонефриты") << Ids{1, 2, 3};
    QTest::newRow("пиелонефрит: a noun in -ит keeps it") << QStringLiteral("пиелонефрит") << Ids{1, 2, 3};
    QTest::newRow("детям") << QStringLiteral("детям") << Ids{1, 5};
    QTest::newRow("no such word") << QStringLiteral("гастрит") << Ids{};
    // Both words are in the other number than on the page, which has "Treatment" and "infections",
    // so each has to be reduced to its stem to match.
    QTest::newRow("English stems") << QStringLiteral("infection treatments") << Ids{6};
    // ё and е alike, both ways; a stress mark is no letter.
    QTest::newRow("счет finds счёт") << QStringLiteral("счет") << Ids{4, 7};
    QTest::newRow("счёт finds счет") << QStringLiteral("счёт") << Ids{4, 7};
    QTest::newRow("елочные finds Ёлочные") << QStringLiteral("елочные") << Ids{5};
    QTest::newRow("ЁЛОЧНЫЕ") << QStringLiteral("ЁЛОЧНЫЕ") << Ids{5};
    // Phrases keep the order and adjacency of the words, by stem.
    QTest::newRow("phrase") << QStringLiteral("\"острый пиелонефрит\"") << Ids{1};
    QTest::newRow("phrase in «»") << QStringLiteral("«лечение острого пиелонефрита»") << Ids{1};
    // Documents 1 and 2 hold both words, but with лечение first, so a search that ignored order
    // would find them.
    QTest::newRow("phrase in the wrong order") << QStringLiteral("\"пиелонефрит лечение\"") << Ids{};
    // The same two words without quotes: document 3 has them as "Пиелонефрит острый" and document
    // 1 the other way round, and both count.
    QTest::newRow("words anywhere on the page") << QStringLiteral("пиелонефрит острый") << Ids{1, 3};
    QTest::newRow("word with a hyphen is a phrase") << QStringLiteral("covid-19") << Ids{7};
    // Prefixes.
    QTest::newRow("prefix") << QStringLiteral("пиелонеф*") << Ids{1, 2, 3};
    QTest::newRow("prefix longer than the stem") << QStringLiteral("лечени*") << Ids{1, 2, 4, 5};
    // Document 4 has the Russian антибиотиками, which a Latin prefix does not reach.
    QTest::newRow("prefix of Latin") << QStringLiteral("antibio*") << Ids{6};
    // The star after the closing quote belongs to the last word of the phrase: хронического is
    // matched as a word, and пиел as the beginning of the one next to it.
    QTest::newRow("prefix phrase") << QStringLiteral("\"хронического пиел\"*") << Ids{2};
    // Operators, in Russian and in English; a page must hold all the words.
    QTest::newRow("И") << QStringLiteral("лечение И детей") << Ids{1, 5};
    QTest::newRow("AND") << QStringLiteral("лечение AND детей") << Ids{1, 5};
    QTest::newRow("ИЛИ") << QStringLiteral("ожогов ИЛИ антибиотиками") << Ids{4, 5};
    QTest::newRow("OR") << QStringLiteral("ожогов OR антибиотиками") << Ids{4, 5};
    // Of documents 1, 2 and 3, which hold пиелонефрит, the first also has детей and drops out.
    QTest::newRow("НЕ") << QStringLiteral("пиелонефрит НЕ детей") << Ids{2, 3};
    QTest::newRow("NOT") << QStringLiteral("пиелонефрит NOT детей") << Ids{2, 3};
    // The parentheses give 4 and 5, and the exclusion then takes away 4, whose third page has
    // "Счёт колоний".
    QTest::newRow("parentheses") << QStringLiteral("(ожогов ИЛИ антибиотиками) НЕ счёт") << Ids{5};
    // И first gives document 5 for лечение И ожогов, and ИЛИ adds 7 for учение. Read from left to
    // right, the query would demand ожогов of both and find 5 alone.
    QTest::newRow("И binds before ИЛИ") << QStringLiteral("учение ИЛИ лечение И ожогов") << Ids{5, 7};
    // Only capitals make an operator. The small и is sought like the other words, and document 3
    // has it in "болезни и её исход".
    QTest::newRow("lower-case и is a word") << QStringLiteral("болезни и исход") << Ids{3};
    QTest::newRow("a dash is no word") << QStringLiteral("течение — исход") << Ids{3};
    // An exclusion leaves out the documents that hold it on any page.
    // Every form of a word finds the same documents, in a phrase too.
    QTest::newRow("персонал") << QStringLiteral("персонал") << Ids{11, 12};
    QTest::newRow("персоналом") << QStringLiteral("персоналом") << Ids{11, 12};
    QTest::newRow("персона is another word") << QStringLiteral("персона") << Ids{};
    QTest::newRow("сигнал") << QStringLiteral("сигнал") << Ids{8, 9, 10, 13};
    QTest::newRow("сигналом") << QStringLiteral("сигналом") << Ids{8, 9, 10, 13};
    // The page of document 13 has "сигналом процессу": a phrase compares the words by their common
    // term, not by the form typed.
    QTest::newRow("phrase of other forms") << QStringLiteral("\"сигнал процесс\"") << Ids{13};
    QTest::newRow("канал") << QStringLiteral("канал") << Ids{12};
    QTest::newRow("объёмы") << QStringLiteral("объёмы") << Ids{11, 13};
    QTest::newRow("prefix of a stem") << QStringLiteral("персонал*") << Ids{11, 12};
    // Document 14 has the participle включён and 15 the gerund Включив. The infinitive, the gerund
    // and another participle in these three rows have to lead to the same two documents.
    QTest::newRow("participle of its verb") << QStringLiteral("включить") << Ids{14, 15};
    QTest::newRow("gerund of its verb") << QStringLiteral("включив") << Ids{14, 15};
    QTest::newRow("participle, another form") << QStringLiteral("включённых") << Ids{14, 15};
    QTest::newRow("comparative of its adjective") << QStringLiteral("близкий") << Ids{16};
    QTest::newRow("short form the dictionary lists alone") << QStringLiteral("хитрее") << Ids{20};
    QTest::newRow("past tense without its infinitive") << QStringLiteral("погибнуть") << Ids{21};
    QTest::newRow("participle with ё typed as е") << QStringLiteral("осуществленные") << Ids{19};
    // Истинность and истинный stem alike but are two words, in documents 17 and 18. This row and
    // the next check that neither finds the other's.
    QTest::newRow("истинный: истинность is another word") << QStringLiteral("истинный") << Ids{18};
    QTest::newRow("истинность: истинный is another word") << QStringLiteral("истинность") << Ids{17};
    // Document 18 has быстро. Typed as the adjective the word does not find it, while быстро in
    // the next row does, since that form can be read as the adverb.
    QTest::newRow("an adverb is a word of its own") << QStringLiteral("быстрый") << Ids{};
    QTest::newRow("a short form typed finds the adverb") << QStringLiteral("быстро") << Ids{18};
    QTest::newRow("a vowel that drops") << QStringLiteral("ковёр") << Ids{22};
    QTest::newRow("a vowel that drops, soft") << QStringLiteral("огонь") << Ids{22};
    QTest::newRow("participle of an alternating stem") << QStringLiteral("сократить") << Ids{23};
    QTest::newRow("он after a preposition") << QStringLiteral("него") << Ids{24};
    // With ё read as е, the нём of document 24 is spelled like нем, a short form of немой. The
    // pronoun's page must not come up for the adjective.
    QTest::newRow("нём is not немой") << QStringLiteral("немой") << Ids{};
    QTest::newRow("a form of идти's kin") << QStringLiteral("перейти") << Ids{25};
    QTest::newRow("a plural the dictionary reads as a lemma") << QStringLiteral("звенья") << Ids{26};
    QTest::newRow("such a plural whose vowel drops") << QStringLiteral("ветры") << Ids{26};
    // One verb with two unlike stems: document 27 has поднимет and 28 has подняли. The next row
    // starts from the future form and has to reach both too.
    QTest::newRow("a future the dictionary lists alone") << QStringLiteral("поднять") << Ids{27, 28};
    QTest::newRow("such a future typed") << QStringLiteral("поднимет") << Ids{27, 28};
    QTest::newRow("an impersonal verb's form listed alone") << QStringLiteral("удаваться") << Ids{27};
    // Document 27 ends with "Зачем?", which ends like a verb in the future but is none, so зачать
    // has nothing to find.
    QTest::newRow("a verb's ending on a word that is no verb") << QStringLiteral("зачать") << Ids{};
    QTest::newRow("a participle of its own stem's verb") << QStringLiteral("съесть") << Ids{28};
    QTest::newRow("a short participle the dictionary lacks") << QStringLiteral("распространять") << Ids{29};
    QTest::newRow("a genitive plural listed alone") << QStringLiteral("слеза") << Ids{29};
    QTest::newRow("such a plural whose vowel comes and goes") << QStringLiteral("ведро") << Ids{29};
    QTest::newRow("a plural the dictionary reads as a lemma, feminine") << QStringLiteral("звезда") << Ids{30};
    QTest::newRow("a genitive plural in -ь") << QStringLiteral("деревня") << Ids{30};
    QTest::newRow("a genitive plural whose ь comes and goes") << QStringLiteral("свадьба") << Ids{30};
    QTest::newRow("a genitive plural of a noun with no singular") << QStringLiteral("деньги") << Ids{30};
    QTest::newRow("such a genitive whose vowel comes and goes") << QStringLiteral("сутки") << Ids{30};
    QTest::newRow("such a genitive in a phrase") << QStringLiteral("\"своими деньгами\"") << Ids{30};
    QTest::newRow("a superlative with наи-") << QStringLiteral("плохой") << Ids{30};
    // Document 31 has сотрут, with the о that the infinitive lacks, and 32 has стёрли.
    QTest::newRow("a prefix whose vowel the infinitive drops; a past read as a lemma") << QStringLiteral("стереть") << Ids{31, 32};
    QTest::newRow("a reflexive past read as a lemma") << QStringLiteral("ошибиться") << Ids{32};
    QTest::newRow("a short form whose й turns и") << QStringLiteral("достойный") << Ids{32};
    QTest::newRow("a noun in -нье, another spelling") << QStringLiteral("дыхание") << Ids{32};
    // Document 32 has берегом, a form of the noun берег, which is spelled like the past tense of
    // беречь. The verb must not claim the noun's other forms.
    QTest::newRow("a noun that shares a past's forms") << QStringLiteral("беречь") << Ids{};
    QTest::newRow("a participle in a phrase is its adjective") << QStringLiteral("\"следующими примерами\"") << Ids{33};
    // Alone, the participle leads to its verb and finds both следующих in 33 and следовать in 34.
    // In the phrase of the row above it keeps to the adjective, so "следовать примеру" in 34 is
    // not taken for it.
    QTest::newRow("a participle alone finds its verb") << QStringLiteral("следующими") << Ids{33, 34};
    // Words that only look like another's forms.
    QTest::newRow("a singular in -ья") << QStringLiteral("суд") << Ids{};
    // Document 31 has Мысленный and, for the next row, крайне. Both look like forms of the words
    // typed but are words of their own.
    QTest::newRow("an adjective in -енный without a verb") << QStringLiteral("мыслить") << Ids{};
    QTest::newRow("an adverb in -е") << QStringLiteral("крайний") << Ids{};
    QTest::newRow("a word with no ending to share") << QStringLiteral("поить") << Ids{};
    // Сигнал is in 8, 9, 10 and 13. Document 10 has сокет on the same page and 8 on its second
    // page only, so 8 drops out just because an exclusion looks at the whole document.
    QTest::newRow("NOT: the whole document") << QStringLiteral("сигнал NOT сокет") << Ids{9, 13};
    QTest::newRow("-word excludes") << QStringLiteral("сигнал -сокет") << Ids{9, 13};
    QTest::newRow("-word, minus sign") << QStringLiteral("сигнал \u2212сокет") << Ids{9, 13};
    QTest::newRow("-phrase") << QStringLiteral("сигнал -\"одной странице\"") << Ids{8, 9, 13};
    // Закрыт is in document 8 and одной in 10. The minus before the parenthesis excludes what
    // either alternative finds.
    QTest::newRow("-(…)") << QStringLiteral("сигнал -(закрыт ИЛИ одной)") << Ids{9, 13};
    QTest::newRow("exclusion in an alternative") << QStringLiteral("(сигнал НЕ сокет) ИЛИ ожогов") << Ids{5, 9, 13};
    QTest::newRow("exclusion beside a word") << QStringLiteral("(сигнал -сокет) передан") << Ids{9};
    // Принят is in document 8 alone, which the parentheses have already left out for its сокет. An
    // exclusion inside parentheses still holds when more words are joined to them.
    QTest::newRow("exclusion beside a word, none") << QStringLiteral("(сигнал -сокет) принят") << Ids{};
    // Worked from the inside: сокет is in 8 and 10, and without закрыт only 10 is left. Taking 10
    // from 8, 9, 10 and 13 leaves 8, 9 and 13.
    QTest::newRow("exclusion of an exclusion") << QStringLiteral("сигнал НЕ (сокет НЕ закрыт)") << Ids{8, 9, 13};
    QTest::newRow("a dash at the end excludes nothing") << QStringLiteral("сигнал -") << Ids{8, 9, 10, 13};
    QTest::newRow("a hyphen inside a word is no exclusion") << QStringLiteral("covid-19") << Ids{7};
}

// Takes one row of the table and compares it whole, so a document too many fails the case as
// surely as one missing.
void TestFullTextSearch::finds()
{
    QFETCH(QString, query);
    QFETCH(QList<qint64>, documents);
    QCOMPARE(found(query), documents);
}

// Follows a hit from the search to its snippet. The search fills in the document and the page, and
// the text with its marks comes only from a later call of `addSnippets` with the same query.
void TestFullTextSearch::firstHitPageAndSnippet()
{
    const FullTextQuery antibiotic = FullTextQuery::parse(QStringLiteral("антибиотик"));
    QList<FullTextHit> hits = m_index.search(antibiotic);
    QCOMPARE(hits.size(), 1);
    QCOMPARE(hits.first().snippet, QString()); // until asked for
    // Fills in the hits in place. The list has to come from a search with this query, since the
    // words to mark are taken from it.
    m_index.addSnippets(antibiotic, hits);
    QCOMPARE(hits.first().bookId, 4);
    QCOMPARE(hits.first().regNo, QStringLiteral("R-4"));
    // The first two pages of document 4 have no such word, so the hit names the third, counted
    // from 1.
    QCOMPARE(hits.first().page, 3);
    QVERIFY2(hits.first().snippetHtml().contains(QStringLiteral("<b>антибиотиками</b>")), qPrintable(hits.first().snippetHtml()));

    // Document 2 has hits on pages 1 and 2: it opens at the first.
    const FullTextQuery treatment = FullTextQuery::parse(QStringLiteral("лечение НЕ детей"));
    QList<FullTextHit> both = m_index.search(treatment);
    QCOMPARE(both.size(), 2); // documents 2 and 4
    // Which of the two ranks higher is not what is tested here, so the place of document 2 is
    // looked up and `1 - second` is the other one.
    const qsizetype second = both.first().bookId == 2 ? 0 : 1;
    QCOMPARE(both.at(second).page, 1);
    // Snippets for a part of the list only.
    m_index.addSnippets(treatment, both, second, 1);
    QCOMPARE(both.at(second).snippetHtml(), QStringLiteral("Вопросы <b>лечения</b> хронического пиелонефрита."));
    // The call above was given a start and a count of 1, so the neighbour must still be without a
    // snippet. This is what lets a caller fill a long list piece by piece.
    QCOMPARE(both.at(1 - second).snippet, QString());
    // Without a start and a count the whole list is filled, including the hit that already has its
    // snippet.
    m_index.addSnippets(treatment, both);
    QVERIFY2(both.at(1 - second).snippetHtml().contains(QStringLiteral("<b>ЛЕЧЕНИЕМ</b>")), qPrintable(both.at(1 - second).snippetHtml()));
}

namespace {

// An index in `dir` of one document with one page.
void storeOnePage(FullTextIndex &index, const QTemporaryDir &dir, const QString &page)
{
    // The file name is always the same, so each test that calls this brings a directory of its
    // own.
    index.open(dir.filePath(QStringLiteral("one.sqlite")), FullTextIndex::Access::ReadWrite);
    FullTextIndex::Batch batch(index);
    FullTextDocument record;
    record.bookId = 1;
    record.file = QStringLiteral("1.pdf");
    record.pages = 1;
    // The list of one text makes page 1. `regNo` is left unset, as the tests that use this index
    // do not look at it.
    index.store(record, {page});
    // Committed before returning, so the caller can search at once.
    batch.commit();
}

} // namespace

// The words a document opens with marked: all those of its first hit page,
// far beyond the snippet, and a phrase whole, across the line it ends.
void TestFullTextSearch::foundWordsAreThoseOfTheWholePage()
{
    QTemporaryDir dir;
    FullTextIndex index;
    // Long enough on either side to push the first and the last лечение out of a snippet taken
    // around the middle.
    const QString filler = QStringLiteral(" Прочие сведения о методе и его применении.").repeated(4);
    storeOnePage(index, dir,
                 QStringLiteral("Лечение больных.") + filler + QStringLiteral(" Сведения о ЛЕЧЕНИИ острого\nпиелонефрита")
                     + filler + QStringLiteral(" Повторное лечение."));
    // A word and a phrase together: the middle of the page, with ЛЕЧЕНИИ right before the phrase,
    // is the place that satisfies both and where the snippet is expected.
    const FullTextQuery query = FullTextQuery::parse(QStringLiteral("лечение \"острого пиелонефрита\""));
    QList<FullTextHit> hits = index.search(query);
    QCOMPARE(hits.size(), 1);
    index.addSnippets(query, hits);
    // The snippet shows the middle of the page; the first word found is not in it.
    QVERIFY2(!hits.first().snippet.contains(QStringLiteral("Лечение")), qPrintable(hits.first().snippet));
    // The words are listed in the order of the page and as they are written there, with the
    // newline inside the phrase. The last лечение differs from the first only in its capital and
    // adds no entry, while ЛЕЧЕНИИ is another form and does.
    QCOMPARE(index.foundWords(query, hits.first()),
             (QStringList{QStringLiteral("Лечение"), QStringLiteral("ЛЕЧЕНИИ"), QStringLiteral("острого\nпиелонефрита")}));
}

// Snippets and highlights read a page's words without their terms: the
// word marked is still the one found after words of several terms at one
// place, marks, soft hyphens, runs too long to be words, Latin and digits.
void TestFullTextSearch::foundWordsKeepTheirPlaceAfterAnyWord_data()
{
    QTest::addColumn<QString>("page");
    QTest::addColumn<QString>("query");
    QTest::addColumn<QStringList>("words");
    // Appended to the text of each row, so the words sought always come after the difficult ones.
    // If those were counted differently by the index and by the marking, the marks would slip to a
    // neighbouring word.
    const QString found = QStringLiteral(" острого пиелонефрита у детей.");
    const QStringList phrase{QStringLiteral("острого пиелонефрита")};
    const QString query = QStringLiteral("\"острого пиелонефрита\"");
    QTest::newRow("words of several lemmas") << QStringLiteral("Стали мои дети печь, стекло") + found << query << phrase;
    QTest::newRow("marks") << QStringLiteral("Ре\u0301шение и\u0306од ёлки Ёж") + found << query << phrase;
    // Two separate words instead of a phrase, so they are listed one by one. The first keeps its
    // soft hyphen, since the words are given as they stand on the page.
    QTest::newRow("soft hyphen") << QStringLiteral("Вопросы лече\u00ADния") + found << QStringLiteral("лечение пиелонефрит")
                                 << QStringList{QStringLiteral("лече\u00ADния"), QStringLiteral("пиелонефрита")};
    // A run of 250 letters, too long to be taken for a word. Whether it takes up a place or not,
    // both ways of reading the page have to agree on it.
    QTest::newRow("no word") << QStringLiteral("Код ") + QString(250, u'ж') + found << query << phrase;
    // Социальный is the second half of a word with a hyphen, and only that half is expected,
    // without медико.
    QTest::newRow("Latin and digits") << QStringLiteral("COVID-19, 12,5 мг; infections медико-социальный") + found
                                      << QStringLiteral("социальный ИЛИ детей")
                                      << QStringList{QStringLiteral("социальный"), QStringLiteral("детей")};
}

// Builds a one-page index for the row and checks the found words twice: in the list from
// `foundWords` and by the marks in the snippet.
void TestFullTextSearch::foundWordsKeepTheirPlaceAfterAnyWord()
{
    QFETCH(QString, page);
    QFETCH(QString, query);
    QFETCH(QStringList, words);
    QTemporaryDir dir;
    FullTextIndex index;
    storeOnePage(index, dir, page);
    const FullTextQuery parsed = FullTextQuery::parse(query);
    QList<FullTextHit> hits = index.search(parsed);
    // Checked before `hits.first()` is used, which needs a list that is not empty.
    QCOMPARE(hits.size(), 1);
    index.addSnippets(parsed, hits);
    QCOMPARE(index.foundWords(parsed, hits.first()), words);
    QString marked = hits.first().snippet;
    // The signs of shortened text are dropped first, so only the words and their marks are
    // compared.
    marked.remove(QChar(u'…'));
    // The marks have to enclose the word exactly: one letter too many or too few inside them and
    // the text is not contained. A phrase has a single pair around both its words.
    for (const QString &word : words)
        QVERIFY2(marked.contains(FullTextHit::hitStart + word + FullTextHit::hitEnd), qPrintable(hits.first().snippet));
}

// A snippet begins a few words before the words found, even where they end
// a long sentence, and holds a phrase whole.
void TestFullTextSearch::snippetBeginsNearTheWordsFound()
{
    QTemporaryDir dir;
    FullTextIndex index;
    // One sentence without a stop, with the phrase in its latter part: a snippet that started at
    // the sentence would spend its length before reaching the words found.
    storeOnePage(index, dir,
                 QStringLiteral("Изложен метод выявления дифтерийного токсина и описаны правила забора материала, "
                                "техника постановки реакции у больных острого пиелонефрита и учет результатов "
                                "реакции у взрослых и детей."));
    const FullTextQuery query = FullTextQuery::parse(QStringLiteral("\"острого пиелонефрита\""));
    QList<FullTextHit> hits = index.search(query);
    QCOMPARE(hits.size(), 1);
    index.addSnippets(query, hits);
    // All that stands before the first mark: the sign that text was cut, then the four words
    // leading up to the phrase.
    QCOMPARE(hits.first().snippet.section(FullTextHit::hitStart, 0, 0), QStringLiteral("…постановки реакции у больных "));
    QVERIFY2(hits.first().snippetHtml().contains(QStringLiteral("<b>острого пиелонефрита</b> и учет результатов")),
             qPrintable(hits.first().snippetHtml()));
}

// Compares results in their ranked order, on pages whose texts differ only in the words sought, so
// that nothing else can decide the rank.
void TestFullTextSearch::moreHitsRankFirst()
{
    QTemporaryDir dir;
    FullTextIndex index;
    index.open(dir.filePath(QStringLiteral("rank.sqlite")), FullTextIndex::Access::ReadWrite);
    FullTextIndex::Batch batch(index);
    const QString filler = QStringLiteral(" Прочие сведения о методе и его применении.").repeated(5);
    // Documents 1 to 3 hold Диагностика as many times as their id says, on the first page.
    // Document 4 has it once, on the second.
    for (int id = 1; id <= 4; ++id) {
        FullTextDocument record;
        record.bookId = id;
        record.file = QStringLiteral("%1.pdf").arg(id);
        record.pages = 2;
        // Document 4 holds a rarer word once, its other page the common one.
        const QString words = id < 4 ? QStringLiteral("Диагностика. ").repeated(id) : QStringLiteral("Пиелонефрит. ");
        index.store(record, {words + filler, id < 4 ? filler : QStringLiteral("Диагностика.") + filler});
    }
    batch.commit();
    // Unlike `found`, this keeps the order of the search, which is the very thing tested. A limit
    // of -1 asks for every hit.
    const auto bookIds = [&index](const QString &text, int limit) {
        QList<qint64> ids;
        for (const FullTextHit &hit : index.search(FullTextQuery::parse(text), limit))
            ids.append(hit.bookId);
        return ids;
    };
    // Three mentions come before two and two before one. Documents 1 and 4 have one each among the
    // same filler, and 1 is expected first.
    QCOMPARE(bookIds(QStringLiteral("диагностики"), -1), (QList<qint64>{3, 2, 1, 4}));
    // The limit has to cut the ranked list. Cutting before ranking could return any two of the
    // four documents.
    QCOMPARE(bookIds(QStringLiteral("диагностики"), 2), (QList<qint64>{3, 2}));
    // A page with the rarer of two words sought outranks one with more of the common one.
    QCOMPARE(bookIds(QStringLiteral("диагностики ИЛИ пиелонефрит"), 1), (QList<qint64>{4}));
}

// The callback set by `setCancelled` is asked during a search, and its first yes ends the search
// with an exception instead of a partial list.
void TestFullTextSearch::cancelledSearchStops()
{
    QTemporaryDir dir;
    FullTextIndex index;
    index.open(dir.filePath(QStringLiteral("cancel.sqlite")), FullTextIndex::Access::ReadWrite);
    FullTextIndex::Batch batch(index);
    // Enough documents that a search has to ask more than once on its way.
    for (int id = 1; id <= 300; ++id) {
        FullTextDocument record;
        record.bookId = id;
        record.file = QStringLiteral("%1.pdf").arg(id);
        record.pages = 1;
        // From one to seven mentions: id 6 gives 7 and id 7 gives 1. The pages thus differ in
        // rank.
        index.store(record, {QStringLiteral("Лечение. ").repeated(id % 7 + 1)});
    }
    batch.commit();
    const FullTextQuery query = FullTextQuery::parse(QStringLiteral("лечение"));
    // Counts the calls of the callback. It and `cancelled` are captured by reference, so changing
    // them below acts on the callback already set.
    int asked = 0;
    bool cancelled = true;
    index.setCancelled([&] {
        ++asked;
        return cancelled;
    });
    QVERIFY_THROWS_EXCEPTION(CatalogueError, index.search(query));
    // A single call: the search must stop at the first yes and not ask again while unwinding.
    QCOMPARE(asked, 1);
    // Asked on and on while wanted, without a change in what is found.
    cancelled = false;
    QCOMPARE(index.search(query).size(), 300);
    // The count still includes the one call of the cancelled search, so more than 2 means that
    // this search asked at least twice.
    QVERIFY(asked > 2);
    // An empty function takes the callback away. The search below then has to find the same 300
    // with the counter left at 0.
    index.setCancelled({});
    asked = 0;
    QCOMPARE(index.search(query).size(), 300);
    QCOMPARE(asked, 0);
}

// A prefix's terms are looked up once, and again after a change or in another file.
void TestFullTextSearch::prefixFindsTheTermsOfTheIndexAsItIsNow()
{
    QTemporaryDir dir;
    FullTextIndex index;
    // Each document goes in by a batch of its own, so every call is a separate change that the
    // lookup of terms has to notice.
    const auto storeOne = [&index](qint64 bookId, const QString &text) {
        FullTextDocument record;
        record.bookId = bookId;
        record.file = QStringLiteral("%1.pdf").arg(bookId);
        record.pages = 1;
        FullTextIndex::Batch batch(index);
        index.store(record, {text});
        batch.commit();
    };
    // Parsed once and used for all three states of the index, so a difference in the results can
    // only come from the index.
    const FullTextQuery query = FullTextQuery::parse(QStringLiteral("гастр*"));
    const auto bookIds = [&] {
        QList<qint64> ids;
        for (const FullTextHit &hit : index.search(query))
            ids.append(hit.bookId);
        return ids;
    };
    index.open(dir.filePath(QStringLiteral("one.sqlite")), FullTextIndex::Access::ReadWrite);
    storeOne(1, QStringLiteral("Острый гастрит."));
    // This search also looks up the terms that begin with гастр, and the next ones show whether
    // the result of that lookup was held too long.
    QCOMPARE(bookIds(), QList<qint64>{1});
    storeOne(2, QStringLiteral("Гастроскопия желудка."));
    // Гастроскопия was not among the terms at the first search. With the earlier list of terms
    // document 2 would be missed.
    QCOMPARE(bookIds(), (QList<qint64>{1, 2}));
    // Opens another file with the same object. Documents 1 and 2 must be gone along with the terms
    // of the first file, which would not lead to Гастроэнтерологи.
    index.open(dir.filePath(QStringLiteral("other.sqlite")), FullTextIndex::Access::ReadWrite);
    storeOne(3, QStringLiteral("Гастроэнтерологи."));
    QCOMPARE(bookIds(), QList<qint64>{3});
}

// Each row has a query that cannot run and a piece of the message expected for it. Only the
// telling part is given, so the rest of the wording may change.
void TestFullTextSearch::malformedQueryIsToldInRussian_data()
{
    QTest::addColumn<QString>("query");
    QTest::addColumn<QString>("told");
    QTest::newRow("empty") << QString() << QStringLiteral("Введите слова");
    QTest::newRow("blanks") << QStringLiteral("   ") << QStringLiteral("Введите слова");
    QTest::newRow("only punctuation") << QStringLiteral("— , .") << QStringLiteral("Введите слова");
    QTest::newRow("open quote") << QStringLiteral("\"лечение детей") << QStringLiteral("кавычки");
    // The message has to name the mark that is missing, which is the closing one and not the one
    // typed.
    QTest::newRow("open «") << QStringLiteral("«лечение детей") << QStringLiteral("»");
    QTest::newRow("open parenthesis") << QStringLiteral("(лечение ИЛИ уход") << QStringLiteral("скобка");
    QTest::newRow("extra parenthesis") << QStringLiteral("лечение)") << QStringLiteral("скобка");
    QTest::newRow("empty parentheses") << QStringLiteral("лечение ()") << QStringLiteral("скобках");
    QTest::newRow("ИЛИ first") << QStringLiteral("ИЛИ лечение") << QStringLiteral("Перед «ИЛИ»");
    // The operator is quoted as it was typed, OR here and ИЛИ in the row above, so that the reader
    // finds it in their own query.
    QTest::newRow("OR last") << QStringLiteral("лечение OR") << QStringLiteral("После «OR»");
    QTest::newRow("И И") << QStringLiteral("лечение И И детей") << QStringLiteral("После «И»");
    QTest::newRow("НЕ last") << QStringLiteral("лечение НЕ") << QStringLiteral("После «НЕ»");
    QTest::newRow("only НЕ") << QStringLiteral("НЕ лечение") << QStringLiteral("исключений");
    // Each alternative needs a word to look for: the детей on the other side of ИЛИ does not make
    // up for a side that only excludes.
    QTest::newRow("НЕ in an alternative") << QStringLiteral("детей ИЛИ NOT лечение") << QStringLiteral("исключений");
    QTest::newRow("star inside") << QStringLiteral("ле*чение") << QStringLiteral("Звёздочка");
    QTest::newRow("star alone") << QStringLiteral("лечение *") << QStringLiteral("Звёздочка");
    QTest::newRow("only -word") << QStringLiteral("-лечение -детей") << QStringLiteral("исключений");
    // The minus stands before a parenthesis that closes nothing, and it is the minus that is told
    // of. At the very end of a query, by contrast, a lone dash is let pass, as in the row "сигнал
    // -" of `finds_data`.
    QTest::newRow("- before nothing") << QStringLiteral("лечение -)") << QStringLiteral("После «-»");
    // A bound on the words and prefixes of a query, words in phrases among them.
    QTest::newRow("too many words") << QStringLiteral("лечение ").repeated(FullTextQuery::mostWords + 1) << QStringLiteral("больше 32 слов");
    // Words in quotes count one by one, so a phrase cannot be used to go past the bound. The
    // number 32 is written out in the messages expected here, so changing `mostWords` means
    // changing these rows.
    QTest::newRow("too many words in a phrase") << QLatin1Char('"') + QStringLiteral("лечение ").repeated(FullTextQuery::mostWords + 1) + QLatin1Char('"') << QStringLiteral("больше 32 слов");
    // Prefixes have a lower bound of their own: nine of them are still far from too many words.
    QTest::newRow("too many prefixes") << QStringLiteral("п* ").repeated(FullTextQuery::mostPrefixes + 1) << QStringLiteral("больше 8 слов со звёздочкой");
    QTest::newRow("a prefix 1600 times") << QStringLiteral("п* ").repeated(1600) << QStringLiteral("сократите");
}

// A failed parse has to leave three signs that agree: not valid, a message, and an empty
// expression, so nothing half-built can reach the search.
void TestFullTextSearch::malformedQueryIsToldInRussian()
{
    QFETCH(QString, query);
    QFETCH(QString, told);
    const FullTextQuery parsed = FullTextQuery::parse(query);
    QVERIFY(!parsed.isValid());
    QVERIFY2(parsed.error().contains(told), qPrintable(parsed.error()));
    QVERIFY(parsed.expression().isEmpty());
}

// Queries with characters that mean something to SQL or FTS5. They have to be valid, with `found`
// not returning -1, and be taken as words and blanks.
void TestFullTextSearch::queryTextNeverActsAsSyntax_data()
{
    QTest::addColumn<QString>("query");
    QTest::addColumn<QList<qint64>>("documents");
    using Ids = QList<qint64>;
    QTest::newRow("SQL") << QStringLiteral("лечение'; DELETE FROM documents; --") << Ids{};
    // FTS5's own syntax is words to be found like any other.
    QTest::newRow("FTS5 column filter") << QStringLiteral("text:лечение") << Ids{};
    // No page has the word "text", so the row above finds nothing. Here both sides of the colon
    // are words of the fixture, and the result is that of the two typed with a blank.
    QTest::newRow("a colon parts words") << QStringLiteral("лечение:детей") << Ids{1, 5};
    QTest::newRow("a colon parts words, with a blank") << QStringLiteral("лечение: детей") << Ids{1, 5};
    QTest::newRow("FTS5 NEAR") << QStringLiteral("NEAR(лечение детей)") << Ids{};
    // NEAR fails as a word that no page has, together with the parentheses joined to it, while the
    // other side of ИЛИ still finds document 3.
    QTest::newRow("FTS5 NEAR as words") << QStringLiteral("NEAR(лечение детей) ИЛИ исход") << Ids{3};
    // In FTS5 a caret ties a word to the beginning of a column. Document 1 has лечению in the
    // middle of its page and is found, so the caret has no effect.
    QTest::newRow("FTS5 caret") << QStringLiteral("^лечение") << Ids{1, 2, 4, 5};
    // With the capital OR the same words find documents 4 and 5. In small letters it is one more
    // word that the page would have to hold.
    QTest::newRow("lower-case or") << QStringLiteral("ожогов or антибиотиками") << Ids{};
    QTest::newRow("quote inside a word") << QStringLiteral("лече\"ние\"") << Ids{};
    // A control character is no word's part: one of them makes FTS5's
    // string name index terms themselves.
    QTest::newRow("control character") << QString(QChar(2)) + QStringLiteral("ЛЕЧЕНИЕ") << Ids{1, 2, 4, 5};
}

void TestFullTextSearch::queryTextNeverActsAsSyntax()
{
    QFETCH(QString, query);
    QFETCH(QList<qint64>, documents);
    QCOMPARE(found(query), documents);
    // Counted after every row, so a query that changed the stored documents is caught at the row
    // that did it.
    QCOMPARE(m_index.documents().size(), fixture.size());
}

// Stores document 7 anew under the same id, then removes it, and after each step checks both the
// search and the list of documents.
void TestFullTextSearch::storingAgainReplacesTheDocument()
{
    FullTextDocument record;
    record.bookId = 7;
    record.regNo = QStringLiteral("R-7");
    record.file = QStringLiteral("7.pdf");
    record.pages = 2;
    FullTextIndex::Batch replacing(m_index);
    // The empty first page is still a page: the hit below has to be on page 2, so empty texts may
    // not be skipped in numbering.
    m_index.store(record, {QString(), QStringLiteral("Новая редакция: гастрит.")});
    replacing.commit();
    // Document 7 was the only one with учение. Finding nothing shows that the words of the earlier
    // text went with it.
    QCOMPARE(found(QStringLiteral("учение")), QList<qint64>{});
    const QList<FullTextHit> hits = m_index.search(FullTextQuery::parse(QStringLiteral("гастрит")));
    QCOMPARE(hits.size(), 1);
    QCOMPARE(hits.first().page, 2);
    QCOMPARE(m_index.documents().value(7).pages, 2);

    // The earlier batch object is still in scope but already committed, and a new one can be
    // started on the same index.
    FullTextIndex::Batch removing(m_index);
    m_index.remove(7);
    removing.commit();
    // Back to what the fixture gave for гастрит, nothing. Any test added below has to do without
    // document 7.
    QCOMPARE(found(QStringLiteral("гастрит")), QList<qint64>{});
    QVERIFY(!m_index.documents().contains(7));
}

// Tries to open two files that are no index, each in both access modes, and expects an error, an
// index that stays closed and a file of the same size.
void TestFullTextSearch::foreignFileIsLeftAlone()
{
    // An output named by mistake (another program's database, a text file)
    // is refused, never emptied.
    const QString database = m_dir.filePath(QStringLiteral("other.sqlite"));
    // A genuine SQLite database with a table of its own, so it opens without error as a database
    // and has to be told from an index by what it holds.
    sqlite3 *db = nullptr;
    QCOMPARE(sqlite3_open(database.toUtf8().constData(), &db), SQLITE_OK);
    QCOMPARE(sqlite3_exec(db, "CREATE TABLE kept(x); INSERT INTO kept VALUES (1)", nullptr, nullptr, nullptr), SQLITE_OK);
    // Closed before the loop, so a refusal below cannot be due to this connection still holding
    // the file.
    sqlite3_close(db);
    const QString text = m_dir.filePath(QStringLiteral("notes.txt"));
    QFile notes(text);
    QVERIFY(notes.open(QIODevice::WriteOnly));
    notes.write("Заметки, а не индекс.\n");
    notes.close();

    for (const QString &file : {database, text}) {
        // Taken before the first try. An open that emptied the file or added tables to it would be
        // expected to change the size; equal size says nothing of the bytes themselves.
        const qint64 size = QFileInfo(file).size();
        for (const auto access : {FullTextIndex::Access::ReadWrite, FullTextIndex::Access::ReadOnly}) {
            FullTextIndex index;
            try {
                index.open(file, access);
                // Reached only if `open` does not throw, which would otherwise go unnoticed.
                QFAIL("a foreign file opened as an index");
            } catch (const CatalogueError &error) {
                QVERIFY2(error.message().contains(QStringLiteral("не является полнотекстовым индексом")), qPrintable(error.message()));
            }
            // An open that failed halfway must not leave the object looking usable.
            QVERIFY(!index.isOpen());
        }
        QCOMPARE(QFileInfo(file).size(), size);
    }
}

// The class has `Q_OBJECT` in a .cpp file, so the code that moc generates has to be included
// below, after the class is declared; without it the meta-object that names the test slots would
// be undefined.
FOLIO_TEST_GUILESS_MAIN(TestFullTextSearch)
#include "tst_fulltextsearch.moc"
