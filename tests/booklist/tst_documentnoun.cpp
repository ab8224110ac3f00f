/*
 * Checks the Russian noun that follows a count, with one table row for each count and its whole
 * text. The last digit picks the form, 1, 2 to 4 or the rest, unless the last two digits are 11 to
 * 14: 101 and 1021 take "документ", but 111 and 1011 take "документов".
 */
#include "booklist/DocumentNoun.h"

#include <QTest>
#include "TestMain.h"

class TestDocumentNoun : public QObject
{
    Q_OBJECT

private slots:
    void formForCount_data();
    void formForCount();
};

void TestDocumentNoun::formForCount_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<QString>("status");
    const QList<QPair<int, QString>> table = {
        {1, "1 документ"},
        {2, "2 документа"},
        {4, "4 документа"},
        {5, "5 документов"},
        {11, "11 документов"},
        {12, "12 документов"},
        {14, "14 документов"},
        {20, "20 документов"},
        {21, "21 документ"},
        {22, "22 документа"},
        {101, "101 документ"},
        {111, "111 документов"},
        {112, "112 документов"},
        {1000, "1000 документов"},
        {0, "0 документов"},
        {3, "3 документа"},
        {10, "10 документов"},
        {13, "13 документов"},
        {15, "15 документов"},
        {1011, "1011 документов"},
        {1021, "1021 документ"},
        {20000, "20000 документов"},
        {20001, "20001 документ"},
        {104, "104 документа"},
    };
    // The count doubles as the row's name, so a failure report shows which number went wrong.
    for (const auto &[count, status] : table)
        QTest::newRow(qPrintable(QString::number(count))) << count << status;
}

void TestDocumentNoun::formForCount()
{
    QFETCH(int, count);
    QFETCH(QString, status);
    // DocumentNoun gives the noun alone; the number and the space are put before it here.
    QCOMPARE(QString::number(count) + QLatin1Char(' ') + DocumentNoun(count), status);
}

FOLIO_TEST_APPLESS_MAIN(TestDocumentNoun)
#include "tst_documentnoun.moc"
