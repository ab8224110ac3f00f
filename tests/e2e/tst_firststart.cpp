// A new user's first start on the demo catalogue beside the program: it
// opens without a question and with no search type chosen; each of the seven
// search types, chosen and driven with the keyboard alone, finds the
// documents the demo holds for it; switching back finds each panel as it was
// left.

#include "ui_MainWindow.h"
#include "BookQueryText.h"
#include "TestMain.h"
#include "DemoProgram.h"
#include "TestEnvironment.h"

#include "catalogue/CatalogueConnection.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QLineEdit>
#include <QtTest>

using namespace Demo;

// The slots share one running program and Qt Test runs them in the order of their declaration, so
// each starts from what the one before left. The start state is checked first, before a panel has
// been asked for. The two data-driven slots then search through the panels, and the last slot
// reads the row and the text they left behind. Moving a slot, or adding a data row, can change
// what a later slot must expect.
class TestFirstStart : public QObject
{
    Q_OBJECT

    std::unique_ptr<ScopedSettings> m_settings;
    // Declared after m_settings because members are destroyed in reverse order: even without
    // cleanupTestCase the program goes before its settings.
    std::unique_ptr<Start> m_start;

    MainWindow &window() { return m_start->window(); }

    // The book list holds the documents of the list panel's current row.
    void findsTheRowsDocuments(Demo::SearchType type, const QAbstractItemView *list)
    {
        // The text of the current row is the key for the expected documents, so this must be read
        // after the key press that moved the row. A failed check returns from this helper only;
        // the calling slot goes on, already marked as failed.
        const QString row = list->currentIndex().data().toString();
        const QList<qint64> expected = booksOfListRow(type, row);
        // With nothing expected, an empty book list would pass the comparisons below and prove
        // nothing.
        QVERIFY2(!expected.isEmpty(), qPrintable(row));
        // The count is polled because the result may arrive after the key press. The lists are
        // compared once it fits, order included.
        QTRY_COMPARE(statusCount(window()), expected.size());
        QCOMPARE(shownBooks(window()), expected);
    }

    int visiblePanels()
    {
        int visible = 0;
        // searchPanel() can give null, as it does for each type before the first choice, so the
        // pointer is tested before its visibility.
        for (int index = 0; index < MainWindow::SearchTypeCount; ++index)
            if (window().searchPanel(index) && window().searchPanel(index)->isVisible())
                ++visible;
        return visible;
    }

private slots:
    void initTestCase()
    {
        m_settings = std::make_unique<ScopedSettings>();
        // Set up before the program starts, so that dialogs raised during the start are recorded
        // too. It lasts for this slot only; later slots make their own.
        UnaskedDialogs unasked;
        m_start = std::make_unique<Start>();
        QVERIFY(m_start->started);
        QVERIFY(m_start->shown);
        QVERIFY2(unasked.seen.isEmpty(), qPrintable(unasked.list()));
    }

    void cleanupTestCase()
    {
        // The program must end while its settings still exist, so the order is the reverse of
        // initTestCase.
        m_start.reset();
        m_settings.reset();
    }

    void opensTheDemoWithNoTypeChosen()
    {
        QVERIFY(window().catalogue().isOpen());
        QCOMPARE(window().catalogue().databaseFile(), PathSettings::programFolder() + QStringLiteral("books.mdb"));
        QVERIFY(window().isMaximized());
        // An index of -1 is how a QComboBox says that no item is current.
        QCOMPARE(window().searchTypeSelector()->currentIndex(), -1);
        QVERIFY(window().searchTypeSelector()->currentText().isEmpty());
        for (int index = 0; index < MainWindow::SearchTypeCount; ++index)
            QVERIFY(!window().searchPanel(index));
        QCOMPARE(window().ui()->bookListView->model()->rowCount(), 0);
        QVERIFY(window().statusText()->text().isEmpty());
        QVERIFY(!m_start->ui().actionShowDocument->isEnabled());
    }

    void listPanelsFindByKeyboard_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("caption");
        QTest::newRow("rubrics") << int(Rubrics) << QStringLiteral("По рубрикам ГСНТИ");
        QTest::newRow("authors") << int(Authors) << QStringLiteral("По авторам");
        QTest::newRow("institutions") << int(Institutions) << QStringLiteral("По учреждениям");
        QTest::newRow("years") << int(Years) << QStringLiteral("По году издания");
        QTest::newRow("types") << int(Types) << QStringLiteral("По типу документа");
    }

    // The selector, Tab into the panel's list (its current row is searched
    // on entering), then the Down arrow (the next row is searched).
    void listPanelsFindByKeyboard()
    {
        QFETCH(int, type);
        QFETCH(QString, caption);
        UnaskedDialogs unasked;
        QWidget *panel = chooseSearchType(window(), type);
        QVERIFY(panel);
        QCOMPARE(window().searchTypeSelector()->currentText(), caption);
        QCOMPARE(visiblePanels(), 1);
        auto *list = panel->findChild<QAbstractItemView *>();
        QVERIFY(list);
        // The Down arrow below needs a second row to go to.
        QVERIFY(list->model()->rowCount() > 1);

        QVERIFY(tabTo(list));
        // Row 0 is current because each data row uses a panel that no earlier slot has touched.
        QCOMPARE(list->currentIndex().row(), 0);
        findsTheRowsDocuments(Demo::SearchType(type), list);
        QVERIFY(m_start->ui().actionShowDocument->isEnabled());

        // This leaves row 1 current in each list; switchingBackKeepsEachPanelAsLeft relies on it
        // for the years.
        QTest::keyClick(list, Qt::Key_Down);
        QCOMPARE(list->currentIndex().row(), 1);
        findsTheRowsDocuments(Demo::SearchType(type), list);
        QVERIFY2(unasked.seen.isEmpty(), qPrintable(unasked.list()));
    }

    void textPanelsFindByKeyboard_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QList<qint64>>("expected");
        QTest::newRow("a word of a title") << int(Titles) << QStringLiteral("туберкулез")
                                           << booksWithText(QStringLiteral("туберкулез"));
        // This is the last row that types into the title box, so its text is what the final slot
        // finds there. A further title row belongs above it.
        QTest::newRow("a word in other letter case") << int(Titles) << QStringLiteral("ГИГИЕНИЧЕСКИЕ")
                                                     << booksWithText(QStringLiteral("гигиенические"));
        // The typed pattern ends in "%", but the expected documents are looked up by the bare
        // prefix: "2004/%" is typed and "2004/" is compared.
        QTest::newRow("a registration number's start") << int(RegNos) << QStringLiteral("2004/%")
                                                       << booksWithRegNoPrefix(QStringLiteral("2004/"));
        QTest::newRow("a registration number in full") << int(RegNos) << QStringLiteral("МУ 3.1.1.2232-07%")
                                                       << booksWithRegNoPrefix(QStringLiteral("МУ 3.1.1.2232-07"));
    }

    // The selector, Tab into the text box, type, Enter.
    void textPanelsFindByKeyboard()
    {
        QFETCH(int, type);
        QFETCH(QString, typed);
        QFETCH(QList<qint64>, expected);
        QVERIFY(!expected.isEmpty());
        UnaskedDialogs unasked;
        QVERIFY(searchFor(window(), type, typed));
        QCOMPARE(visiblePanels(), 1);
        QTRY_COMPARE(statusCount(window()), expected.size());
        QCOMPARE(shownBooks(window()), expected);
        QVERIFY2(unasked.seen.isEmpty(), qPrintable(unasked.list()));
    }

    // Each panel comes back as it was left; coming back runs no search.
    void switchingBackKeepsEachPanelAsLeft()
    {
        // This is the query of the last text row run. Choosing two other types below must leave it
        // as it is.
        const BookQuery lastQuery = window().lastQuery();
        QWidget *years = chooseSearchType(window(), Years);
        QVERIFY(years);
        QCOMPARE(years->findChild<QAbstractItemView *>()->currentIndex().row(), 1);
        QWidget *titles = chooseSearchType(window(), Titles);
        QVERIFY(titles);
        QCOMPARE(titles->findChild<QLineEdit *>(QStringLiteral("patternEdit"))->text(), QStringLiteral("ГИГИЕНИЧЕСКИЕ"));
        QCOMPARE(window().lastQuery(), lastQuery);
        QCOMPARE(visiblePanels(), 1);
    }
};

// The .moc file is included after this line because moc generates the code for a Q_OBJECT class,
// and that code needs the class definition from this .cpp file.
FOLIO_TEST_MAIN(TestFirstStart)
#include "tst_firststart.moc"
