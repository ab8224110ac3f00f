#include "search/ListPanel.h"

#include "widgets/GeneralErrorReport.h"
#include "catalogue/CatalogueConnection.h"
#include "search/ListCollator.h"
#include "search/ListPanelModel.h"
#include "search/ListPanelView.h"
#include "search/SearchPanelForm.h"
#include "search/SearchPanelHost.h"

#include <QScrollBar>
#include <QShowEvent>
#include <QSortFilterProxyModel>
#include <QVBoxLayout>

namespace {

// Orders rows by the sort keys of their texts; rows of equal text keep the
// catalogue's order.
class SortKeyProxy : public QSortFilterProxyModel
{
public:
    SortKeyProxy(const ListPanelModel *rows, QObject *parent) : QSortFilterProxyModel(parent), m_rows(rows) {}

protected:
    bool lessThan(const QModelIndex &left, const QModelIndex &right) const override
    {
        // Straight from the rows: through data() each comparison would copy both keys into variants.
        return m_rows->sortKey(left.row()) < m_rows->sortKey(right.row());
    }

private:
    const ListPanelModel *m_rows;
};

} // namespace

ListPanel::ListPanel(SearchPanelHost &host, ListSource source, QWidget *parent)
    : QWidget(parent),
      m_host(host),
      m_source(std::move(source)),
      m_model(new ListPanelModel(m_source.caption, this)),
      m_sorted(new SortKeyProxy(m_model, this)),
      m_view(new ListPanelView(m_source.userSortable, this))
{
    setSearchPanelFont(this);
    if (m_source.userSortable)
        m_collator = std::make_unique<ListCollator>();
    m_sorted->setSourceModel(m_model);
    m_view->setModel(m_sorted);
    m_view->setAccessibleName(m_source.caption);
    if (m_source.userSortable)
        m_view->sortByColumn(0, Qt::AscendingOrder);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_view);
    setFocusProxy(m_view);

    connect(m_view, &ListPanelView::focusEntered, this, &ListPanel::onListEntered);
    // The current row is searched again when clicked: after a start with the
    // panel remembered, it is highlighted over an empty book list.
    connect(m_view, &ListPanelView::currentRowClicked, this, &ListPanel::onListEntered);
    // The connection's closing closes every list on it; its opening again
    // reopens them, before the book list runs its search again.
    connect(&m_host.catalogue(), &CatalogueConnection::closed, this, &ListPanel::connectionClosed);
    connect(&m_host.catalogue(), &CatalogueConnection::opened, this, &ListPanel::refresh);
}

ListPanel::~ListPanel() = default;

void ListPanel::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // A window coming back from being minimised is no new showing.
    if (!event->spontaneous())
        openOnFirstShow();
}

void ListPanel::openOnFirstShow()
{
    if (openList())
        attachAfterScroll();
}

void ListPanel::refresh()
{
    detachAfterScroll();
    if (openList())
        attachAfterScroll();
}

ListRecord ListPanel::currentRecord() const
{
    const QModelIndex current = m_view->currentIndex();
    if (!current.isValid())
        return ListRecord();
    return m_model->record(m_sorted->mapToSource(current).row());
}

void ListPanel::afterScroll()
{
    m_host.runBookQuery(searchQuery(currentRecord()));
}

void ListPanel::onListEntered()
{
    // A list that could not be opened has no rows to search for.
    if (m_open)
        afterScroll();
}

bool ListPanel::openList()
{
    if (m_open)
        return true;
    if (m_opening) // the error box of a failed opening is still up
        return false;
    m_opening = true;
    try {
        readList();
    } catch (const std::exception &error) {
        GeneralErrorReport::report(error);
        m_opening = false;
        return false;
    }
    m_opening = false;
    m_open = true;
    restorePlace();
    return true;
}

void ListPanel::readList()
{
    const CatalogueResult result = m_host.catalogue().query(m_source.sql);
    QList<int> columns;
    columns.reserve(m_source.fields.size());
    for (const QString &field : m_source.fields) {
        const int column = result.columnIndex(field);
        if (column < 0)
            throw CatalogueError(QStringLiteral("Поле «%1» не найдено").arg(field));
        columns.append(column);
    }
    QList<ListPanelModel::Row> rows;
    rows.reserve(result.rows.size());
    for (const QVariantList &resultRow : result.rows) {
        ListPanelModel::Row row;
        row.values.reserve(columns.size());
        for (int column : columns)
            row.values.append(resultRow.value(column));
        row.text = shownText(ListRecord(&row.values));
        if (m_collator)
            row.sortKey = m_collator->sortKey(row.text);
        rows.append(std::move(row));
    }
    m_model->setRows(std::move(rows));
}

void ListPanel::connectionClosed()
{
    if (!m_open)
        return;
    if (m_view->currentIndex().isValid())
        m_place = {keyOf(currentRecord()), m_view->verticalScrollBar()->value()};
    m_open = false;
    m_model->clear();
}

// The row that was current before the list was closed becomes current
// again, with the list scrolled as it was; a new list starts at its top.
void ListPanel::restorePlace()
{
    const Place place = std::exchange(m_place, Place());
    int row = 0;
    bool found = false;
    if (!place.key.isEmpty()) {
        for (int i = 0; i < m_sorted->rowCount(); ++i) {
            if (keyOf(m_model->record(m_sorted->mapToSource(m_sorted->index(i, 0)).row())) == place.key) {
                row = i;
                found = true;
                break;
            }
        }
    }
    if (m_sorted->rowCount() > 0)
        m_view->setCurrentIndex(m_sorted->index(row, 0));
    if (found) {
        m_view->doItemsLayout(); // the scroll range of the new rows
        m_view->verticalScrollBar()->setValue(place.scrollValue);
    }
}

QVariantList ListPanel::keyOf(const ListRecord &record) const
{
    QVariantList key;
    for (int field : m_source.keyFields)
        key.append(record.value(field));
    return key;
}

void ListPanel::attachAfterScroll()
{
    if (!m_afterScroll)
        m_afterScroll = connect(m_view->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
                                &ListPanel::afterScroll);
}

void ListPanel::detachAfterScroll()
{
    disconnect(m_afterScroll);
    m_afterScroll = {};
}
