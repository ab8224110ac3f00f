/*
 * Tells a request for the current row from entering the list or moving to another row. A focus
 * event emits focusEntered and, if a mouse click caused it, marks the coming press so that the
 * same click is not reported twice. Otherwise a left press on the current row is remembered, and
 * its release over that row emits currentRowClicked. The rest sets up the grid, whose row heights
 * follow the wrapped text and are laid out again on a resize.
 */
#include "search/ListPanelView.h"

#include <QFocusEvent>
#include <QHeaderView>
#include <QMouseEvent>
#include <QStyledItemDelegate>

#include <utility>

namespace {

// Measures a row with its text wrapped at the column's width; the tree view
// itself would measure every text as one line.
class WrappingDelegate : public QStyledItemDelegate
{
public:
    explicit WrappingDelegate(QTreeView *view)
        : QStyledItemDelegate(view), m_view(view) {}

    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        QStyleOptionViewItem cell = option;
        // The wrap width comes from this rectangle; at least 1 keeps it positive when the section
        // has no width.
        cell.rect = QRect(0, 0, qMax(1, m_view->header()->sectionSize(index.column())), 1);
        return QStyledItemDelegate::sizeHint(cell, index);
    }

private:
    QTreeView *m_view;
};

} // namespace

ListPanelView::ListPanelView(bool userSortable, QWidget *parent)
    : QuietItemView(parent)
{
    setRootIsDecorated(false);
    setItemsExpandable(false);
    // With uniform heights the view would give every row the height of one.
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
    if (event->reason() != Qt::ActiveWindowFocusReason && event->reason() != Qt::PopupFocusReason) {
        // A click gives the focus just before its press arrives.
        m_enteredByMouse = event->reason() == Qt::MouseFocusReason;
        emit focusEntered();
    }
}

void ListPanelView::mousePressEvent(QMouseEvent *event)
{
    const QModelIndex pressed = indexAt(event->position().toPoint());
    const bool entered = std::exchange(m_enteredByMouse, false);
    // Compared before the base class handles the press, which may itself move the current row to
    // the pressed one.
    const bool onCurrent = event->button() == Qt::LeftButton && !entered && pressed.isValid()
        && pressed.row() == currentIndex().row();
    m_pressedCurrent = onCurrent ? QPersistentModelIndex(pressed) : QPersistentModelIndex();
    QTreeView::mousePressEvent(event);
}

void ListPanelView::mouseReleaseEvent(QMouseEvent *event)
{
    QTreeView::mouseReleaseEvent(event);
    const QModelIndex released = indexAt(event->position().toPoint());
    // With row 4 current, pressing 4 and releasing on 5 emits nothing. A model reset in between
    // invalidates the persistent index, which also cancels the click.
    const bool clicked = m_pressedCurrent.isValid() && event->button() == Qt::LeftButton && released.isValid()
        && released.row() == m_pressedCurrent.row() && released.row() == currentIndex().row();
    m_pressedCurrent = QPersistentModelIndex();
    if (clicked)
        emit currentRowClicked();
}

void ListPanelView::resizeEvent(QResizeEvent *event)
{
    QTreeView::resizeEvent(event);
    // The rows wrap at the new width.
    scheduleDelayedItemsLayout();
}
