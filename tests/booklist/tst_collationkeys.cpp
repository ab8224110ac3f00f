/*
 * Packs the sort keys of 800 texts in two batches and compares pairs of them by bytes. Less-than
 * and equality of two keys must agree with what ucol_strcoll says about the texts themselves. All
 * lookups come after the second append, so keys of the first batch are read once the container has
 * grown.
 */
#include "booklist/CollationKeys.h"

#include <QTest>
#include "TestMain.h"

#include <unicode/ucol.h>

#include <memory>

// Packed keys must order texts as the collator does, across the blocks a
// batch fills and after later batches were appended (the views must not move).
class TestCollationKeys : public QObject
{
    Q_OBJECT

private slots:
    void ordersAsTheCollatorAcrossBlocksAndBatches();
};

void TestCollationKeys::ordersAsTheCollatorAcrossBlocksAndBatches()
{
    UErrorCode status = U_ZERO_ERROR;
    const std::unique_ptr<UCollator, void (*)(UCollator *)> collator(ucol_open("ru", &status), ucol_close);
    QVERIFY(U_SUCCESS(status));
    // Secondary strength leaves case out: "ель0" and "ЕЛЬ0" compare as equal, so the equality half
    // of the check has real pairs to work on.
    ucol_setStrength(collator.get(), UCOL_SECONDARY);

    // Case, ё, Latin, digits, empty and long texts; repeated so that each batch fills several blocks.
    const QStringList words = {QStringLiteral("Ёлка"), QStringLiteral("елка"), QStringLiteral("ель"),
                               QStringLiteral("ЕЛЬ"), QStringLiteral("Яблоко"), QStringLiteral("абрикос"),
                               QStringLiteral("Zebra"), QStringLiteral("10 лет"), QStringLiteral("9 лет"),
                               QString(), QString(600, QChar(0x0436))};
    QStringList texts;
    for (int round = 0; round < 800; ++round)
        texts.append(words.at(round % words.size()) + QString::number(round % 7));

    CollationKeys keys;
    const int half = int(texts.size()) / 2;
    for (const auto &[from, to] : {std::pair(0, half), std::pair(half, int(texts.size()))}) {
        CollationKeys::Batch batch;
        for (int at = from; at < to; ++at)
            batch.add(collator.get(), texts.at(at));
        keys.append(std::move(batch));
    }
    QCOMPARE(keys.size(), std::size_t(texts.size()));

    // Words repeat every 11 texts and digits every 7, so the first 77 texts hold every
    // combination. The left side steps through both batches up to 798; the right side stays in the
    // first.
    for (int left = 0; left < texts.size(); left += 7) {
        for (int right = 0; right < int(words.size()) * 7; ++right) {
            const QString &a = texts.at(left);
            const QString &b = texts.at(right);
            const UCollationResult expected = ucol_strcoll(collator.get(), reinterpret_cast<const UChar *>(a.utf16()),
                                                           int(a.size()), reinterpret_cast<const UChar *>(b.utf16()),
                                                           int(b.size()));
            const std::string_view keyA = keys[std::size_t(left)];
            const std::string_view keyB = keys[std::size_t(right)];
            // Greater needs no test of its own: it is the case where both comparisons are false.
            QVERIFY2((keyA < keyB) == (expected == UCOL_LESS) && (keyA == keyB) == (expected == UCOL_EQUAL),
                     qPrintable(a.left(20) + QStringLiteral(" / ") + b.left(20)));
        }
    }
}

FOLIO_TEST_APPLESS_MAIN(TestCollationKeys)
#include "tst_collationkeys.moc"
