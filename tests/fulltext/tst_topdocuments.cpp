#include "fulltext/FullTextIndex.h"
#include "fulltext/FullTextQuery.h"

#include <QTemporaryDir>
#include <QTest>
#include "TestMain.h"

#include <sqlite3.h>

#include <random>

// The first documents of a query as the lists of common terms give them,
// against the ranking of every page found, on an index where many terms
// have lists (small limits), before and after the index changes.
class TestTopDocuments : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void firstDocumentsAreThoseOfTheFullRanking_data();
    void firstDocumentsAreThoseOfTheFullRanking();
    void listsAreWhereTheFirstDocumentsComeFrom();

private:
    void store(qint64 bookId, int seed);
    void compareWithFullRanking(const char *when);
    void storeMany(int from, int to);
    QList<qint64> documentsOf(const QString &text);
    void comparePrefixesWithTheirWords(const char *when);

    QTemporaryDir m_dir;
    FullTextIndex m_index;
};

namespace {

// Word forms of a few lemmas, some of them homonyms («стали»: сталь and
// стать), some for a prefix of several terms («леч*»).
const QStringList vocabulary = {
    "лечение",
    "лечения",
    "лечить",
    "лечебный",
    "стали",
    "сталь",
    "врач",
    "врачей",
    "метод",
    "методы",
    "infection",
    "infections",
    "больной",
    "больных",
    "и",
    "при",
};

const QStringList queries = {"лечение", "лечить", "стали", "врач", "методами", "infection", "леч*", "боль*", "при", "гастрит",
                             "врач -метод", "лечение НЕ больной -врачей", "боль* -стали", "врач -гастрит"};

constexpr TopDocuments::Limits limits{6, 4};

QString page(std::mt19937 &random)
{
    QStringList words;
    const int length = std::uniform_int_distribution<int>(3, 30)(random);
    // Skewed, so that counts differ from page to page and some tie.
    std::geometric_distribution<int> word(0.2);
    for (int i = 0; i < length; ++i)
        words.append(vocabulary.at(std::min(int(vocabulary.size()) - 1, word(random))));
    return words.join(QLatin1Char(' '));
}

QString describe(const QList<FullTextHit> &hits)
{
    QStringList parts;
    for (const FullTextHit &hit : hits)
        parts.append(QStringLiteral("%1:%2").arg(hit.bookId).arg(hit.page));
    return parts.join(QLatin1Char(' '));
}

} // namespace

void TestTopDocuments::store(qint64 bookId, int seed)
{
    std::mt19937 random(static_cast<std::mt19937::result_type>(seed));
    QStringList pages;
    const int count = std::uniform_int_distribution<int>(1, 4)(random);
    for (int i = 0; i < count; ++i)
        pages.append(page(random));
    FullTextDocument record;
    record.bookId = bookId;
    record.regNo = QString::number(bookId);
    record.file = QStringLiteral("%1.pdf").arg(bookId);
    record.pages = count;
    m_index.store(record, pages);
}

void TestTopDocuments::storeMany(int from, int to)
{
    FullTextIndex::Batch batch(m_index);
    for (int id = from; id <= to; ++id)
        store(id, id);
    batch.commit();
}

void TestTopDocuments::initTestCase()
{
    QVERIFY(m_dir.isValid());
    m_index.open(m_dir.filePath(QStringLiteral("index.sqlite")), FullTextIndex::Access::ReadWrite);
    storeMany(1, 60);
    m_index.refreshTopDocuments(limits);
}

void TestTopDocuments::compareWithFullRanking(const char *when)
{
    for (const QString &text : queries) {
        const FullTextQuery query = FullTextQuery::parse(text);
        const QList<FullTextHit> all = m_index.search(query);
        for (const int limit : {1, 3, 4}) {
            const QList<FullTextHit> first = m_index.search(query, limit);
            QVERIFY2(describe(first) == describe(all.mid(0, limit)),
                     qPrintable(QStringLiteral("%1, «%2», first %3: %4 against %5").arg(when, text).arg(limit).arg(describe(first), describe(all.mid(0, limit)))));
        }
    }
}

QList<qint64> TestTopDocuments::documentsOf(const QString &text)
{
    QList<qint64> ids;
    for (const FullTextHit &hit : m_index.search(FullTextQuery::parse(text)))
        ids.append(hit.bookId);
    std::sort(ids.begin(), ids.end());
    return ids;
}

// A prefix finds what the words that begin with it find, the lists'
// terms among them.
void TestTopDocuments::comparePrefixesWithTheirWords(const char *when)
{
    for (const QString &prefix : {QStringLiteral("леч"), QStringLiteral("боль"), QStringLiteral("ст"), QStringLiteral("врач"), QStringLiteral("inf")}) {
        QList<qint64> expected;
        for (const QString &word : vocabulary) {
            if (word.startsWith(prefix))
                expected += documentsOf(word);
        }
        std::sort(expected.begin(), expected.end());
        expected.erase(std::unique(expected.begin(), expected.end()), expected.end());
        QVERIFY2(documentsOf(prefix + u'*') == expected, qPrintable(QStringLiteral("%1, «%2*»").arg(when, prefix)));
    }
}

void TestTopDocuments::firstDocumentsAreThoseOfTheFullRanking_data()
{
    QTest::addColumn<int>("change");
    QTest::newRow("as the lists were made") << 0;
    QTest::newRow("documents stored since") << 1;
    QTest::newRow("documents removed since") << 2;
    QTest::newRow("the last id given again") << 3;
    QTest::newRow("made anew") << 4;
}

// Each row changes the index further, the lists left as they were until the last.
void TestTopDocuments::firstDocumentsAreThoseOfTheFullRanking()
{
    QFETCH(int, change);
    switch (change) {
    case 1:
        storeMany(61, 70);
        break;
    case 2: {
        FullTextIndex::Batch batch(m_index);
        for (const qint64 bookId : {1, 2, 3, 5, 8, 13, 21, 34, 55})
            m_index.remove(bookId);
        batch.commit();
        break;
    }
    case 3: {
        // The document of the highest id goes, and the next one stored
        // gets its id, which the lists were made with.
        m_index.refreshTopDocuments(limits);
        FullTextIndex::Batch batch(m_index);
        m_index.remove(70);
        store(71, 999);
        batch.commit();
        break;
    }
    case 4:
        m_index.refreshTopDocuments(limits);
        break;
    default:
        break;
    }
    compareWithFullRanking(QTest::currentDataTag());
    comparePrefixesWithTheirWords(QTest::currentDataTag());
}

// The lists are what answers: changed behind the index's back, they change
// the first documents found.
void TestTopDocuments::listsAreWhereTheFirstDocumentsComeFrom()
{
    m_index.refreshTopDocuments(limits);
    const FullTextQuery query = FullTextQuery::parse(QStringLiteral("врач"));
    const QList<FullTextHit> before = m_index.search(query, 2);
    QCOMPARE(before.size(), 2);
    QCOMPARE(describe(before), describe(m_index.search(query).mid(0, 2)));

    sqlite3 *db = nullptr;
    QCOMPARE(sqlite3_open(m_dir.filePath(QStringLiteral("index.sqlite")).toUtf8().constData(), &db), SQLITE_OK);
    // Each list's first two entries (16 bytes each) swapped.
    const char *swap = "UPDATE top_documents SET documents = substr(documents, 17, 16) || substr(documents, 1, 16) || substr(documents, 33)";
    const int rc = sqlite3_exec(db, swap, nullptr, nullptr, nullptr);
    sqlite3_close(db);
    QCOMPARE(rc, SQLITE_OK);

    const QList<FullTextHit> swapped = m_index.search(query, 2);
    QCOMPARE(swapped.size(), 2);
    QCOMPARE(swapped.at(0).bookId, before.at(1).bookId);
    QCOMPARE(swapped.at(1).bookId, before.at(0).bookId);
}

FOLIO_TEST_GUILESS_MAIN(TestTopDocuments)
#include "tst_topdocuments.moc"
