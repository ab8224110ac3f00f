#include "booklist/BookListView.h"

#include "booklist/BookListDelegate.h"
#include "booklist/BookListFilterPopup.h"
#include "booklist/BookListHeader.h"
#include "booklist/BookListRoles.h"
#include "booklist/BookListSortFilter.h"

#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QPainter>
#include <QScreen>
#include <QScrollBar>

#include <algorithm>

BookListView::BookListView(QWidget *parent)
    : QuietItemView(parent), m_sortFilter(new BookListSortFilter(this)), m_header(new BookListHeader(this)),
      m_delegate(new BookListDelegate(this))
{
    setHeader(m_header);
    m_sortFilter->setBookModel(&m_noBooks);
    setModel(m_sortFilter);
    setItemDelegate(m_delegate);

    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    // Several rows may be selected for an export; the current row is the one shown.
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setAllColumnsShowFocus(true);
    setRootIsDecorated(false);
    setItemsExpandable(false);
    setIndentation(0);
    setUniformRowHeights(false);
    setWordWrap(true);
    setTextElideMode(Qt::ElideNone);
    // Per item, so that the scroll range needs no row heights but those at the end.
    setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);

    m_header->setSortIndicator(BookListModel::TitleColumn, Qt::AscendingOrder);
    setSortingEnabled(true);
    connect(m_header, &QHeaderView::sortIndicatorChanged, this, &BookListView::makeTopRowCurrent);
    connect(m_header, &QHeaderView::sectionResized, this, [this] { scheduleDelayedItemsLayout(); });
    connect(m_header, &BookListHeader::filterButtonClicked, this, &BookListView::showFilterPopup);
    connect(m_sortFilter, &BookListSortFilter::filterChanged, m_header->viewport(), qOverload<>(&QWidget::update));
    connect(selectionModel(), &QItemSelectionModel::currentRowChanged, this, &BookListView::currentRowChanged);
    connect(this, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex &index) {
        if (index.isValid())
            emit rowDoubleClicked();
    });
}

BookListView::~BookListView()
{
    // The stand-in model dies before the base class lets go of the proxy.
    m_sortFilter->setBookModel(nullptr);
}

void BookListView::setBookModel(BookListModel *model)
{
    m_books = model;
    m_sortFilter->setBookModel(model ? model : &m_noBooks);
}

void BookListView::setShowAnnotations(bool shown)
{
    if (m_delegate->showsPreview() == shown)
        return;
    m_delegate->setShowPreview(shown);
    scheduleDelayedItemsLayout();
}

bool BookListView::showsAnnotations() const
{
    return m_delegate->showsPreview();
}

void BookListView::sortByTitle()
{
    sortByColumn(BookListModel::TitleColumn, Qt::AscendingOrder);
    makeTopRowCurrent();
}

void BookListView::showReadOrder()
{
    // No sort indicator: a click on a header sorts by that column, ascending.
    sortByColumn(-1, Qt::AscendingOrder);
    makeTopRowCurrent();
}

void BookListView::makeTopRowCurrent()
{
    const QModelIndex top = m_sortFilter->index(0, BookListModel::TitleColumn);
    if (!top.isValid())
        return;
    selectionModel()->setCurrentIndex(top, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    scrollToTop();
}

int BookListView::currentSourceRow() const
{
    if (!m_books)
        return -1;
    const QModelIndex current = currentIndex();
    return current.isValid() ? m_sortFilter->mapToSource(current).row() : -1;
}

const BookRecord *BookListView::currentRecord() const
{
    const int row = currentSourceRow();
    return row >= 0 ? &m_books->record(row) : nullptr;
}

BookListFilterPopup *BookListView::showFilterPopup(int column)
{
    if (!BookListSortFilter::isFilterable(column))
        return nullptr;
    if (m_filterPopup)
        m_filterPopup->close();
    auto *popup = new BookListFilterPopup(m_sortFilter->distinctValues(column), m_sortFilter->keptValues(column),
                                          m_sortFilter->isFiltered(column), this);
    connect(popup, &BookListFilterPopup::filterCleared, this, [this, column] {
        m_sortFilter->clearFilter(column);
        makeTopRowCurrent();
    });
    connect(popup, &BookListFilterPopup::valuesKept, this, [this, column](const QSet<QString> &kept) {
        m_sortFilter->setKeptValues(column, kept);
        makeTopRowCurrent();
    });
    m_filterPopup = popup;
    const QPoint below = m_header->mapToGlobal(QPoint(m_header->sectionViewportPosition(column), m_header->height()));
    popup->resize(qMax(popup->sizeHint().width(), 200), qMin(popup->sizeHint().height(), 320));
    popup->move(below);
    popup->show();
    return popup;
}

void BookListView::drawRow(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const int preview = m_delegate->previewHeight(index);
    QStyleOptionViewItem cells = option;
    cells.rect.setHeight(option.rect.height() - preview - BookListDelegate::SeparatorHeight);
    QTreeView::drawRow(painter, cells, index);
    const QRect rowRect(0, option.rect.top(), viewport()->width(), option.rect.height());
    if (preview > 0) {
        const QRect previewRect(rowRect.left(), cells.rect.bottom() + 1, rowRect.width(), preview);
        m_delegate->paintPreview(painter, previewRect, index, selectionModel()->isRowSelected(index.row(), index.parent()));
    }
    // The separator between rows, in the colour of a button's shadow.
    painter->save();
    painter->setPen(palette().color(QPalette::Dark));
    painter->drawLine(rowRect.left(), rowRect.bottom(), rowRect.right(), rowRect.bottom());
    painter->restore();
}

void BookListView::dataChanged(const QModelIndex &topLeft, const QModelIndex &bottomRight, const QList<int> &roles)
{
    // Marks change no row's height: the rows are only drawn again, rather
    // than each measured anew.
    if (!roles.isEmpty()
        && std::all_of(roles.begin(), roles.end(), [](int role) { return BookRowMarks::Roles.contains(role); })) {
        viewport()->update();
        return;
    }
    QTreeView::dataChanged(topLeft, bottomRight, roles);
    // A recomposed annotation changes the height of its row.
    if (roles.isEmpty() || roles.contains(BookListRoles::Annotation))
        scheduleDelayedItemsLayout();
}

std::pair<int, int> BookListView::rowsInSight() const
{
    const int rows = model()->rowCount();
    if (rows == 0)
        return {0, -1};
    // Scrolling goes by rows: the scroll bar's value is the top row.
    const int top = qBound(0, verticalScrollBar()->value(), rows - 1);
    const QModelIndex bottom = indexAt(QPoint(0, viewport()->height() - 1));
    return {top, bottom.isValid() ? qMax(top, bottom.row()) : rows - 1};
}

bool BookListView::isInSight(const QModelIndex &index) const
{
    if (!index.isValid() || index.model() != model())
        return false;
    const auto [top, bottom] = rowsInSight();
    return index.row() >= top && index.row() <= bottom;
}

void BookListView::currentChanged(const QModelIndex &current, const QModelIndex &previous)
{
    // Scrolled to first, the new current row is in sight when the base class repaints it.
    if (current.isValid() && isVisible() && hasAutoScroll())
        scrollTo(current);
    QuietItemView::currentChanged(current, isInSight(previous) ? previous : QModelIndex());
}

QRegion BookListView::visualRegionForSelection(const QItemSelection &selection) const
{
    const auto [top, bottom] = rowsInSight();
    QItemSelection inSight;
    for (const QItemSelectionRange &range : selection) {
        const int first = qMax(range.top(), top);
        const int last = qMin(range.bottom(), bottom);
        if (range.isValid() && first <= last)
            inSight.select(range.model()->index(first, range.left(), range.parent()),
                           range.model()->index(last, range.right(), range.parent()));
    }
    return QTreeView::visualRegionForSelection(inSight);
}

void BookListView::resizeEvent(QResizeEvent *event)
{
    QTreeView::resizeEvent(event);
    // The preview wraps at the view's width.
    scheduleDelayedItemsLayout();
}

void BookListView::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        emit enterPressed();
        event->accept();
        return;
    }
    if (event->key() == Qt::Key_F4 || (event->key() == Qt::Key_Down && event->modifiers() == Qt::AltModifier)) {
        showOrderMenu();
        event->accept();
        return;
    }
    QTreeView::keyPressEvent(event);
}

QMenu *BookListView::showOrderMenu()
{
    // What the header offers to the mouse, for the keyboard: sorting by the
    // four sortable columns and the filters of the year and type columns.
    auto *menu = new QMenu(this);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->setAccessibleName(QStringLiteral("Порядок и фильтры списка"));
    const struct
    {
        int column;
        const char *text;
    } sorts[] = {
        {BookListModel::TitleColumn, "Сортировать по названию"},
        {BookListModel::RegNoColumn, "Сортировать по рег. номеру"},
        {BookListModel::YearColumn, "Сортировать по году издания"},
        {BookListModel::TypeColumn, "Сортировать по типу документа"},
    };
    for (const auto &sort : sorts) {
        const int column = sort.column;
        menu->addAction(QString::fromUtf8(sort.text), this, [this, column] {
            // As a click on the header: the same column again reverses the order.
            const bool again = m_header->sortIndicatorSection() == column;
            const Qt::SortOrder order = again && m_header->sortIndicatorOrder() == Qt::AscendingOrder
                ? Qt::DescendingOrder
                : Qt::AscendingOrder;
            m_header->setSortIndicator(column, order);
        });
    }
    menu->addSeparator();
    menu->addAction(QStringLiteral("Фильтр по году издания…"), this,
                    [this] { showFilterPopup(BookListModel::YearColumn); });
    menu->addAction(QStringLiteral("Фильтр по типу документа…"), this,
                    [this] { showFilterPopup(BookListModel::TypeColumn); });
    menu->popup(viewport()->mapToGlobal(QPoint(0, 0)));
    return menu;
}

void BookListView::mousePressEvent(QMouseEvent *event)
{
    QTreeView::mousePressEvent(event);
    if (event->button() == Qt::RightButton)
        emit contextMenuRequestedAt(event->globalPosition().toPoint());
}

void BookListView::contextMenuEvent(QContextMenuEvent *event)
{
    // The mouse's menu was asked for when the button went down; the keyboard's opens at the current row.
    if (event->reason() != QContextMenuEvent::Mouse) {
        const QRect current = visualRect(currentIndex());
        const QPoint at = current.isValid() ? current.bottomLeft() : QPoint(0, 0);
        emit contextMenuRequestedAt(viewport()->mapToGlobal(at));
    }
    event->accept();
}

void BookListView::focusInEvent(QFocusEvent *event)
{
    QTreeView::focusInEvent(event);
    // Entering the grid from another control, not the window or a menu giving the focus back.
    if (event->reason() != Qt::ActiveWindowFocusReason && event->reason() != Qt::PopupFocusReason)
        emit focusEntered();
}
