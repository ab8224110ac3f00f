/*
 * Tests the book list's data side without a window: records go into the model, and the sorting and
 * filtering proxy on top is read back through the ordinary item-model interface. The usual path is
 * to attach the proxy to an empty model, append records in one or more batches, set a sort column
 * or kept values, and compare the texts or ids that come out row by row. Each test builds its own
 * model, so no state passes between them. The catalogue connections made here are not opened,
 * because recomposing with the option off needs no database.
 */
#include "booklist/BookComposer.h"
#include "booklist/BookListModel.h"
#include "booklist/BookListRoles.h"
#include "booklist/BookListSortFilter.h"
#include "catalogue/CatalogueConnection.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QTest>
#include "TestMain.h"

#include "BookRecords.h"

namespace {

// The annotation carries the id, "Аннотация 7" for id 7, so rows can be told apart by it. A year,
// type or number left out stays a null QVariant.
BookRecord bookRecord(qint64 id, const QString &title, const QVariant &year = QVariant(), const QVariant &type = QVariant(),
                      const QVariant &regNo = QVariant())
{
    return testBookRecord(id, title, year, type, regNo, QStringLiteral("Аннотация %1").arg(id));
}

// The shown texts of one column, in the proxy's order.
QStringList columnTexts(const QAbstractItemModel &model, int column)
{
    QStringList texts;
    for (int row = 0; row < model.rowCount(); ++row)
        texts.append(model.index(row, column).data().toString());
    return texts;
}

} // namespace

// Qt Test runs the private slots in the order declared. A slot ending in _data fills a table
// first, and its partner then runs once for each row. Q_OBJECT in a .cpp file is why the .moc file
// is included at the end.
class TestBookListModel : public QObject
{
    Q_OBJECT

private slots:
    void keepsItsContract();
    void showsColumns();
    void showsTypeNamesForExactCodesOnly_data();
    void showsTypeNamesForExactCodesOnly();
    void recomposesLoadedRows();
    void sortsTitlesAsRussianIgnoringCase_data();
    void sortsTitlesAsRussianIgnoringCase();
    void sortsOtherColumns();
    void sortsALongListAsBatchByBatch_data();
    void sortsALongListAsBatchByBatch();
    void filtersYearAndType();
    void newListDropsFilters();
};

// Takes model and proxy through appends, sorts, filters, recomposing and clearing while a tester
// listens on each. The testers check the item-model rules as signals arrive and fail the test
// themselves, so a wrong signal shows up even where no QCOMPARE stands.
void TestBookListModel::keepsItsContract()
{
    BookListModel model;
    BookListSortFilter sortFilter;
    sortFilter.setBookModel(&model);
    QAbstractItemModelTester sourceTester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    QAbstractItemModelTester proxyTester(&sortFilter, QAbstractItemModelTester::FailureReportingMode::QtTest);
    sortFilter.sort(BookListModel::TitleColumn);

    model.append({bookRecord(3, "Вишня", 2001, "МУ"), bookRecord(1, "абрикос", 1999, "ИПП")});
    // An empty batch must neither add a row nor upset the testers; the three appends add 2 + 0 + 1
    // rows.
    model.append({});
    model.append({bookRecord(2, "Яблоко", QVariant(), "МР")});
    QCOMPARE(model.count(), 3);
    sortFilter.sort(BookListModel::YearColumn, Qt::DescendingOrder);
    // Filters keep shown names, not codes. Only book 3 has the code МУ, which is shown under this
    // name, so one row is left.
    sortFilter.setKeptValues(BookListModel::TypeColumn, {QStringLiteral("Методические указания")});
    QCOMPARE(sortFilter.rowCount(), 1);
    sortFilter.clearFilter(BookListModel::TypeColumn);
    QCOMPARE(sortFilter.rowCount(), 3);
    CatalogueConnection catalogue;
    BookComposer composer(catalogue);
    model.recompose(composer, false);
    model.clear();
    QCOMPARE(model.count(), 0);
    QCOMPARE(sortFilter.rowCount(), 0);
}

void TestBookListModel::showsColumns()
{
    BookListModel model;
    // The title starts with a carriage return and holds an ampersand, and the names hold a
    // no-break space. The comparisons with the record's own texts below check that the model hands
    // them on unchanged.
    BookRecord record = bookRecord(7, "\rДиагностика & лечение", 2003, "ИПП", "2003/7");
    record.names = QStringLiteral("Иванов\u00A0И.И.\r");
    record.annotation = QStringLiteral("Аннотация");
    model.append({record, bookRecord(8, "Без года")});

    const QStringList captions = {"Название", "Рег. номер", "Год издания", "Тип документа", ""};
    for (int column = 0; column < BookListModel::ColumnCount; ++column)
        QCOMPARE(model.headerData(column, Qt::Horizontal).toString(), captions.at(column));

    QCOMPARE(model.index(0, BookListModel::TitleColumn).data().toString(), record.title2);
    QCOMPARE(model.index(0, BookListModel::RegNoColumn).data().toString(), QStringLiteral("2003/7"));
    QCOMPARE(model.index(0, BookListModel::YearColumn).data().toString(), QStringLiteral("2003"));
    QCOMPARE(model.index(1, BookListModel::YearColumn).data().toString(), QString());
    QCOMPARE(model.index(0, BookListModel::TypeColumn).data().toString(), QStringLiteral("Инструкция по применению"));
    // The annotation is no column: every cell of the row answers it in its own role.
    for (int column = 0; column < BookListModel::ColumnCount; ++column)
        QCOMPARE(model.index(0, column).data(BookListRoles::Annotation).toString(), record.fullAnn());
    QCOMPARE(model.columnCount(), 4);
    QCOMPARE(model.index(0, BookListModel::RegNoColumn).data(BookListRoles::BookId).toLongLong(), 7);
    // Readers get the annotation with the title, as it is drawn below the row.
    QCOMPARE(model.index(0, BookListModel::TitleColumn).data(Qt::AccessibleDescriptionRole).toString(), record.fullAnn());

    const auto alignment = model.index(0, BookListModel::YearColumn).data(Qt::TextAlignmentRole).value<Qt::Alignment>();
    QVERIFY(alignment & Qt::AlignLeft);
    for (int column = 0; column < BookListModel::ColumnCount; ++column)
        QVERIFY(!(model.flags(model.index(0, column)) & Qt::ItemIsEditable));
    QCOMPARE(model.record(1).bookId, 8);
}

void TestBookListModel::showsTypeNamesForExactCodesOnly_data()
{
    // Codes have to match to the letter, with no trimming and no case folding. "мр" and "МР " are
    // therefore as unknown as "XYZ", and an unknown code shows a blank cell, not the raw code.
    QTest::addColumn<QVariant>("code");
    QTest::addColumn<QString>("shown");
    QTest::newRow("ИПП") << QVariant("ИПП") << "Инструкция по применению";
    QTest::newRow("МУ") << QVariant("МУ") << "Методические указания";
    QTest::newRow("МР") << QVariant("МР") << "Методические рекомендации";
    QTest::newRow("lower case") << QVariant("мр") << "";
    QTest::newRow("trailing blank") << QVariant("МР ") << "";
    QTest::newRow("leading blank") << QVariant(" МУ") << "";
    QTest::newRow("unknown code") << QVariant("XYZ") << "";
    QTest::newRow("apostrophe") << QVariant("М'Р") << "";
    QTest::newRow("empty") << QVariant(QString("")) << "";
    QTest::newRow("NULL") << QVariant() << "";
}

void TestBookListModel::showsTypeNamesForExactCodesOnly()
{
    QFETCH(QVariant, code);
    QFETCH(QString, shown);
    BookListModel model;
    model.append({bookRecord(1, "Название", 2000, code)});
    QCOMPARE(model.index(0, BookListModel::TypeColumn).data().toString(), shown);
}

void TestBookListModel::recomposesLoadedRows()
{
    BookListModel model;
    BookRecord record = bookRecord(1, "Название");
    record.annotation = QStringLiteral("<p>Текст &amp; ещё</p>");
    record.names = QStringLiteral("Петров\u00A0П.П.\r"); // composed with the option on
    model.append({record});
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    CatalogueConnection catalogue; // not needed with the option off
    BookComposer composer(catalogue);
    model.recompose(composer, false);
    // The names are dropped, the tags are removed and &amp; has become &. The text still begins
    // with a carriage return.
    QCOMPARE(model.record(0).fullAnn(), QStringLiteral("\rТекст & ещё"));
    QVERIFY(!changed.isEmpty());
    // One signal must start at row 0, reach the last column and name the Annotation role. Every
    // cell of a row answers that role, so a narrower signal would leave some cells unannounced.
    bool annotationChanged = false;
    for (const QList<QVariant> &signal : changed) {
        const auto topLeft = signal.at(0).toModelIndex();
        const auto bottomRight = signal.at(1).toModelIndex();
        annotationChanged |= topLeft.row() == 0 && bottomRight.column() == BookListModel::ColumnCount - 1
            && qvariant_cast<QList<int>>(signal.at(2)).contains(BookListRoles::Annotation);
    }
    QVERIFY(annotationChanged);
}

void TestBookListModel::sortsTitlesAsRussianIgnoringCase_data()
{
    // The numbers are indexes into the sorted titles, so each row must be a permutation of 0 to 8.
    // "shuffled" arrives as {4, 8, 1, 6}, {0, 3, 7, 2} and {5}, which puts later rows before and
    // between those already placed.
    QTest::addColumn<QList<int>>("arrival"); // the order in which the SQL returned the titles below

    QTest::newRow("as sorted") << QList<int>{0, 1, 2, 3, 4, 5, 6, 7, 8};
    QTest::newRow("reversed") << QList<int>{8, 7, 6, 5, 4, 3, 2, 1, 0};
    QTest::newRow("shuffled") << QList<int>{4, 8, 1, 6, 0, 3, 7, 2, 5};
}

void TestBookListModel::sortsTitlesAsRussianIgnoringCase()
{
    // The order by title: Russian letters first, ё beside е, letter case ignored.
    const QStringList sorted = {"абрикос", "Вишня", "ГРИПП: вакцинация", "ёлка", "Ель", "Яблоко", "Ящик", "apple", "Zebra"};
    QFETCH(QList<int>, arrival);
    BookListModel model;
    BookListSortFilter sortFilter;
    sortFilter.setBookModel(&model);
    sortFilter.sort(BookListModel::TitleColumn);
    // Rows arrive in batches while the list is already sorted.
    for (int i = 0; i < arrival.size(); i += 4) {
        QList<BookRecord> batch;
        for (int j = i; j < qMin(i + 4, int(arrival.size())); ++j)
            batch.append(bookRecord(arrival.at(j), sorted.at(arrival.at(j))));
        model.append(batch);
    }
    QCOMPARE(columnTexts(sortFilter, BookListModel::TitleColumn), sorted);

    sortFilter.sort(BookListModel::TitleColumn, Qt::DescendingOrder);
    // No two titles here are equal to the sort, so descending order is the exact mirror. Ties
    // would break that, because they keep the order in which they came.
    QStringList reversed = sorted;
    std::reverse(reversed.begin(), reversed.end());
    QCOMPARE(columnTexts(sortFilter, BookListModel::TitleColumn), reversed);
}

void TestBookListModel::sortsOtherColumns()
{
    BookListModel model;
    BookListSortFilter sortFilter;
    sortFilter.setBookModel(&model);
    // Book 3 has no year, book 5 has no type, and XYZ in book 2 is a code without a name, so the
    // year and type sorts both have blanks to place.
    model.append({bookRecord(1, "а", 2005, "МУ", "96/123"), bookRecord(2, "б", 1995, "XYZ", "2003/7"),
                  bookRecord(3, "в", QVariant(), "ИПП", "МУ 3.1.1.2232-07"), bookRecord(4, "г", 2003, "МР", "2003/81"),
                  bookRecord(5, "д", 10, QVariant(), "123")});

    sortFilter.sort(BookListModel::YearColumn);
    // A missing year sorts below every other: first when ascending, last when descending.
    QCOMPARE(columnTexts(sortFilter, BookListModel::YearColumn), (QStringList{"", "10", "1995", "2003", "2005"}));
    sortFilter.sort(BookListModel::YearColumn, Qt::DescendingOrder);
    QCOMPARE(columnTexts(sortFilter, BookListModel::YearColumn), (QStringList{"2005", "2003", "1995", "10", ""}));

    // Types by the names shown; equal names keep the order the rows came in.
    sortFilter.sort(BookListModel::TypeColumn);
    // XYZ and the missing type both show as blank, so books 2 and 5 lead in the order they came.
    // The names for ИПП, МР and МУ then give books 3, 4 and 1.
    QCOMPARE(columnTexts(sortFilter, BookListModel::TitleColumn), (QStringList{"б", "д", "в", "г", "а"}));

    // Registration numbers are texts, not numbers.
    sortFilter.sort(BookListModel::RegNoColumn);
    // Compared as text, 2003/7 comes before 2003/81 because 7 is less than 8, and 96/123 follows
    // both because 9 is greater than 2. As numbers, 96 would come before 123.
    QCOMPARE(columnTexts(sortFilter, BookListModel::RegNoColumn),
             (QStringList{"123", "2003/7", "2003/81", "96/123", "МУ 3.1.1.2232-07"}));

    // A column the list does not have leaves the order alone.
    sortFilter.sort(BookListModel::ColumnCount);
    // ColumnCount is one past the last column, so the request is ignored and the earlier sort
    // column stays.
    QCOMPARE(sortFilter.sortColumn(), BookListModel::RegNoColumn);
}

void TestBookListModel::sortsALongListAsBatchByBatch_data()
{
    QTest::addColumn<int>("column");
    QTest::addColumn<Qt::SortOrder>("order");
    QTest::newRow("titles") << int(BookListModel::TitleColumn) << Qt::AscendingOrder;
    QTest::newRow("titles descending") << int(BookListModel::TitleColumn) << Qt::DescendingOrder;
    QTest::newRow("registration numbers") << int(BookListModel::RegNoColumn) << Qt::AscendingOrder;
    QTest::newRow("years") << int(BookListModel::YearColumn) << Qt::AscendingOrder;
}

// A long list handed over at once (its keys made on several threads) and
// the same rows arriving in small batches (each merged into the order) end
// in one and the same order, equal keys in the order read.
void TestBookListModel::sortsALongListAsBatchByBatch()
{
    QFETCH(int, column);
    QFETCH(Qt::SortOrder, order);
    const QStringList words = {"грипп", "Грипп", "ёж", "Еж", "вакцина", "apple", "Zebra", "", "123", "эпидемия"};
    QList<BookRecord> records;
    for (int id = 1; id <= 20000; ++id) {
        // Both words depend only on id modulo 10, so there are ten titles with 2000 books each; id
        // 1 gives the empty word and "Еж". Such long runs of equal keys are what puts the order of
        // ties to the test.
        const QString title = words.at(id * 7 % words.size()) + QLatin1Char(' ') + words.at(id * 3 % words.size());
        // Every 13th book has no year. The others run from 1990 to 2019; id 14, for example, gives
        // 1990 + 154 % 30 = 1994.
        const QVariant year = id % 13 == 0 ? QVariant() : QVariant(1990 + id * 11 % 30);
        records.append(bookRecord(id, title, year, "МУ", QStringLiteral("%1/%2").arg(id % 97).arg(id % 5)));
    }
    BookListModel atOnce;
    BookListSortFilter atOnceSorted;
    atOnceSorted.setBookModel(&atOnce);
    // Both proxies get their sort order before any row arrives, so the two lists differ only in
    // the size of the appends.
    atOnceSorted.sort(column, order);
    atOnce.append(records);
    BookListModel inBatches;
    BookListSortFilter inBatchesSorted;
    inBatchesSorted.setBookModel(&inBatches);
    inBatchesSorted.sort(column, order);
    // 20000 rows make 28 batches of 700 and a last one of 400, because mid() stops at the end of
    // the list.
    for (qsizetype first = 0; first < records.size(); first += 700)
        inBatches.append(records.mid(first, 700));

    QCOMPARE(atOnceSorted.rowCount(), int(records.size()));
    QStringList differences;
    for (int row = 0; row < atOnceSorted.rowCount() && differences.size() < 5; ++row) {
        const QVariant a = atOnceSorted.index(row, 0).data(BookListRoles::BookId);
        const QVariant b = inBatchesSorted.index(row, 0).data(BookListRoles::BookId);
        if (a != b)
            differences.append(QStringLiteral("row %1: %2 and %3").arg(row).arg(a.toInt()).arg(b.toInt()));
    }
    QVERIFY2(differences.isEmpty(), qPrintable(differences.join(QStringLiteral("; "))));
    // Each row sorts no earlier than the one before, ties in the order read.
    for (int row = 1; row < atOnceSorted.rowCount(); ++row) {
        const QModelIndex before = atOnceSorted.index(row - 1, column);
        const QModelIndex here = atOnceSorted.index(row, column);
        // Ids were given in reading order, so of two neighbours with the same text the smaller id
        // must come first, in descending order too.
        if (before.data() == here.data())
            QVERIFY(atOnceSorted.index(row - 1, 0).data(BookListRoles::BookId).toInt()
                    < atOnceSorted.index(row, 0).data(BookListRoles::BookId).toInt());
    }
}

void TestBookListModel::filtersYearAndType()
{
    BookListModel model;
    BookListSortFilter sortFilter;
    sortFilter.setBookModel(&model);
    sortFilter.sort(BookListModel::TitleColumn);
    // The code of book 2 has no name and that of book 5 is in lower case, so both count as blank
    // in the type column. Book 3 is the one without a year.
    model.append({bookRecord(1, "а", 2005, "МУ"), bookRecord(2, "б", 1995, "XYZ"), bookRecord(3, "в", QVariant(), "МУ"),
                  bookRecord(4, "г", 2003, "МР"), bookRecord(5, "д", 2003, "мр")});

    QCOMPARE(sortFilter.distinctValues(BookListModel::YearColumn), (QStringList{"", "1995", "2003", "2005"}));
    QCOMPARE(sortFilter.distinctValues(BookListModel::TypeColumn),
             (QStringList{"", "Методические рекомендации", "Методические указания"}));
    QVERIFY(sortFilter.distinctValues(BookListModel::TitleColumn).isEmpty());

    QSignalSpy filterChanged(&sortFilter, &BookListSortFilter::filterChanged);
    // The empty string stands for books without a year, so book 3 stays along with books 4 and 5
    // from 2003.
    sortFilter.setKeptValues(BookListModel::YearColumn, {"2003", ""});
    QVERIFY(sortFilter.isFiltered(BookListModel::YearColumn));
    QCOMPARE(sortFilter.headerData(BookListModel::YearColumn, Qt::Horizontal, Qt::ToolTipRole).toString(),
             QStringLiteral("Фильтр включён"));
    QVERIFY(sortFilter.headerData(BookListModel::TypeColumn, Qt::Horizontal, Qt::ToolTipRole).isNull());
    QCOMPARE(sortFilter.headerData(BookListModel::YearColumn, Qt::Horizontal).toString(), QStringLiteral("Год издания"));
    QCOMPARE(columnTexts(sortFilter, BookListModel::TitleColumn), (QStringList{"в", "г", "д"}));
    // A row has to pass the filters of both columns: of books 3, 4 and 5, only 5 has a blank type.
    sortFilter.setKeptValues(BookListModel::TypeColumn, {""});
    QCOMPARE(columnTexts(sortFilter, BookListModel::TitleColumn), (QStringList{"д"}));
    sortFilter.clearFilter(BookListModel::YearColumn);
    QCOMPARE(columnTexts(sortFilter, BookListModel::TitleColumn), (QStringList{"б", "д"}));
    QCOMPARE(filterChanged.count(), 3);

    // Rows loaded later obey the filter on.
    model.append({bookRecord(6, "е", 2000, "ZZZ"), bookRecord(7, "ж", 2000, "ИПП")});
    // ZZZ has no name, so book 6 passes as blank. ИПП has a name that is not among those kept, so
    // book 7 stays hidden.
    QCOMPARE(columnTexts(sortFilter, BookListModel::TitleColumn), (QStringList{"б", "д", "е"}));

    // Other columns cannot be filtered.
    sortFilter.setKeptValues(BookListModel::TitleColumn, {"а"});
    QVERIFY(!sortFilter.isFiltered(BookListModel::TitleColumn));
}

void TestBookListModel::newListDropsFilters()
{
    BookListModel model;
    BookListSortFilter sortFilter;
    sortFilter.setBookModel(&model);
    model.append({bookRecord(1, "а", 2005), bookRecord(2, "б", 1995)});
    sortFilter.setKeptValues(BookListModel::YearColumn, {"1995"});
    QCOMPARE(sortFilter.rowCount(), 1);
    // The spy starts after the filter is set, so the one signal counted comes from emptying and
    // refilling the list.
    QSignalSpy filterChanged(&sortFilter, &BookListSortFilter::filterChanged);
    model.clear();
    // Neither new book is from 1995, so both would be hidden if the old filter were still on.
    model.append({bookRecord(3, "в", 2005), bookRecord(4, "г", 2001)});
    QVERIFY(!sortFilter.isFiltered(BookListModel::YearColumn));
    QCOMPARE(sortFilter.rowCount(), 2);
    QCOMPARE(filterChanged.count(), 1);
}

FOLIO_TEST_MAIN(TestBookListModel)
#include "tst_booklistmodel.moc"
