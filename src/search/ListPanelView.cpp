#include "search/ListPanelView.h"

#include <QFocusEvent>
#include <QHeaderView>
#include <QStyledItemDelegate>

namespace {

// Measures a row with its text wrapped at the column's width; the tree view
// itself would measure every text as one line.
class WrappingDelegate : public QStyledItemDelegate
{
public:
    explicit WrappingDelegate(QTreeView *view) : QStyledItemDelegate(view), m_view(view) {}

    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        QStyleOptionViewItem cell = option;
        cell.rect = QRect(0, 0, qMax(1, m_view->header()->sectionSize(index.column())), 1);
        return QStyledItemDelegate::sizeHint(cell, index);
    }

private:
    QTreeView *m_view;
};

} // namespace

ListPanelView::ListPanelView(bool userSortable, QWidget *parent) : QuietItemView(parent)
{
    setRootIsDecorated(false);
    setItemsExpandable(false);
    setUniformRowHeights(false);
    setWordWrap(true);
    setTextElideMode(Qt::ElideNone);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setAllColumnsShowFocus(true);
    // Scrolling by rows keeps the heights of rows out of sight unmeasured.
    setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    header()->setStretchLastSection(true);
    header()->setSectionsMovable(false);
    setItemDelegate(new WrappingDelegate(this));
    setSortingEnabled(userSortable);
    header()->setSectionsClickable(userSortable);
    header()->setSortIndicatorShown(userSortable);
}

void ListPanelView::focusInEvent(QFocusEvent *event)
{
    QTreeView::focusInEvent(event);
    if (event->reason() != Qt::ActiveWindowFocusReason && event->reason() != Qt::PopupFocusReason)
        emit focusEntered();
}

void ListPanelView::resizeEvent(QResizeEvent *event)
{
    QTreeView::resizeEvent(event);
    // The rows wrap at the new width.
    scheduleDelayedItemsLayout();
}
