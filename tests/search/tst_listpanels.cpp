// The five list panels on the real widgets and the real catalogue engine:
// what each list shows and in which order, the query of every row, and
// the common behaviour: no search on opening, the focus-enter search,
// refresh after a reconnect, and the failure to open a list.

#include "MessageBoxSpy.h"
#include "PanelWindow.h"
#include "TestEnvironment.h"

#include "search/ListPanel.h"
#include "search/ListPanelView.h"

#include <QHeaderView>
#include <QLineEdit>
#include <QScrollBar>
#include <QTest>
#include "TestMain.h"
#include <QVBoxLayout>

#include <algorithm>
#include <memory>

namespace {

enum PanelIndex {
    Rubr,
    Authors,
    Inst,
    Year,
    Type
};

const QString Nbsp = QString(QChar(QChar::Nbsp));

QStringList shownTexts(const ListPanel *panel)
{
    QStringList texts;
    const QAbstractItemModel *model = panel->grid()->model();
    for (int row = 0; row < model->rowCount(); ++row)
        texts.append(model->index(row, 0).data().toString());
    return texts;
}

// The row showing `text`, the occurrence-th of the rows showing it.
int rowOf(const ListPanel *panel, const QString &text, int occurrence = 0)
{
    const QStringList texts = shownTexts(panel);
    for (int row = 0; row < texts.size(); ++row)
        if (texts.at(row) == text && occurrence-- == 0)
            return row;
    return -1;
}

int currentRow(const ListPanel *panel)
{
    return panel->grid()->currentIndex().row();
}

QList<qint64> sorted(QList<qint64> ids)
{
    std::sort(ids.begin(), ids.end());
    return ids;
}

} // namespace

class TestListPanels : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void listsInOrder_data();
    void listsInOrder();
    void rubricTextCut();
    void authorsSortedByShownText();
    void institutionsSortedByName();
    void caseInsensitiveNames_data();
    void caseInsensitiveNames();
    void userSorting_data();
    void userSorting();
    void wrappedRows();

    void openingRunsNoSearch_data();
    void openingRunsNoSearch();
    void rowSearch_data();
    void rowSearch();
    void keyboardAndFocus();
    void clickOnAnotherRow();
    void clickOnTheCurrentRow_data();
    void clickOnTheCurrentRow();
    void emptyLists_data();
    void emptyLists();
    void listEnteredWhileReadSearchesOnceRead();
    void closingDropsTheListBeingRead();

    void refreshReopensHiddenListsWithoutSearch();
    void refreshReadsTheCatalogueAgain();
    void failureReportedOnceAndRetried_data();
    void failureReportedOnceAndRetried();

private:
    ListPanel *showPanel(int index) { return m_bench->showPanel<ListPanel>(index); }

    std::unique_ptr<ScopedSettings> m_settings;
    std::unique_ptr<PanelWindow> m_bench;
    RecordingHost *m_host = nullptr;
};

void TestListPanels::initTestCase()
{
    m_settings = std::make_unique<ScopedSettings>();
}

void TestListPanels::init()
{
    m_bench = std::make_unique<PanelWindow>();
    m_host = &m_bench->host;
    QVERIFY(m_bench->isReady());
}

void TestListPanels::cleanup()
{
    m_bench.reset();
}

void TestListPanels::listsInOrder_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<QStringList>("texts");

    // The table's order; two-digit codes, all digits of 100.
    QTest::newRow("rubrics") << int(Rubr) << QStringList{QStringLiteral("76.01.00. Общие вопросы медицины и здравоохранения"), QStringLiteral("05.12.00. Справочные и методические издания"), QStringLiteral("100.02.03. Смежные проблемы медицины и биотехнологии"),
                                                         QString(), // the long name: rubricTextCut
                                                         QStringLiteral("76.00.00. Медицина и здравоохранение"), QStringLiteral("76.29.00. Клиническая медицина"), QStringLiteral("76.29.39. Хирургия"), QStringLiteral("76.29.49. Онкология"), QStringLiteral("76.33.00. Гигиена и эпидемиология"), QStringLiteral("76.33.37. Эпидемиология инфекционных болезней"), QStringLiteral("76.75.00. Организация здравоохранения"), QStringLiteral("76.35.29. Спортивная медицина")};
    // Ascending, a gap at 2004, the missing year first.
    QTest::newRow("years") << int(Year) << QStringList{QStringLiteral(" год"), QStringLiteral("1995 год"), QStringLiteral("1996 год"), QStringLiteral("1997 год"), QStringLiteral("1998 год"), QStringLiteral("1999 год"), QStringLiteral("2000 год"), QStringLiteral("2001 год"), QStringLiteral("2002 год"), QStringLiteral("2003 год"), QStringLiteral("2005 год")};
    // By code: NULL, "", "XYZ", "ИПП", "М'Р", "МР" (with "мр"), "МР ", "МУ";
    // only the exact codes have names.
    QTest::newRow("types") << int(Type) << QStringList{QString(), QString(), QString(), QStringLiteral("Инструкция по применению"), QString(), QStringLiteral("Методические рекомендации"), QString(), QStringLiteral("Методические указания")};
}

void TestListPanels::listsInOrder()
{
    QFETCH(int, index);
    QFETCH(QStringList, texts);
    ListPanel *panel = showPanel(index);
    QVERIFY(panel->isListOpen());
    QStringList shown = shownTexts(panel);
    QCOMPARE(shown.size(), texts.size());
    for (int row = 0; row < texts.size(); ++row)
        if (!texts.at(row).isNull())
            QCOMPARE(shown.at(row), texts.at(row));
    QCOMPARE(currentRow(panel), 0);
}

void TestListPanels::rubricTextCut()
{
    ListPanel *panel = showPanel(Rubr);
    const CatalogueResult names = m_host->catalogue().query(
        QStringLiteral("SELECT Name FROM Rubrica WHERE Code1=76 AND Code2=29 AND Code3=47"));
    const QString name = names.rows.at(0).at(0).toString();
    QVERIFY(name.size() + 10 > 256);
    const QString shown = shownTexts(panel).at(3);
    QCOMPARE(shown.size(), 256);
    QCOMPARE(shown, (QStringLiteral("76.29.47. ") + name).left(256));

    // The search is not affected by the cut.
    panel->grid()->setCurrentIndex(panel->grid()->model()->index(3, 0));
    QCOMPARE(m_host->handed, QList<BookQuery>{BookQuery::rubric(76, 29, 47)});
    QCOMPARE(sorted(m_host->lastBookIds()), (QList<qint64>{1, 5, 6, 12, 13, 15, 17, 19}));
}

void TestListPanels::authorsSortedByShownText()
{
    ListPanel *panel = showPanel(Authors);
    // Surname first; letter case ignored (Кузнецов and КУЗНЕЦОВ side by
    // side, in the table's order), ё beside е; the two Смирнов А.В. are two
    // rows; the empty surname starts with the no-break space.
    const QStringList expected{
        Nbsp + QStringLiteral("А.Б."),
        QStringLiteral("Белов") + Nbsp + QStringLiteral("Б.Б."),
        QStringLiteral("Гольдберг-Ким") + Nbsp + QStringLiteral("М.Л."),
        QStringLiteral("Д'Арсонваль") + Nbsp + QStringLiteral("Ж.А."),
        QStringLiteral("Ёлкин") + Nbsp + QStringLiteral("Е.Ё."),
        QStringLiteral("Захарова") + Nbsp + QStringLiteral("Т.Ю."),
        QStringLiteral("Иванов") + Nbsp + QStringLiteral("И.И."),
        QStringLiteral("Ким") + Nbsp + QStringLiteral("Е.С."),
        QStringLiteral("Кузнецов") + Nbsp + QStringLiteral("В.Н."),
        QStringLiteral("КУЗНЕЦОВ") + Nbsp + QStringLiteral("В.Н."),
        QStringLiteral("Лебедев") + Nbsp + QStringLiteral("С.С."),
        QStringLiteral("Мамедов") + Nbsp + QStringLiteral("Р.Г."),
        QStringLiteral("Орлов") + Nbsp + QStringLiteral("О.О."),
        QStringLiteral("Петров") + Nbsp + QStringLiteral("П.П."),
        QStringLiteral("Сидорова") + Nbsp, // empty initials
        QStringLiteral("Смирнов") + Nbsp + QStringLiteral("А.В."),
        QStringLiteral("Смирнов") + Nbsp + QStringLiteral("А.В."),
        QStringLiteral("Фёдорова") + Nbsp, // NULL initials
    };
    QCOMPARE(shownTexts(panel), expected);
    QVERIFY(panel->grid()->header()->isSortIndicatorShown());
    QCOMPARE(panel->grid()->header()->sortIndicatorOrder(), Qt::AscendingOrder);
}

void TestListPanels::institutionsSortedByName()
{
    ListPanel *panel = showPanel(Inst);
    QHash<qint64, QString> names;
    const CatalogueResult table = m_host->catalogue().query(QStringLiteral("SELECT Inst_Id, Name FROM Institution"));
    for (const QVariantList &row : table.rows)
        names.insert(row.at(0).toLongLong(), row.at(1).toString());
    QStringList expected;
    // Астраханская, ГНЦ, Казанский, Кафедра, Московский, НИИ вирусологии,
    // НИИ эпидемиологии, Санкт-Петербургский, Томский, ФГУН, Федеральное, Центр
    for (qint64 id : {8, 6, 11, 12, 2, 9, 1, 5, 10, 3, 4, 7})
        expected.append(names.value(id));
    QCOMPARE(shownTexts(panel), expected);
}

void TestListPanels::caseInsensitiveNames_data()
{
    QTest::addColumn<int>("index");
    for (int index : {Rubr, Authors, Inst, Year, Type})
        QTest::addRow("panel %d", index) << index;
}

void TestListPanels::caseInsensitiveNames()
{
    QFETCH(int, index);
    const QStringList edgeTexts = shownTexts(showPanel(index));
    m_host->openCatalogue(QStringLiteral("books-case.mdb"));
    ListPanel *panel = showPanel(index);
    QVERIFY(panel->isListOpen());
    QCOMPARE(shownTexts(panel), edgeTexts);
    panel->grid()->setCurrentIndex(panel->grid()->model()->index(1, 0));
    QCOMPARE(m_host->ran.size(), 1);
    QCOMPARE(m_host->failures, QStringList{QString()});
}

void TestListPanels::userSorting_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<bool>("sortable");
    QTest::newRow("rubrics") << int(Rubr) << false;
    QTest::newRow("authors") << int(Authors) << true;
    QTest::newRow("institutions") << int(Inst) << true;
    QTest::newRow("years") << int(Year) << false;
    QTest::newRow("types") << int(Type) << false;
}

void TestListPanels::userSorting()
{
    QFETCH(int, index);
    QFETCH(bool, sortable);
    ListPanel *panel = showPanel(index);
    const QStringList before = shownTexts(panel);
    panel->grid()->setCurrentIndex(panel->grid()->model()->index(2, 0));
    const QString currentText = panel->grid()->currentIndex().data().toString();
    const BookQuery currentQuery = m_host->handed.constLast();
    // A click on the header gives the list the focus: a focus-enter search.
    panel->grid()->setFocus(Qt::MouseFocusReason);
    m_host->forget();

    QHeaderView *header = panel->grid()->header();
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, QPoint(20, header->height() / 2));

    QStringList reversed = before;
    std::reverse(reversed.begin(), reversed.end());
    if (sortable) {
        // Rows of equal text keep the catalogue's order either way.
        QStringList shown = shownTexts(panel);
        QCOMPARE(shown.size(), reversed.size());
        QCOMPARE(shown.first(), reversed.first());
        QCOMPARE(shown.last(), reversed.last());
        QCOMPARE(header->sortIndicatorOrder(), Qt::DescendingOrder);
    } else {
        QCOMPARE(shownTexts(panel), before);
    }
    // The current row stays the same record, and re-sorting runs no search.
    QCOMPARE(panel->grid()->currentIndex().data().toString(), currentText);
    QVERIFY(m_host->handed.isEmpty());
    QTest::keyClick(panel->grid(), Qt::Key_Down);
    QTest::keyClick(panel->grid(), Qt::Key_Up);
    QCOMPARE(m_host->handed.constLast(), currentQuery);
}

void TestListPanels::wrappedRows()
{
    ListPanel *institutions = showPanel(Inst);
    ListPanelView *grid = institutions->grid();
    const int lineHeight = grid->fontMetrics().height();
    const int longRow = rowOf(institutions, shownTexts(institutions).filter(QStringLiteral("Федеральное")).value(0));
    QVERIFY(longRow >= 0);
    QTRY_VERIFY(grid->visualRect(grid->model()->index(longRow, 0)).height() > 5 * lineHeight);
    const int wideHeight = grid->visualRect(grid->model()->index(longRow, 0)).height();
    // Wider, the same row needs fewer lines.
    m_bench->window.resize(600, 480);
    QTRY_VERIFY(grid->visualRect(grid->model()->index(longRow, 0)).height() < wideHeight);
    delete institutions;

    // Narrower than "Иванов И.И." but wider than "Иванов": the author's line
    // is never broken between surname and initials.
    ListPanel *authors = showPanel(Authors);
    grid = authors->grid();
    const QModelIndex ivanov = grid->model()->index(rowOf(authors, QStringLiteral("Иванов") + Nbsp + QStringLiteral("И.И.")), 0);
    const QModelIndex belov = grid->model()->index(rowOf(authors, QStringLiteral("Белов") + Nbsp + QStringLiteral("Б.Б.")), 0);
    QTRY_VERIFY(grid->visualRect(belov).height() > 0);
    const int oneLine = grid->visualRect(belov).height();
    const int surname = grid->fontMetrics().horizontalAdvance(QStringLiteral("Иванов "));
    const int whole = grid->fontMetrics().horizontalAdvance(QStringLiteral("Иванов И.И."));
    const int frame = m_bench->window.width() - grid->viewport()->width();
    m_bench->window.resize(frame + (surname + whole) / 2 + 8, 480);
    QTRY_COMPARE(grid->viewport()->width(), m_bench->window.width() - frame);
    QTest::qWait(50);
    QCOMPARE(grid->visualRect(ivanov).height(), oneLine);
}

void TestListPanels::openingRunsNoSearch_data()
{
    caseInsensitiveNames_data();
}

void TestListPanels::openingRunsNoSearch()
{
    QFETCH(int, index);
    ListPanel *panel = showPanel(index);
    QVERIFY(panel->isListOpen());
    QVERIFY(panel->grid()->model()->rowCount() > 0);
    QCOMPARE(currentRow(panel), 0);
    QVERIFY(m_host->handed.isEmpty());
    // Hidden and shown again: still no search.
    panel->hide();
    panel->show();
    QVERIFY(m_host->handed.isEmpty());
    // The handler is attached: moving searches.
    panel->grid()->setCurrentIndex(panel->grid()->model()->index(1, 0));
    QCOMPARE(m_host->handed.size(), 1);
}

void TestListPanels::rowSearch_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("occurrence");
    QTest::addColumn<BookQuery>("query");
    QTest::addColumn<QList<qint64>>("books");

    // Exact on all three codes, none below or above.
    QTest::newRow("rubric 05.12.00") << int(Rubr) << QStringLiteral("05.12.00. Справочные и методические издания") << 0
                                     << BookQuery::rubric(5, 12, 0) << QList<qint64>{10};
    QTest::newRow("rubric 100.02.03") << int(Rubr) << QStringLiteral("100.02.03. Смежные проблемы медицины и биотехнологии")
                                      << 0 << BookQuery::rubric(100, 2, 3) << QList<qint64>{18};
    QTest::newRow("rubric 76.29.00") << int(Rubr) << QStringLiteral("76.29.00. Клиническая медицина") << 0
                                     << BookQuery::rubric(76, 29, 0) << QList<qint64>{3, 21, 24};
    QTest::newRow("rubric without documents") << int(Rubr) << QStringLiteral("76.35.29. Спортивная медицина") << 0
                                              << BookQuery::rubric(76, 35, 29) << QList<qint64>{};
    // By identifier, never by the shown text.
    QTest::newRow("author with apostrophe") << int(Authors) << QStringLiteral("Д'Арсонваль") + Nbsp + QStringLiteral("Ж.А.")
                                            << 0 << BookQuery::author(3) << QList<qint64>{3};
    QTest::newRow("first Смирнов А.В.") << int(Authors) << QStringLiteral("Смирнов") + Nbsp + QStringLiteral("А.В.") << 0
                                        << BookQuery::author(6) << QList<qint64>{1, 20};
    QTest::newRow("second Смирнов А.В.") << int(Authors) << QStringLiteral("Смирнов") + Nbsp + QStringLiteral("А.В.") << 1
                                         << BookQuery::author(7) << QList<qint64>{5, 20};
    QTest::newRow("author linked twice") << int(Authors) << QStringLiteral("Лебедев") + Nbsp + QStringLiteral("С.С.") << 0
                                         << BookQuery::author(14) << QList<qint64>{2, 11, 15, 15};
    QTest::newRow("author without documents") << int(Authors) << QStringLiteral("Орлов") + Nbsp + QStringLiteral("О.О.") << 0
                                              << BookQuery::author(13) << QList<qint64>{};
    QTest::newRow("large identifier") << int(Authors) << QStringLiteral("Белов") + Nbsp + QStringLiteral("Б.Б.") << 0
                                      << BookQuery::author(100000) << QList<qint64>{25};
    QTest::newRow("one of three authors") << int(Authors) << Nbsp + QStringLiteral("А.Б.") << 0 << BookQuery::author(5)
                                          << QList<qint64>{16};
    QTest::newRow("institution with apostrophe") << int(Inst) << QStringLiteral("ГНЦ вирусологии и биотехнологии 'Вектор'")
                                                 << 0 << BookQuery::institution(6) << QList<qint64>{20, 24};
    QTest::newRow("institution without documents") << int(Inst) << QStringLiteral("Томский НИИ курортологии и физиотерапии")
                                                   << 0 << BookQuery::institution(10) << QList<qint64>{};
    QTest::newRow("year with two documents") << int(Year) << QStringLiteral("2003 год") << 0 << BookQuery::year(2003)
                                             << QList<qint64>{8, 9};
    QTest::newRow("missing year") << int(Year) << QStringLiteral(" год") << 0 << BookQuery::year(0) << QList<qint64>{};
    // The stored code, quoted; NULL reads as the empty code.
    QTest::newRow("type NULL") << int(Type) << QString() << 0 << BookQuery::type(QString()) << QList<qint64>{9};
    QTest::newRow("type empty") << int(Type) << QString() << 1 << BookQuery::type(QString()) << QList<qint64>{9};
    QTest::newRow("type outside the table") << int(Type) << QString() << 2 << BookQuery::type(QStringLiteral("XYZ"))
                                            << QList<qint64>{8};
    QTest::newRow("type with a quote") << int(Type) << QString() << 3 << BookQuery::type(QStringLiteral("М'Р"))
                                       << QList<qint64>{11};
    QTest::newRow("type МР") << int(Type) << QStringLiteral("Методические рекомендации") << 0
                             << BookQuery::type(QStringLiteral("МР")) << QList<qint64>{1, 4, 5, 14, 16, 17, 21, 23, 24};
    QTest::newRow("type ИПП") << int(Type) << QStringLiteral("Инструкция по применению") << 0
                              << BookQuery::type(QStringLiteral("ИПП")) << QList<qint64>{3, 12, 13, 19, 20, 25};
}

void TestListPanels::rowSearch()
{
    QFETCH(int, index);
    QFETCH(QString, text);
    QFETCH(int, occurrence);
    QFETCH(BookQuery, query);
    QFETCH(QList<qint64>, books);
    ListPanel *panel = showPanel(index);
    const int row = rowOf(panel, text, occurrence);
    QVERIFY(row >= 0);
    if (row == 0) { // current already: come back to it from the next row
        panel->grid()->setCurrentIndex(panel->grid()->model()->index(1, 0));
        m_host->forget();
    }
    panel->grid()->setCurrentIndex(panel->grid()->model()->index(row, 0));
    QCOMPARE(m_host->handed, QList<BookQuery>{query});
    QCOMPARE(m_host->failures, QStringList{QString()});
    QCOMPARE(sorted(m_host->lastBookIds()), books);
}

void TestListPanels::keyboardAndFocus()
{
    ListPanel *panel = showPanel(Year);
    QVERIFY(m_bench->activate());
    m_bench->before->setFocus();
    QVERIFY(m_host->handed.isEmpty());

    // Tab into the list: its current row is searched.
    QTest::keyClick(m_bench->before, Qt::Key_Tab);
    QVERIFY(panel->grid()->hasFocus());
    QCOMPARE(m_host->handed, QList<BookQuery>{BookQuery::year(0)});
    // Down and Up: each row change searches; back on the first row runs again.
    QTest::keyClick(panel->grid(), Qt::Key_Down);
    QTest::keyClick(panel->grid(), Qt::Key_Up);
    QCOMPARE(m_host->ran, (QList<BookQuery>{BookQuery::year(0), BookQuery::year(1995), BookQuery::year(0)}));
    // Out and in again without moving: the same text, so nothing runs.
    QTest::keyClick(panel->grid(), Qt::Key_Tab);
    QVERIFY(!panel->grid()->hasFocus());
    m_bench->before->setFocus();
    QTest::keyClick(m_bench->before, Qt::Key_Tab);
    QVERIFY(panel->grid()->hasFocus());
    QCOMPARE(m_host->handed.size(), 4);
    QCOMPARE(m_host->ran.size(), 3);
    // The window losing and regaining activation is no focus-enter.
    QWidget other;
    other.show();
    other.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&other));
    QVERIFY(m_bench->activate());
    QCOMPARE(m_host->handed.size(), 4);
}

void TestListPanels::clickOnAnotherRow()
{
    ListPanel *panel = showPanel(Rubr);
    QVERIFY(m_bench->activate());
    m_bench->before->setFocus();
    const QModelIndex target = panel->grid()->model()->index(1, 0);
    QTest::mouseClick(panel->grid()->viewport(), Qt::LeftButton, {}, panel->grid()->visualRect(target).center());
    // The focus-enter searches the row current before; the book list ends
    // with the clicked row's documents.
    QCOMPARE(m_host->handed, (QList<BookQuery>{BookQuery::rubric(76, 1, 0), BookQuery::rubric(5, 12, 0)}));
    QCOMPARE(m_host->lastBookIds(), QList<qint64>{10});
}

void TestListPanels::clickOnTheCurrentRow_data()
{
    caseInsensitiveNames_data();
}

// As after a start with the panel remembered: the list has the focus from
// the window's activation, its first row is current, nothing is searched.
// A click on that row searches it; a second click hands the same query,
// which is not run again.
void TestListPanels::clickOnTheCurrentRow()
{
    QFETCH(int, index);
    ListPanel *panel = showPanel(index);
    QVERIFY(m_bench->activate());
    panel->grid()->setFocus(Qt::ActiveWindowFocusReason);
    QVERIFY(panel->grid()->hasFocus());
    QVERIFY(m_host->handed.isEmpty());
    const QModelIndex current = panel->grid()->currentIndex();
    QCOMPARE(current.row(), 0);
    const QPoint centre = panel->grid()->visualRect(current).center();

    QTest::mouseClick(panel->grid()->viewport(), Qt::LeftButton, {}, centre);
    QCOMPARE(m_host->handed.size(), 1);
    QCOMPARE(m_host->failures, QStringList{QString()});
    QTest::mouseClick(panel->grid()->viewport(), Qt::LeftButton, {}, centre);
    QCOMPARE(m_host->handed.size(), 2);
    QCOMPARE(m_host->ran.size(), 1);
    // The query is the row's own search: the one moving back to it hands over.
    const BookQuery clicked = m_host->ran.constFirst();
    QTest::keyClick(panel->grid(), Qt::Key_Down);
    QTest::keyClick(panel->grid(), Qt::Key_Up);
    QCOMPARE(m_host->handed.size(), 4);
    QVERIFY(m_host->handed.constLast() == clicked);
    // A right click is no choice of the row.
    QTest::mouseClick(panel->grid()->viewport(), Qt::RightButton, {}, centre);
    QCOMPARE(m_host->handed.size(), 4);
}

void TestListPanels::emptyLists_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<BookQuery>("query");
    QTest::newRow("rubrics") << int(Rubr) << BookQuery::rubric(0, 0, 0);
    QTest::newRow("authors") << int(Authors) << BookQuery::author(0);
    QTest::newRow("institutions") << int(Inst) << BookQuery::institution(0);
    QTest::newRow("years") << int(Year) << BookQuery::year(0);
    QTest::newRow("types") << int(Type) << BookQuery::type(QString());
}

void TestListPanels::emptyLists()
{
    QFETCH(int, index);
    QFETCH(BookQuery, query);
    m_host->openCatalogue(QStringLiteral("books-empty.mdb"));
    ListPanel *panel = showPanel(index);
    QVERIFY(panel->isListOpen());
    QCOMPARE(panel->grid()->model()->rowCount(), 0);
    // Focusing the empty list searches with empty values, which run and find nothing.
    QVERIFY(m_bench->activate());
    m_bench->before->setFocus();
    QTest::keyClick(m_bench->before, Qt::Key_Tab);
    QCOMPARE(m_host->handed, QList<BookQuery>{query});
    QCOMPARE(m_host->failures, QStringList{QString()});
    QVERIFY(m_host->lastBookIds().isEmpty());
}

void TestListPanels::listEnteredWhileReadSearchesOnceRead()
{
    QVERIFY(m_bench->activate());
    m_bench->before->setFocus();
    auto *panel = qobject_cast<ListPanel *>(m_bench->addPanel(Year));
    QVERIFY(panel);
    panel->show();
    // Shown, the list is read on a thread: no rows yet, and entering it
    // searches only once they are in.
    QVERIFY(panel->isReading());
    QVERIFY(!panel->isListOpen());
    QTest::keyClick(m_bench->before, Qt::Key_Tab);
    QVERIFY(panel->grid()->hasFocus());
    QVERIFY(m_host->handed.isEmpty());
    QVERIFY(m_bench->waitForLists());
    QVERIFY(panel->isListOpen());
    QCOMPARE(currentRow(panel), 0);
    QCOMPARE(m_host->handed.size(), 1);
    // Once: moving on searches the next row only.
    QTest::keyClick(panel->grid(), Qt::Key_Down);
    QCOMPARE(m_host->handed.size(), 2);
}

void TestListPanels::closingDropsTheListBeingRead()
{
    auto *panel = qobject_cast<ListPanel *>(m_bench->addPanel(Year));
    QVERIFY(panel);
    panel->show();
    QVERIFY(panel->isReading());
    m_host->catalogue().close();
    QVERIFY(!panel->isReading());
    // The rows of the closed copy never arrive.
    QTest::qWait(200);
    QVERIFY(!panel->isListOpen());
    QCOMPARE(panel->grid()->model()->rowCount(), 0);
    // Opened again, the list is read anew, without a search.
    m_host->catalogue().open();
    QVERIFY(m_bench->waitForLists());
    QVERIFY(panel->isListOpen());
    QCOMPARE(panel->grid()->model()->rowCount(), 11);
    QVERIFY(m_host->handed.isEmpty());
}

void TestListPanels::refreshReopensHiddenListsWithoutSearch()
{
    ListPanel *rubrics = showPanel(Rubr);
    rubrics->grid()->setCurrentIndex(rubrics->grid()->model()->index(9, 0));
    const int scroll = rubrics->grid()->verticalScrollBar()->value();
    ListPanel *years = showPanel(Year);
    years->grid()->setCurrentIndex(years->grid()->model()->index(4, 0));
    rubrics->hide();
    m_host->forget();

    // reconnect: the closing closes the lists, the opening reopens them.
    m_host->catalogue().close();
    QVERIFY(!rubrics->isListOpen());
    QVERIFY(!years->isListOpen());
    QCOMPARE(rubrics->grid()->model()->rowCount(), 0);
    m_host->catalogue().open();
    QVERIFY(m_bench->waitForLists());
    QVERIFY(rubrics->isListOpen());
    QVERIFY(years->isListOpen());
    QVERIFY(rubrics->isHidden());
    QCOMPARE(rubrics->grid()->model()->rowCount(), 12);
    QVERIFY(m_host->handed.isEmpty());
    // Each list keeps its place.
    QCOMPARE(currentRow(rubrics), 9);
    QCOMPARE(rubrics->grid()->verticalScrollBar()->value(), scroll);
    QCOMPARE(currentRow(years), 4);

    // Shown again: no search; the handlers are attached again.
    years->hide();
    rubrics->show();
    QVERIFY(m_host->handed.isEmpty());
    QTest::keyClick(rubrics->grid(), Qt::Key_Down);
    QCOMPARE(m_host->handed, QList<BookQuery>{BookQuery::rubric(76, 75, 0)});
}

void TestListPanels::refreshReadsTheCatalogueAgain()
{
    ListPanel *years = showPanel(Year);
    QCOMPARE(years->grid()->model()->rowCount(), 11);
    m_host->openCatalogue(QStringLiteral("books-empty.mdb"));
    QVERIFY(m_bench->waitForLists());
    QVERIFY(years->isListOpen());
    QCOMPARE(years->grid()->model()->rowCount(), 0);
    m_host->openCatalogue(QStringLiteral("books-edge.mdb"));
    QVERIFY(m_bench->waitForLists());
    QCOMPARE(years->grid()->model()->rowCount(), 11);
    QVERIFY(m_host->handed.isEmpty());
}

void TestListPanels::failureReportedOnceAndRetried_data()
{
    caseInsensitiveNames_data();
}

void TestListPanels::failureReportedOnceAndRetried()
{
    QFETCH(int, index);
    // The catalogue unreachable: a reconnect could not open it again.
    m_host->catalogue().close();
    MessageBoxSpy boxes;
    ListPanel *panel = showPanel(index);
    QCOMPARE(boxes.seen.size(), 1);
    QVERIFY(!boxes.seen.first().text.isEmpty());
    QVERIFY(!panel->isListOpen());
    QCOMPARE(panel->grid()->model()->rowCount(), 0);
    // Nothing to search: focusing the list runs nothing.
    QVERIFY(m_bench->activate());
    m_bench->before->setFocus();
    QTest::keyClick(m_bench->before, Qt::Key_Tab);
    QVERIFY(m_host->handed.isEmpty());

    // The next showing and the refresh message each try again.
    panel->hide();
    panel->show();
    QCOMPARE(boxes.seen.size(), 2);
    panel->refresh();
    QCOMPARE(boxes.seen.size(), 3);

    // With the catalogue mended, the next showing opens the list, without a search.
    m_host->openCatalogue(QStringLiteral("books-edge.mdb"));
    panel->hide();
    panel->show();
    QVERIFY(m_bench->waitForLists());
    QCOMPARE(boxes.seen.size(), 3);
    QVERIFY(panel->isListOpen());
    QVERIFY(panel->grid()->model()->rowCount() > 0);
    QVERIFY(m_host->handed.isEmpty());
    panel->grid()->setCurrentIndex(panel->grid()->model()->index(1, 0));
    QCOMPARE(m_host->handed.size(), 1);
}

FOLIO_TEST_MAIN(TestListPanels)
#include "tst_listpanels.moc"
