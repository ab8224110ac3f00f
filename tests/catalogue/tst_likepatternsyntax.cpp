/*
 * Runs two table-driven Qt tests over LikePatternSyntax. One gives a pattern to problem() and
 * looks for an expected phrase in the message, an empty phrase meaning that no message may come
 * back. The other sends a pattern through treatingYoAsYe(), checks that the result is still valid
 * and lets JetLikePattern match it against a text. Qt Test calls each _data slot first, then the
 * slot of the same name once per row.
 */
#include "sqlite/JetLikePattern.h"
#include "catalogue/LikePatternSyntax.h"

#include <QTest>
#include "TestMain.h"

// Which typed patterns Jet would reject and why, and the pattern that lets
// "е" and "ё" match each other, checked by what the matcher then finds.
class TestLikePatternSyntax : public QObject
{
    Q_OBJECT

private slots:
    void problem_data();
    void problem();
    void yoAsYe_data();
    void yoAsYe();
};

void TestLikePatternSyntax::problem_data()
{
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<QString>("problem"); // a word of the message; empty for a valid pattern

    // Fragments of the messages, sought with a case-sensitive contains(), so the capital in the
    // third one counts.
    const QString unclosed = QStringLiteral("не закрыта");
    const QString reversed = QStringLiteral("обратном порядке");
    const QString hyphens = QStringLiteral("Два дефиса");
    QTest::newRow("plain") << QStringLiteral("грипп") << QString();
    QTest::newRow("wildcards") << QStringLiteral("%_%") << QString();
    QTest::newRow("empty") << QString() << QString();
    QTest::newRow("closing bracket alone") << QStringLiteral("a]b") << QString();
    QTest::newRow("set") << QStringLiteral("[абв]") << QString();
    QTest::newRow("range") << QStringLiteral("[а-я]") << QString();
    QTest::newRow("range of one") << QStringLiteral("[a-a]") << QString();
    QTest::newRow("negated range") << QStringLiteral("%[!0-9]%") << QString();
    QTest::newRow("empty set") << QStringLiteral("[]") << QString();
    QTest::newRow("bracket in a set") << QStringLiteral("[[]") << QString();
    QTest::newRow("hyphen at the end") << QStringLiteral("[a-]") << QString();
    QTest::newRow("hyphen at the start") << QStringLiteral("[-a]") << QString();
    // By code point a (97) comes after Z (90), which would make this range reversed; it is valid
    // only when both ends are compared in one letter case.
    QTest::newRow("range ignores letter case") << QStringLiteral("[a-Z]") << QString();
    QTest::newRow("open bracket alone") << QStringLiteral("[") << unclosed;
    QTest::newRow("unclosed set") << QStringLiteral("%[абв%") << unclosed;
    QTest::newRow("second set unclosed") << QStringLiteral("[а]x[б") << unclosed;
    QTest::newRow("reversed range") << QStringLiteral("[я-а]") << reversed;
    // The opposite case: 90 to 97 rises by code point, but z to a falls once letter case is
    // ignored.
    QTest::newRow("reversed in letter case") << QStringLiteral("[Z-a]") << reversed;
    QTest::newRow("reversed after a valid set") << QStringLiteral("[а-я][9-0]") << reversed;
    QTest::newRow("two hyphens") << QStringLiteral("[a--z]") << hyphens;
    QTest::newRow("hyphens alone") << QStringLiteral("[--]") << hyphens;
}

void TestLikePatternSyntax::problem()
{
    QFETCH(QString, pattern);
    QFETCH(QString, problem);
    const QString found = LikePatternSyntax::problem(pattern);
    if (problem.isEmpty())
        QCOMPARE(found, QString());
    else
        QVERIFY2(found.contains(problem), qPrintable(found));
}

void TestLikePatternSyntax::yoAsYe_data()
{
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("matches");

    QTest::newRow("ye finds yo") << QStringLiteral("%бруцеллез%") << QStringLiteral("Лечение бруцеллёза") << true;
    QTest::newRow("yo finds ye") << QStringLiteral("%ёж%") << QStringLiteral("Ежевика") << true;
    QTest::newRow("capital yo finds small ye") << QStringLiteral("Ёж") << QStringLiteral("еж") << true;
    QTest::newRow("yo finds yo") << QStringLiteral("%ёж%") << QStringLiteral("Ёжик") << true;
    QTest::newRow("other letters stay") << QStringLiteral("%ёж%") << QStringLiteral("уж") << false;
    QTest::newRow("set with ye takes yo") << QStringLiteral("[е]") << QStringLiteral("ё") << true;
    QTest::newRow("set with yo takes ye") << QStringLiteral("[ё]") << QStringLiteral("Е") << true;
    // ё is U+0451, beyond я at U+044F, so by code point the span а-е does not hold it.
    QTest::newRow("range over ye takes yo") << QStringLiteral("[а-е]") << QStringLiteral("ё") << true;
    QTest::newRow("range without either") << QStringLiteral("[ж-я]") << QStringLiteral("ё") << false;
    // In a negated set the other letter of the pair is shut out too, since ё counts as е here.
    QTest::newRow("negated ye leaves yo out") << QStringLiteral("[!е]") << QStringLiteral("ё") << false;
    QTest::newRow("negated ye takes others") << QStringLiteral("[!е]") << QStringLiteral("ж") << true;
    QTest::newRow("leading hyphen stays itself") << QStringLiteral("[-е]") << QStringLiteral("-") << true;
    QTest::newRow("leading hyphen, yo added") << QStringLiteral("[-е]") << QStringLiteral("ё") << true;
    // An е put right after this hyphen would make the range ё-е, and the hyphen itself would no
    // longer match.
    QTest::newRow("trailing hyphen stays itself") << QStringLiteral("[ё-]") << QStringLiteral("-") << true;
    QTest::newRow("trailing hyphen, ye added") << QStringLiteral("[ё-]") << QStringLiteral("е") << true;
    QTest::newRow("wildcards kept") << QStringLiteral("_е%") << QStringLiteral("лёд") << true;
}

void TestLikePatternSyntax::yoAsYe()
{
    QFETCH(QString, pattern);
    QFETCH(QString, text);
    QFETCH(bool, matches);
    const QString treated = LikePatternSyntax::treatingYoAsYe(pattern);
    // A failed QCOMPARE returns from the slot, so the matcher below gets only patterns that
    // problem() accepts.
    QCOMPARE(LikePatternSyntax::problem(treated), QString());
    // toStdString() gives UTF-8, where a Cyrillic letter takes two bytes; for «_е%» to find «лёд»
    // the underscore must stand for a letter, not a byte.
    QCOMPARE(JetLikePattern(treated.toStdString()).matches(text.toStdString()), matches);
}

FOLIO_TEST_MAIN(TestLikePatternSyntax)
#include "tst_likepatternsyntax.moc"
