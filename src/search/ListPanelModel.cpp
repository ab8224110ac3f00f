/*
 * Holds a list's rows in memory and serves them through Qt's table model interface. The rows are
 * replaced only as a whole, inside a model reset, so attached views drop their old indexes and
 * read everything again.
 */
#include "search/ListPanelModel.h"

ListPanelModel::ListPanelModel(const QString &caption, QObject *parent)
    : QAbstractTableModel(parent), m_caption(caption)
{
}

void ListPanelModel::setRows(QList<Row> rows)
{
    beginResetModel();
    m_rows = std::move(rows);
    endResetModel();
}

void ListPanelModel::clear()
{
    // Going through setRows gives the views the reset they need when the rows vanish.
    setRows({});
}

ListRecord ListPanelModel::record(int row) const
{
    if (row < 0 || row >= m_rows.size())
        return ListRecord();
    // The record points at the values inside m_rows, so it must not be used after the next setRows
    // or clear.
    return ListRecord(&m_rows.at(row).values);
}

int ListPanelModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(m_rows.size());
}

int ListPanelModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : 1;
}

QVariant ListPanelModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows.size())
        return QVariant();
    const Row &row = m_rows.at(index.row());
    switch (role) {
    case Qt::DisplayRole:
        return row.text;
    case SortKeyRole:
        return row.sortKey;
    default:
        return QVariant();
    }
}

QVariant ListPanelModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (section == 0 && orientation == Qt::Horizontal && role == Qt::DisplayRole)
        return m_caption;
    return QVariant();
}

Qt::ItemFlags ListPanelModel::flags(const QModelIndex &index) const
{
    return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren : Qt::NoItemFlags;
}
