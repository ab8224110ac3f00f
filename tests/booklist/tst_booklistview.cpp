/*
 * Tests the book list as the user meets it: a real view is shown, fed from a model, and driven by
 * mouse, keyboard and resizing. Most checks load five known books, act on the header, a popup or
 * the viewport, and then read back the titles in shown order, the current record, row heights or
 * drawn pixels. Two tests read records from a fixture database through the composer instead. A
 * fresh model and view are made before each test, and the view is taken down before the model.
 * Where layout or popups may settle later, the checks wait by processing events or with the QTRY
 * macros.
 */
#include "common/TestEnvironment.h"

#include "booklist/BookComposer.h"
#include "booklist/BookListDelegate.h"
#include "booklist/BookListFilterPopup.h"
#include "booklist/BookListHeader.h"
#include "booklist/BookListModel.h"
#include "booklist/BookListRoles.h"
#include "booklist/BookListSortFilter.h"
#include "booklist/BookListView.h"
#include "catalogue/CatalogueConnection.h"

#include <QAccessible>
#include <QApplication>
#include <QMenu>
#include <QCollator>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include "TestMain.h"
#include <QVBoxLayout>

#include "BookRecords.h"

namespace {

// Starting widths of the four columns, used as proportions. Their sum, 284 + 77 + 67 + 79 = 507,
// is the divisor in the width checks, so the two have to change together.
const QList<int> InitialWidths = {284, 77, 67, 79};

// The registration number is made from year and id, such as "2003/1". A missing year converts to
// 0, which gives "0/5" for book 5.
BookRecord bookRecord(qint64 id, const QString &title, const QVariant &year, const QVariant &type,
                      const QString &annotation = QStringLiteral("Аннотация"))
{
    return testBookRecord(id, title, year, type, QStringLiteral("%1/%2").arg(year.toInt()).arg(id), annotation);
}

// Load order differs from title order, so a row number in the view is not a row number in the
// model. Book 4 has a lower-case code, which shows as a blank type, and book 5 has no year. The
// orders and filter lists expected below are worked out from these five.
QList<BookRecord> someBooks()
{
    return {bookRecord(1, "Вакцинация", 2003, "МУ"), bookRecord(2, "абрикос", 1999, "ИПП"),
            bookRecord(3, "Яблоко", 2005, "МР"), bookRecord(4, "грипп", 2003, "мр"),
            bookRecord(5, "Ёлочные украшения", QVariant(), "ИПП")};
}

// Reads through the view's own model, so the titles come sorted and filtered, not in load order.
QStringList titlesShown(const BookListView &view)
{
    QStringList titles;
    for (int row = 0; row < view.model()->rowCount(); ++row)
        titles.append(view.model()->index(row, BookListModel::TitleColumn).data().toString());
    return titles;
}

int rowHeight(const BookListView &view, int row)
{
    return view.visualRect(view.model()->index(row, BookListModel::TitleColumn)).height();
}

// Press, release, double click, release, as the window system delivers them.
void doubleClick(QWidget *widget, const QPoint &pos)
{
    const QPointF local(pos);
    const QPointF global(widget->mapToGlobal(pos));
    for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease, QEvent::MouseButtonDblClick,
                              QEvent::MouseButtonRelease}) {
        // A mouse event carries the buttons still held after it, so both releases report none
        // while the press and the double click report the left one.
        const bool down = type != QEvent::MouseButtonRelease;
        QMouseEvent event(type, local, global, Qt::LeftButton, down ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(widget, &event);
    }
}

// Loads a query result in small batches. The columns must be bound before the first read. A batch
// is handed over at seven records or at the last row, so 25 rows arrive as 7, 7, 7 and 4, and a
// result without rows appends nothing. std::exchange leaves an empty batch for the next round.
void loadResult(const CatalogueResult &result, BookComposer &composer, BookListModel &model, BookListView &view,
                bool showAuthors)
{
    composer.bindColumns(result);
    view.setBookModel(&model);
    QList<BookRecord> batch;
    for (int row = 0; row < result.rows.size(); ++row) {
        batch.append(composer.read(result, row, showAuthors));
        if (batch.size() == 7 || row == result.rows.size() - 1)
            model.append(std::exchange(batch, {}));
    }
    view.sortByTitle();
}

} // namespace

class TestBookListView : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void showsFourColumnsSharingTheWidth();
    void captionsFitTheFont_data();
    void captionsFitTheFont();
    void keepsUserWidthsForTheRun();
    void sortsByTitleWhateverTheSqlOrder_data();
    void sortsByTitleWhateverTheSqlOrder();
    void headerClickSortsAndMakesTopRowCurrent();
    void theKeyboardReachesSortingAndFilters();
    void filterDropDownKeepsChosenValues();
    void offersFiltersForYearAndTypeOnly();
    void rowsGrowWithTheirAnnotationPreview();
    void recomposingResizesRows();
    void drawsSeparatorInButtonShadowColour();
    void reportsTheUsersActions();
    void entersByTabButNotByWindowActivation();
    void noDataSourceEmptiesTheGrid();

private:
    void load(const QList<BookRecord> &records);

    std::unique_ptr<BookListView> m_view;
    std::unique_ptr<BookListModel> m_model;
};

// Runs before every test and every data row, so widths, sort order and filters start afresh each
// time. Waiting until the window is exposed matters because the tests read geometry and send
// clicks to it.
void TestBookListView::init()
{
    m_model = std::make_unique<BookListModel>();
    m_view = std::make_unique<BookListView>();
    m_view->resize(800, 400);
    m_view->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_view.get()));
}

// The view goes first so that it does not outlive the model it shows. A test may have released
// either one already; resetting an empty pointer does nothing.
void TestBookListView::cleanup()
{
    m_view.reset();
    m_model.reset();
}

// Attaches the model while it is empty, so the rows reach the view as insertions, and sorts last,
// which makes the top row current. Pending events are then processed so that delayed layout is
// done before a test measures anything.
void TestBookListView::load(const QList<BookRecord> &records)
{
    m_view->setBookModel(m_model.get());
    m_model->append(records);
    m_view->sortByTitle();
    QCoreApplication::processEvents();
}

void TestBookListView::showsFourColumnsSharingTheWidth()
{
    load(someBooks());
    QHeaderView *header = m_view->header();
    const QStringList captions = {"Название", "Рег. номер", "Год издания", "Тип документа"};
    int total = 0;
    for (int column = 0; column < 4; ++column) {
        QVERIFY(!header->isSectionHidden(column));
        QCOMPARE(m_view->model()->headerData(column, Qt::Horizontal).toString(), captions.at(column));
        // The narrow columns take their share or, where the font's captions
        // need more, that room, from the title's share.
        const double expected = header->width() * InitialWidths.at(column) / 507.0;
        // The narrow columns may be wider than their share but not narrower, with one pixel
        // allowed for rounding. In a header 1014 wide the shares would be 568, 154, 134 and 158.
        if (column > 0)
            QVERIFY2(header->sectionSize(column) >= expected - 1.0, qPrintable(QString::number(header->sectionSize(column))));
        total += header->sectionSize(column);
    }
    QVERIFY(header->sectionSize(0) <= header->width() * InitialWidths.at(0) / 507.0 + 1.0);
    QVERIFY(header->sectionSize(0) > header->sectionSize(1));
    // The sum is exact, with no pixel allowed for rounding: the columns leave no gap and need no
    // horizontal scrolling.
    QCOMPARE(total, header->width());
    // Readers get the four shown columns under their captions; the annotation
    // is read with the title, not as a column of its own.
    QAccessibleTableInterface *table = QAccessible::queryAccessibleInterface(m_view.get())->tableInterface();
    QVERIFY(table);
    QStringList headers;
    for (int column = 0; column < table->columnCount(); ++column)
        headers << table->columnDescription(column);
    QCOMPARE(headers, (QStringList{"Название", "Рег. номер", "Год издания", "Тип документа"}));
    QCOMPARE(m_view->selectionBehavior(), QAbstractItemView::SelectRows);
    QCOMPARE(m_view->editTriggers(), QAbstractItemView::NoEditTriggers);
}

// A large font (144 dpi, or a user's larger text) widens the narrow
// columns to their captions rather than clipping them.
void TestBookListView::captionsFitTheFont_data()
{
    QTest::addColumn<qreal>("scale");
    QTest::newRow("the font as it is") << 1.0;
    QTest::newRow("144 dpi") << 1.5;
    QTest::newRow("twice as large") << 2.0;
}

void TestBookListView::captionsFitTheFont()
{
    QFETCH(qreal, scale);
    load(someBooks());
    QHeaderView *header = m_view->header();
    QFont font = header->font();
    font.setPointSizeF(font.pointSizeF() * scale);
    // The widths are read straight after this call without processing events, so the header has to
    // refit its columns while the font is being set.
    header->setFont(font);
    const QFontMetrics metrics(font);
    int total = 0;
    for (int column = 0; column < 4; ++column) {
        const QString caption = m_view->model()->headerData(column, Qt::Horizontal).toString();
        if (column > 0)
            QVERIFY2(header->sectionSize(column) > metrics.horizontalAdvance(caption), qPrintable(caption));
        total += header->sectionSize(column);
    }
    QCOMPARE(total, header->width());
}

void TestBookListView::keepsUserWidthsForTheRun()
{
    load(someBooks());
    QHeaderView *header = m_view->header();
    const int width = header->width();
    const int year = header->sectionSize(BookListModel::YearColumn);
    const int regNo = header->sectionSize(BookListModel::RegNoColumn);

    // Widening a column takes the width from its right-hand neighbour.
    header->resizeSection(BookListModel::RegNoColumn, regNo + 20);
    // The 20 pixels come from the year column alone; the sum checked below shows that the total is
    // unchanged.
    QCOMPARE(header->sectionSize(BookListModel::RegNoColumn), regNo + 20);
    QCOMPARE(header->sectionSize(BookListModel::YearColumn), year - 20);
    QList<int> chosen;
    for (int column = 0; column < 4; ++column)
        chosen.append(header->sectionSize(column));
    QCOMPARE(std::accumulate(chosen.begin(), chosen.end(), 0), width);

    // A new search: the list is taken away, emptied and filled again.
    m_view->setBookModel(nullptr);
    // Taking the list away and refilling it with books 3, 4 and 5 must not bring the starting
    // widths back. The comparison is exact, without a pixel of tolerance.
    m_model->clear();
    QCoreApplication::processEvents();
    load(someBooks().mid(2));
    for (int column = 0; column < 4; ++column)
        QCOMPARE(header->sectionSize(column), chosen.at(column));

    // Fitting a column to its contents gives it the width of its longest text.
    m_view->resizeColumnToContents(BookListModel::YearColumn);
    // The bounds are loose because padding and font vary: at least the width of "2005", the
    // longest year loaded, and well short of a column stretched to fill the window.
    const int fitted = header->sectionSize(BookListModel::YearColumn);
    QVERIFY(fitted >= m_view->fontMetrics().horizontalAdvance(QStringLiteral("2005")));
    QVERIFY(fitted < 3 * m_view->fontMetrics().horizontalAdvance(QStringLiteral("2005")) + 30);
    // Putting the year column back also returns the type column to its chosen width, as it is the
    // right-hand neighbour that gave or took the difference.
    header->resizeSection(BookListModel::YearColumn, chosen.at(BookListModel::YearColumn));
    QCOMPARE(header->sectionSize(BookListModel::TypeColumn), chosen.at(BookListModel::TypeColumn));

    // A wider window keeps the proportions the user chose.
    m_view->resize(1200, 400);
    // Each width scales by new over old header width. A column of 100 in a header of 800 would
    // become 150 in one of 1200, give or take a pixel of rounding.
    QTRY_VERIFY(header->width() > width);
    for (int column = 0; column < 4; ++column) {
        const double expected = double(chosen.at(column)) * header->width() / width;
        QVERIFY(qAbs(header->sectionSize(column) - expected) <= 1.0);
    }
}

void TestBookListView::sortsByTitleWhateverTheSqlOrder_data()
{
    // Each text is appended directly to the SELECT, which is why the clauses begin with a blank;
    // the empty one leaves the order to the database.
    QTest::addColumn<QString>("order");
    QTest::newRow("table order") << QString();
    QTest::newRow("by key") << QStringLiteral(" ORDER BY b.Book_ID");
    QTest::newRow("by key, descending") << QStringLiteral(" ORDER BY b.Book_ID DESC");
    QTest::newRow("by registration number") << QStringLiteral(" ORDER BY b.RegNo");
    QTest::newRow("by title, descending") << QStringLiteral(" ORDER BY b.Title DESC");
}

void TestBookListView::sortsByTitleWhateverTheSqlOrder()
{
    QFETCH(QString, order);
    ScopedSettings settings;
    CatalogueConnection catalogue;
    catalogue.setDatabaseFile(fixturePath(QStringLiteral("books-edge.mdb")));
    QVERIFY_THROWS_NO_EXCEPTION(catalogue.open());
    BookComposer composer(catalogue);
    loadResult(catalogue.query(QStringLiteral("SELECT b.* FROM Book b") + order), composer, *m_model, *m_view, false);

    const QStringList titles = titlesShown(*m_view);
    QCOMPARE(titles.size(), 25);
    // An independent check of the order: every title is compared with the one before it by Russian
    // rules without regard to case, and equal neighbours are allowed.
    QCollator russian{QLocale(QLocale::Russian, QLocale::Russia)};
    russian.setCaseSensitivity(Qt::CaseInsensitive);
    for (int row = 1; row < titles.size(); ++row)
        QVERIFY2(russian.compare(titles.at(row - 1), titles.at(row)) <= 0,
                 qPrintable(titles.at(row - 1) + " > " + titles.at(row)));
    // ГРИПП and грипп are equal to the order; everything else has one place.
    static QStringList first;
    // The static list outlives the single run, so the first data row stores its titles and each
    // later one must match them. Case is folded because the two equal titles may change places
    // with the SQL order.
    QStringList folded;
    for (const QString &title : titles)
        folded.append(title.toCaseFolded());
    if (first.isEmpty())
        first = folded;
    QCOMPARE(folded, first);
    QVERIFY(m_view->currentRecord());
    QCOMPARE(m_view->currentRecord()->title2, titles.first());
    QCOMPARE(m_view->currentIndex().row(), 0);
}

void TestBookListView::headerClickSortsAndMakesTopRowCurrent()
{
    load(someBooks());
    QCOMPARE(titlesShown(*m_view), (QStringList{"абрикос", "Вакцинация", "грипп", "Ёлочные украшения", "Яблоко"}));
    QCOMPARE(m_view->currentRecord()->bookId, 2);
    // Moves off the top row first, so that row 0 being current after the click is the work of the
    // sort.
    m_view->setCurrentIndex(m_view->model()->index(1, 0));
    QSignalSpy rowChanged(m_view.get(), &BookListView::currentRowChanged);

    QHeaderView *header = m_view->header();
    // Aims near the left end of the section, because this column also has a filter button, and a
    // click there opens the filter instead of sorting.
    const QPoint yearCaption(header->sectionViewportPosition(BookListModel::YearColumn) + 4, header->height() / 2);
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, yearCaption);
    QCOMPARE(header->sortIndicatorSection(), int(BookListModel::YearColumn));
    // Book 5 without a year leads, then 1999. Books 1 and 4 share 2003 and keep their load order,
    // and 2005 comes last.
    QCOMPARE(titlesShown(*m_view), (QStringList{"Ёлочные украшения", "абрикос", "Вакцинация", "грипп", "Яблоко"}));
    QCOMPARE(m_view->currentIndex().row(), 0);
    QCOMPARE(m_view->currentRecord()->bookId, 5);
    QVERIFY(rowChanged.count() >= 1);

    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, yearCaption);
    QCOMPARE(header->sortIndicatorOrder(), Qt::DescendingOrder);
    QCOMPARE(m_view->currentRecord()->bookId, 3);

    const QPoint typeCaption(header->sectionViewportPosition(BookListModel::TypeColumn) + 4, header->height() / 2);
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, typeCaption);
    // A newly clicked column starts ascending although the year was descending. Book 4 shows a
    // blank type and leads; books 2 and 5 share a type and keep their load order.
    QCOMPARE(titlesShown(*m_view), (QStringList{"грипп", "абрикос", "Ёлочные украшения", "Яблоко", "Вакцинация"}));

    // The initial order comes back with the next list.
    m_view->sortByTitle();
    QCOMPARE(header->sortIndicatorSection(), int(BookListModel::TitleColumn));
    QCOMPARE(header->sortIndicatorOrder(), Qt::AscendingOrder);
    QCOMPARE(m_view->currentRecord()->bookId, 2);
}

void TestBookListView::theKeyboardReachesSortingAndFilters()
{
    load(someBooks());
    m_view->setFocus();
    // Presses a key, finds the action by its text in the menu that opened, and triggers it. The
    // key press has to return with the menu still open, so the menu may not run an event loop of
    // its own. Triggering from code does not close it, hence the close(). QVERIFY and QFAIL leave
    // only the lambda; the caller goes on.
    const auto chooseFromMenu = [this](int key, Qt::KeyboardModifiers modifiers, const QString &text) {
        QTest::keyClick(m_view.get(), Qt::Key(key), modifiers);
        auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        QVERIFY(menu);
        for (QAction *action : menu->actions())
            if (action->text() == text) {
                action->trigger();
                menu->close();
                return;
            }
        QFAIL(qPrintable(text));
    };
    chooseFromMenu(Qt::Key_F4, {}, QStringLiteral("Сортировать по году издания"));
    QCOMPARE(titlesShown(*m_view), (QStringList{"Ёлочные украшения", "абрикос", "Вакцинация", "грипп", "Яблоко"}));
    QCOMPARE(m_view->currentRecord()->bookId, 5);
    // The same order again reverses it, as a second header click does.
    chooseFromMenu(Qt::Key_Down, Qt::AltModifier, QStringLiteral("Сортировать по году издания"));
    QCOMPARE(m_view->header()->sortIndicatorOrder(), Qt::DescendingOrder);
    QCOMPARE(m_view->currentRecord()->bookId, 3);

    chooseFromMenu(Qt::Key_F4, {}, QStringLiteral("Фильтр по типу документа…"));
    // The popup is looked up once, so it must already exist as a descendant of the view; only its
    // becoming visible is waited for.
    auto *popup = m_view->findChild<BookListFilterPopup *>();
    QTRY_VERIFY(popup && popup->isVisible());
    QCOMPARE(popup->list()->count() > 1, true);
}

void TestBookListView::filterDropDownKeepsChosenValues()
{
    load(someBooks());
    auto *header = m_view->bookHeader();
    const QRect button = header->filterButtonRect(BookListModel::TypeColumn);
    QVERIFY(!button.isEmpty());
    // Kept as the picture of a column without a filter: it must differ once the filter is on and
    // match again once it is dropped.
    const QImage unfiltered = header->viewport()->grab(button).toImage();

    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, button.center());
    auto *popup = qobject_cast<BookListFilterPopup *>(QApplication::activePopupWidget());
    QVERIFY(popup);
    QCOMPARE(header->sortIndicatorSection(), int(BookListModel::TitleColumn)); // the button does not sort
    QListWidget *list = popup->list();
    QStringList shown;
    for (int row = 0; row < list->count(); ++row) {
        shown.append(list->item(row)->text());
        QCOMPARE(list->item(row)->checkState(), Qt::Checked);
    }
    // Item 0 switches all values, item 1 stands for blank cells, and the values follow in order
    // from item 2. The item numbers used below rest on this layout.
    QCOMPARE(shown, (QStringList{"(Все)", "(Пустые)", "Инструкция по применению", "Методические рекомендации", "Методические указания"}));

    list->item(2)->setCheckState(Qt::Unchecked); // Инструкция по применению
    list->item(3)->setCheckState(Qt::Unchecked); // Методические рекомендации
    // With some values checked and others not, the item for all of them has to show the state in
    // between.
    QCOMPARE(list->item(0)->checkState(), Qt::PartiallyChecked);
    QTest::mouseClick(popup->okButton(), Qt::LeftButton);
    QTRY_VERIFY(!QApplication::activePopupWidget());

    QVERIFY(m_view->sortFilter()->isFiltered(BookListModel::TypeColumn));
    // What stays checked is blank and Методические указания, which keeps books 4 and 1. The filter
    // only hides rows, so the model still counts five. Book 2 was current and is now hidden, so
    // the top row takes over.
    QCOMPARE(titlesShown(*m_view), (QStringList{"Вакцинация", "грипп"}));
    QCOMPARE(m_view->currentRecord()->bookId, 1);
    QCOMPARE(m_model->count(), 5);
    // The header shows that the column is filtered.
    QTRY_VERIFY(header->viewport()->grab(button).toImage() != unfiltered);

    // Opened again, it shows the values kept; checking them all drops the filter.
    popup = m_view->showFilterPopup(BookListModel::TypeColumn);
    list = popup->list();
    QCOMPARE(list->item(2)->checkState(), Qt::Unchecked);
    QCOMPARE(list->item(4)->checkState(), Qt::Checked);
    // Unchecking the first item unchecks all the others with it.
    list->item(0)->setCheckState(Qt::Unchecked);
    for (int row = 1; row < list->count(); ++row)
        QCOMPARE(list->item(row)->checkState(), Qt::Unchecked);
    QVERIFY(!popup->okButton()->isEnabled()); // keeping nothing is not offered
    list->item(0)->setCheckState(Qt::Checked);
    QTest::mouseClick(popup->okButton(), Qt::LeftButton);
    // Keeping every value counts as no filter at all, not as a filter that happens to let
    // everything through.
    QVERIFY(!m_view->sortFilter()->isFiltered(BookListModel::TypeColumn));
    QCOMPARE(titlesShown(*m_view).size(), 5);
    QTRY_COMPARE(header->viewport()->grab(button).toImage(), unfiltered);

    // Cancel changes nothing.
    popup = m_view->showFilterPopup(BookListModel::YearColumn);
    QCOMPARE(popup->list()->item(1)->text(), QStringLiteral("(Пустые)"));
    QCOMPARE(popup->list()->item(2)->text(), QStringLiteral("1999"));
    // Unchecking a value changes only the popup's list; nothing reaches the proxy until OK is
    // pressed.
    popup->list()->item(2)->setCheckState(Qt::Unchecked);
    QTest::mouseClick(popup->cancelButton(), Qt::LeftButton);
    QVERIFY(!m_view->sortFilter()->isFiltered(BookListModel::YearColumn));
}

void TestBookListView::offersFiltersForYearAndTypeOnly()
{
    load(someBooks());
    auto *header = m_view->bookHeader();
    for (int column : {BookListModel::TitleColumn, BookListModel::RegNoColumn}) {
        QVERIFY(header->filterButtonRect(column).isEmpty());
        QVERIFY(!m_view->showFilterPopup(column));
        // The right end of their headers sorts like the rest of it.
        const QPoint end(header->sectionViewportPosition(column) + header->sectionSize(column) - 4, header->height() / 2);
        // Four pixels from the right edge is a spot where no filter button may catch the click in
        // these columns, so it has to sort.
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, end);
        QCOMPARE(header->sortIndicatorSection(), column);
        QVERIFY(!QApplication::activePopupWidget());
    }
    QVERIFY(!header->filterButtonRect(BookListModel::YearColumn).isEmpty());
}

// Row numbers match load order here because the titles already sort as а, б, в, О. The long title
// repeats 33 characters twelve times, which is too wide for one line. The last check covers all
// three kinds of line break: \r, \n and the pair \r\n, which counts as one.
void TestBookListView::rowsGrowWithTheirAnnotationPreview()
{
    QString longAnnotation;
    for (int line = 1; line <= 40; ++line)
        longAnnotation += QStringLiteral("Строка %1 аннотации\r").arg(line);
    const QString longTitle = QStringLiteral("Очень длинное название документа ").repeated(12);
    load({bookRecord(1, "а короткая", 2000, "МУ", "Одна строка"), bookRecord(2, "б длинная", 2000, "МУ", longAnnotation),
          bookRecord(3, "в без аннотации", 2000, "МУ", QString()), bookRecord(4, longTitle, 2000, "МУ", "Одна строка")});
    const int lineHeight = m_view->fontMetrics().lineSpacing();
    QTRY_VERIFY(rowHeight(*m_view, 1) >= 40 * lineHeight); // no limit on the preview's lines
    QVERIFY(rowHeight(*m_view, 0) < 4 * lineHeight);
    QVERIFY(rowHeight(*m_view, 2) < rowHeight(*m_view, 0));
    QVERIFY(rowHeight(*m_view, 3) > rowHeight(*m_view, 0) + 2 * lineHeight); // the title wraps

    m_view->setShowAnnotations(false);
    // With previews off, the three books with short titles need the same height, whatever the
    // length of their annotations.
    QTRY_COMPARE(rowHeight(*m_view, 1), rowHeight(*m_view, 2));
    QCOMPARE(rowHeight(*m_view, 0), rowHeight(*m_view, 2));
    m_view->setShowAnnotations(true);
    QTRY_VERIFY(rowHeight(*m_view, 1) >= 40 * lineHeight);

    // The carriage returns of the composed texts are the line breaks shown.
    QCOMPARE(BookListDelegate::displayLines("А\rБ\r\nВ\nГ"), QString("А") + QChar::LineSeparator + "Б" + QChar::LineSeparator + "В" + QChar::LineSeparator + "Г");
}

void TestBookListView::recomposingResizesRows()
{
    ScopedSettings settings;
    CatalogueConnection catalogue;
    catalogue.setDatabaseFile(fixturePath(QStringLiteral("books-edge.mdb")));
    QVERIFY_THROWS_NO_EXCEPTION(catalogue.open());
    BookComposer composer(catalogue);
    loadResult(catalogue.query(QStringLiteral("SELECT b.* FROM Book b WHERE b.Book_ID=17")), composer, *m_model, *m_view, false);
    QCoreApplication::processEvents();
    // Measured after events are processed, so it is the settled height without authors;
    // recomposing with them has to add at least two lines to it.
    const int without = rowHeight(*m_view, 0);
    m_model->recompose(composer, true);
    QVERIFY(m_model->record(0).fullAnn().startsWith(QStringLiteral("Петров")));
    QTRY_VERIFY(rowHeight(*m_view, 0) >= without + 2 * m_view->fontMetrics().lineSpacing());
}

void TestBookListView::drawsSeparatorInButtonShadowColour()
{
    load(someBooks());
    // Row 1 is used because row 0 is current. QRect::bottom() is the last pixel row inside the
    // rectangle, so the separator is part of the row's own height. The image is sampled at both
    // ends and in the middle to see that the line runs the full width.
    const QRect second = m_view->visualRect(m_view->model()->index(1, BookListModel::TitleColumn));
    const QImage image = m_view->viewport()->grab().toImage();
    const QColor shadow = m_view->palette().color(QPalette::Dark);
    for (int x : {2, m_view->viewport()->width() / 2, m_view->viewport()->width() - 3})
        QCOMPARE(image.pixelColor(x, second.bottom()).rgb(), shadow.rgb());
    // Only one pixel: the line above it belongs to the row.
    QVERIFY(image.pixelColor(m_view->viewport()->width() / 2, second.bottom() - 1).rgb() != shadow.rgb());
}

void TestBookListView::reportsTheUsersActions()
{
    load(someBooks());
    // The spies are made after loading, because sorting has already made a row current and that
    // change must not be counted.
    QSignalSpy rowChanged(m_view.get(), &BookListView::currentRowChanged);
    QSignalSpy doubleClicked(m_view.get(), &BookListView::rowDoubleClicked);
    QSignalSpy enter(m_view.get(), &BookListView::enterPressed);
    QSignalSpy menu(m_view.get(), &BookListView::contextMenuRequestedAt);

    m_view->setFocus();
    QTest::keyClick(m_view.get(), Qt::Key_Down);
    QCOMPARE(rowChanged.count(), 1);
    QCOMPARE(m_view->currentRecord()->title2, QStringLiteral("Вакцинация"));
    // Row 1 in the view is row 0 in the model: Вакцинация was loaded first but sorts after
    // абрикос.
    QCOMPARE(m_view->currentSourceRow(), 0);

    QTest::keyClick(m_view.get(), Qt::Key_Return);
    QTest::keyClick(m_view.get(), Qt::Key_Enter);
    QCOMPARE(enter.count(), 2);
    // An ordinary letter key must not count as Enter.
    QTest::keyClick(m_view.get(), Qt::Key_A);
    QCOMPARE(enter.count(), 2);

    const QRect third = m_view->visualRect(m_view->model()->index(2, BookListModel::YearColumn));
    doubleClick(m_view->viewport(), third.center());
    QCOMPARE(doubleClicked.count(), 1);
    QCOMPARE(m_view->currentRecord()->title2, QStringLiteral("грипп"));

    // The right button selects the row under the pointer and asks for the menu there.
    const QRect fourth = m_view->visualRect(m_view->model()->index(3, BookListModel::TitleColumn));
    // Only a press has been sent at this point, so the menu is asked for on the press and not on
    // the release. The position is given in screen coordinates.
    QTest::mousePress(m_view->viewport(), Qt::RightButton, {}, fourth.center());
    QCOMPARE(menu.count(), 1);
    QCOMPARE(menu.at(0).at(0).toPoint(), m_view->viewport()->mapToGlobal(fourth.center()));
    QCOMPARE(m_view->currentRecord()->title2, QStringLiteral("Ёлочные украшения"));
    QTest::mouseRelease(m_view->viewport(), Qt::RightButton, {}, fourth.center());
    QTest::mousePress(m_view->viewport(), Qt::LeftButton, {}, third.center());
    QCOMPARE(menu.count(), 1);
}

void TestBookListView::entersByTabButNotByWindowActivation()
{
    // This test needs a second widget to tab from, so it builds its own window in place of the
    // prepared view. The window owns the edit field, the view and the layout.
    m_view.reset();
    QWidget window;
    auto *edit = new QLineEdit(&window);
    auto *view = new BookListView(&window);
    auto *layout = new QVBoxLayout(&window);
    layout->addWidget(edit);
    layout->addWidget(view);
    window.show();
    QApplication::setActiveWindow(&window);
    QVERIFY(QTest::qWaitForWindowActive(&window));
    edit->setFocus();
    QSignalSpy entered(view, &BookListView::focusEntered);
    QTest::keyClick(edit, Qt::Key_Tab);
    QVERIFY(view->hasFocus());
    QCOMPARE(entered.count(), 1);
    // Coming back to the window or closing a popup also gives the view the focus, but neither
    // counts as entering it. The events are sent by hand to set the reason exactly.
    QFocusEvent activation(QEvent::FocusIn, Qt::ActiveWindowFocusReason);
    QApplication::sendEvent(view, &activation);
    QFocusEvent menuClosed(QEvent::FocusIn, Qt::PopupFocusReason);
    QApplication::sendEvent(view, &menuClosed);
    QCOMPARE(entered.count(), 1);
}

void TestBookListView::noDataSourceEmptiesTheGrid()
{
    // Before a model is attached there is no current record, and the source row is -1, the same
    // answers as after the model is taken away.
    QVERIFY(!m_view->currentRecord());
    QCOMPARE(m_view->currentSourceRow(), -1);
    load(someBooks());
    QVERIFY(m_view->currentRecord());
    m_view->setBookModel(nullptr);
    QCOMPARE(m_view->model()->rowCount(), 0);
    QVERIFY(!m_view->currentRecord());
    QCOMPARE(m_view->currentSourceRow(), -1);
    // Without rows the columns stay, so the header keeps its sections.
    QCOMPARE(m_view->model()->columnCount(), int(BookListModel::ColumnCount));
    m_view->sortByTitle(); // with nothing to sort, nothing becomes current
    QVERIFY(!m_view->currentRecord());

    // The rows' owner may be destroyed while they are shown.
    load(someBooks());
    // Destroys the model while the view is still attached to it, the reverse of the usual order.
    // The view must empty itself and then still accept setBookModel(nullptr) and its own
    // destruction.
    m_model.reset();
    QCOMPARE(m_view->model()->rowCount(), 0);
    QVERIFY(!m_view->currentRecord());
    m_view->setBookModel(nullptr);
    m_view.reset();
}

FOLIO_TEST_MAIN(TestBookListView)
#include "tst_booklistview.moc"
