// The seven panels as the main window creates and hosts them: the class of
// each selector index, ownership, font and accessibility, and switching
// between them, which keeps each panel's place and text and searches nothing.

#include "PanelWindow.h"
#include "TestEnvironment.h"

#include "search/ListPanel.h"
#include "search/ListPanelView.h"
#include "search/TextSearchPanel.h"
#include "search/SearchPanelFactory.h"

#include <QAccessible>
#include <QFontDatabase>
#include <QHeaderView>
#include <QLineEdit>
#include <QTest>
#include "TestMain.h"
#include <QVBoxLayout>

#include <array>
#include <memory>

// Builds search panels by selector index inside a PanelWindow and checks them as widgets, as lists
// for screen readers and as panels taking turns on screen. init() makes a new window for each test
// and data row and cleanup() destroys it, while the scoped settings last for the whole run.
// showOnly() creates a panel on first use, keeps it in m_panels and hides the others. The host's
// list of handed queries shows whether a search was started.
class TestSearchPanelFactory : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void panelOfIndex_data();
    void panelOfIndex();
    void noPanelOutsideTheSelector();
    void listsReadableByScreenReaders_data();
    void listsReadableByScreenReaders();
    void switchingKeepsPlaceAndText();

private:
    // showSearchPanel as the main window does it: the one panel visible.
    void showOnly(int index);

    std::unique_ptr<ScopedSettings> m_settings;
    std::unique_ptr<PanelWindow> m_bench;
    // Points into m_bench, so it is valid only from init() until the bench is destroyed.
    RecordingHost *m_host = nullptr;
    // One slot per search type, null until showOnly() first shows that panel. The pointers do not
    // own the widgets.
    std::array<QWidget *, SearchTypes.size()> m_panels{};
};

void TestSearchPanelFactory::initTestCase()
{
    m_settings = std::make_unique<ScopedSettings>();
}

void TestSearchPanelFactory::init()
{
    m_bench = std::make_unique<PanelWindow>();
    m_host = &m_bench->host;
    QVERIFY(m_bench->isReady());
    // Pointers left from the previous test belong to its window. If they stayed, showOnly() would
    // take those panels as already made.
    m_panels.fill(nullptr);
}

void TestSearchPanelFactory::cleanup()
{
    m_bench.reset();
}

void TestSearchPanelFactory::showOnly(int index)
{
    if (!m_panels[index])
        m_panels[index] = m_bench->addPanel(index);
    // Slots not yet filled are null and are skipped. After panels 1 and 5, showOnly(3) hides those
    // two and leaves 3 visible.
    for (int i = 0; i < int(m_panels.size()); ++i)
        if (m_panels[i])
            m_panels[i]->setVisible(i == index);
    // Callers set current rows and read the model as soon as this returns, so the wait belongs
    // here.
    QVERIFY(m_bench->waitForLists());
}

void TestSearchPanelFactory::panelOfIndex_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("className");
    QTest::newRow("0") << 0 << QStringLiteral("RubricPanel");
    QTest::newRow("1") << 1 << QStringLiteral("AuthorPanel");
    QTest::newRow("2") << 2 << QStringLiteral("InstitutionPanel");
    QTest::newRow("3") << 3 << QStringLiteral("YearPanel");
    QTest::newRow("4") << 4 << QStringLiteral("TypePanel");
    QTest::newRow("5") << 5 << QStringLiteral("TextSearchPanel");
    QTest::newRow("6") << 6 << QStringLiteral("RegNoPanel");
    QTest::newRow("7") << 7 << QStringLiteral("FavouritesPanel");
    QTest::newRow("full text") << searchTypeNumber(SearchType::FullText) << QStringLiteral("FullTextPanel");
}

void TestSearchPanelFactory::panelOfIndex()
{
    QFETCH(int, index);
    QFETCH(QString, className);
    // Calls the factory directly, so parent, hidden state and font are checked as the factory left
    // them. QPointer turns null when the widget is deleted, which the last check relies on.
    QPointer<QWidget> panel = createSearchPanel(*searchTypeOfNumber(index), *m_host, &m_bench->window);
    QVERIFY(panel);
    QCOMPARE(QString::fromLatin1(panel->metaObject()->className()), className);
    QCOMPARE(panel->parentWidget(), &m_bench->window);
    QVERIFY(panel->isHidden()); // shown only when the host shows it
    QCOMPARE(panel->font(), QFontDatabase::systemFont(QFontDatabase::GeneralFont));
    QVERIFY(QFontMetrics(panel->font()).inFontUcs4(U'Ж'));
    QCOMPARE(qobject_cast<TextSearchPanel *>(panel) != nullptr, index == 5 || index == 6); // RegNoPanel derives from TextSearchPanel
    // Indexes 0 to 4 must be lists; for index 7 both this cast and the one above must give null.
    QCOMPARE(qobject_cast<ListPanel *>(panel) != nullptr, index < 5);
    // Creating a panel searches nothing.
    QVERIFY(m_host->handed.isEmpty());
    // The host goes with the bench, so everything read from m_host comes before this line. The
    // reset in cleanup() then finds an empty pointer and does nothing.
    m_bench.reset();
    QVERIFY(!panel); // owned by its parent
}

void TestSearchPanelFactory::noPanelOutsideTheSelector()
{
    // The two nearest numbers outside the range: one below 0, and one past the last index.
    QCOMPARE(m_bench->addPanel(-1), nullptr);
    QCOMPARE(m_bench->addPanel(int(SearchTypes.size())), nullptr);
}

void TestSearchPanelFactory::listsReadableByScreenReaders_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("caption");
    QTest::newRow("rubrics") << 0 << QStringLiteral("Рубрики ГСНТИ");
    QTest::newRow("authors") << 1 << QStringLiteral("Авторы");
    QTest::newRow("institutions") << 2 << QStringLiteral("Учреждения");
    QTest::newRow("years") << 3 << QStringLiteral("Годы");
    QTest::newRow("types") << 4 << QStringLiteral("Типы документов");
}

void TestSearchPanelFactory::listsReadableByScreenReaders()
{
    QFETCH(int, index);
    QFETCH(QString, caption);
    showOnly(index);
    auto *panel = qobject_cast<ListPanel *>(m_panels[index]);
    ListPanelView *grid = panel->grid();
    QCOMPARE(grid->model()->headerData(0, Qt::Horizontal).toString(), caption);
    QVERIFY(!grid->header()->isHidden());
    QCOMPARE(grid->accessibleName(), caption);

    QAccessibleInterface *table = QAccessible::queryAccessibleInterface(grid);
    QVERIFY(table);
    QAccessibleTableInterface *cells = table->tableInterface();
    QVERIFY(cells);
    QCOMPARE(cells->rowCount(), grid->model()->rowCount());
    QCOMPARE(cells->columnCount(), 1);
    // Row 1 is the second row, so each list must have at least two entries for this check.
    QAccessibleInterface *cell = cells->cellAt(1, 0);
    QVERIFY(cell);
    QCOMPARE(cell->text(QAccessible::Name), grid->model()->index(1, 0).data().toString());
    // Read-only: no cell can be edited.
    QVERIFY(!(grid->model()->flags(grid->model()->index(1, 0)) & Qt::ItemIsEditable));
}

void TestSearchPanelFactory::switchingKeepsPlaceAndText()
{
    showOnly(1);
    auto *authors = qobject_cast<ListPanel *>(m_panels[1]);
    // Row 7 here and row 4 in the years are away from the top, so a list that fell back to its
    // first row would be noticed.
    authors->grid()->setCurrentIndex(authors->grid()->model()->index(7, 0));
    showOnly(5);
    auto *title = qobject_cast<TextSearchPanel *>(m_panels[5]);
    TextPanelForm(title).patternEdit->setText(QStringLiteral("грипп"));
    showOnly(3);
    auto *years = qobject_cast<ListPanel *>(m_panels[3]);
    years->grid()->setCurrentIndex(years->grid()->model()->index(4, 0));
    // Starts the record afresh, so the check after the loop covers switching alone, whatever the
    // selections above handed over.
    m_host->forget();

    // Around all seven and back: every panel as it was, and no search ran.
    for (int index : {0, 1, 2, 3, 4, 5, 6, 1, 5, 3})
        showOnly(index);
    QVERIFY(m_host->handed.isEmpty());
    QCOMPARE(authors->grid()->currentIndex().row(), 7);
    QCOMPARE(years->grid()->currentIndex().row(), 4);
    QCOMPARE(TextPanelForm(title).patternEdit->text(), QStringLiteral("грипп"));
    // Panel 6 is first created in the loop and nothing is typed into it, so text from panel 5 must
    // not turn up here.
    QCOMPARE(TextPanelForm(m_panels[6]).patternEdit->text(), QString());
    // The loop ended on 3 and has created all of 0 to 6 by now, so no slot read here is null.
    for (int index = 0; index < 7; ++index)
        QCOMPARE(m_panels[index]->isVisible(), index == 3);
}

FOLIO_TEST_MAIN(TestSearchPanelFactory)
#include "tst_searchpanelfactory.moc"
