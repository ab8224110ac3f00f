#include "search/ListPanel.h"

#include "base/ThreadJobs.h"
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
    SortKeyProxy(const ListPanelModel *rows, QObject *parent)
        : QSortFilterProxyModel(parent), m_rows(rows) {}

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
      m_view(new ListPanelView(m_source.userSortable, this)),
      m_reading(new ThreadJobs(this))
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

// Reads the list on a connection of its own to the open copy, keeping the
// source's fields of each row.
ListPanel::ReadValues ListPanel::readValues(const QString &copy, const QString &sql, const QStringList &fields)
{
    ReadValues read;
    try {
        CatalogueConnection connection;
        connection.openCopy(copy);
        const CatalogueResult result = connection.query(sql);
        QList<int> columns;
        columns.reserve(fields.size());
        for (const QString &field : fields) {
            const int column = result.columnIndex(field);
            if (column < 0)
                throw CatalogueError(QStringLiteral("Поле «%1» не найдено").arg(field));
            columns.append(column);
        }
        read.rows.reserve(result.rows.size());
        for (const QVariantList &resultRow : result.rows) {
            QVariantList values;
            values.reserve(columns.size());
            for (int column : columns)
                values.append(resultRow.value(column));
            read.rows.append(std::move(values));
        }
    } catch (const CatalogueError &error) {
        read.error = error.message();
    }
    return read;
}

void ListPanel::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // A window coming back from being minimised is no new showing.
    if (!event->spontaneous())
        openOnFirstShow();
}

void ListPanel::openOnFirstShow()
{
    openList();
}

void ListPanel::refresh()
{
    detachAfterScroll();
    openList();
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
    // A list still being read searches once its rows are in; one that
    // could not be opened has no rows to search for.
    if (m_open)
        afterScroll();
    else
        m_enteredWhileRead = m_readPending;
}

void ListPanel::openList()
{
    // Open, being read, or the error box of a failed opening still up.
    if (m_open || m_readPending || m_reportingFailure)
        return;
    m_readPending = true;
    const CatalogueConnection &catalogue = m_host.catalogue();
    if (!catalogue.isOpen()) {
        listRead({{}, QStringLiteral("Соединение с каталогом не открыто")});
        return;
    }
    // The statement runs on a thread; the texts, which the panel makes, are
    // made here.
    m_reading->start([copy = catalogue.openedFile(), sql = m_source.sql, fields = m_source.fields](const ThreadJobs::Job &) { return readValues(copy, sql, fields); },
                     [this](ReadValues read) { listRead(std::move(read)); });
}

void ListPanel::listRead(ReadValues read)
{
    m_readPending = false;
    if (!read.error.isEmpty()) {
        m_enteredWhileRead = false;
        m_reportingFailure = true;
        GeneralErrorReport::report(CatalogueError(read.error));
        m_reportingFailure = false;
        return;
    }
    QList<ListPanelModel::Row> rows;
    rows.reserve(read.rows.size());
    for (QVariantList &values : read.rows) {
        ListPanelModel::Row row;
        row.values = std::move(values);
        row.text = shownText(ListRecord(&row.values));
        if (m_collator)
            row.sortKey = m_collator->sortKey(row.text);
        rows.append(std::move(row));
    }
    m_model->setRows(std::move(rows));
    m_open = true;
    restorePlace();
    // Only now: opening the list runs no search, unless the list was
    // entered while it was read.
    attachAfterScroll();
    if (std::exchange(m_enteredWhileRead, false))
        afterScroll();
}

void ListPanel::connectionClosed()
{
    // A list being read reads a copy that is gone.
    m_reading->drop();
    m_readPending = false;
    m_enteredWhileRead = false;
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
