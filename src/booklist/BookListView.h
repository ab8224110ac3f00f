#pragma once

#include "booklist/BookListModel.h"

#include "widgets/QuietItemView.h"

#include <QPointer>
#include <QTreeView>

#include <utility>

class BookListDelegate;
class QMenu;
class BookListFilterPopup;
class BookListHeader;
class BookListSortFilter;

// The grid bookListView: the loaded books sorted and filtered, one row each with
// the title in bold, registration number, year and type, and the annotation
// as a preview across the whole width below the row. Row heights follow the
// wrapped texts and are measured only for the rows the view lays out.
class BookListView : public QuietItemView<QTreeView>
{
    Q_OBJECT

public:
    explicit BookListView(QWidget *parent = nullptr);
    ~BookListView() override;

    void setBookModel(BookListModel *model); // nullptr = no data source: the grid is empty
    BookListModel *bookModel() const { return m_books; }
    void setShowAnnotations(bool shown); // the preview below each row
    bool showsAnnotations() const;
    void sortByTitle();                      // initial order after loading; the top row becomes current
    void showReadOrder();                    // the rows as read (ranked ones), no column sorted; the top row becomes current
    const BookRecord *currentRecord() const; // nullptr when there is no current row
    int currentSourceRow() const;            // -1 when there is no current row

    BookListSortFilter *sortFilter() const { return m_sortFilter; }
    BookListHeader *bookHeader() const { return m_header; }
    // Opens the filter drop-down of the year or type column below its header.
    BookListFilterPopup *showFilterPopup(int column);
    // The keyboard's way to the header (F4 or Alt+Down): a menu of the sort
    // orders and the two filters.
    QMenu *showOrderMenu();

signals:
    void currentRowChanged();                             // every change of the current row (the after-scroll event)
    void rowDoubleClicked();                              // onBookListDoubleClicked
    void enterPressed();                                  // onBookListKeyPressed with Enter
    void contextMenuRequestedAt(const QPoint &globalPos); // onBookListPressed right button
    void focusEntered();                                  // onBookListEntered

protected:
    void drawRow(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    void dataChanged(const QModelIndex &topLeft, const QModelIndex &bottomRight, const QList<int> &roles) override;
    // The tree view finds a row on the screen by measuring every row between
    // it and the top row shown; in a long list that is thousands of wrapped
    // annotations. Rows out of sight need no repainting, so these leave them out.
    void currentChanged(const QModelIndex &current, const QModelIndex &previous) override;
    QRegion visualRegionForSelection(const QItemSelection &selection) const override;
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void makeTopRowCurrent();
    // The first and the last row on the screen; {0, -1} when there is none.
    std::pair<int, int> rowsInSight() const;
    bool isInSight(const QModelIndex &index) const;

    BookListModel m_noBooks;         // stands in while there is no data source, so that the columns stay
    QPointer<BookListModel> m_books; // the window that owns the rows may destroy them first
    BookListSortFilter *m_sortFilter;
    BookListHeader *m_header;
    BookListDelegate *m_delegate;
    QPointer<BookListFilterPopup> m_filterPopup;
};
