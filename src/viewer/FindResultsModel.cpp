/*
 * Mirrors the finder's hit list as table rows. The hits stay in the finder; m_rows holds only the
 * count last told to the views, and followHits brings it up to date between the begin and end
 * calls that Qt models need. data reads the finder directly, so a row shows the hit that stands
 * there now.
 */
#include "viewer/FindResultsModel.h"

#include "viewer/DocumentFinder.h"

FindResultsModel::FindResultsModel(DocumentFinder *finder, QObject *parent)
    : QAbstractTableModel(parent), m_finder(finder)
{
    if (finder) {
        connect(finder, &DocumentFinder::hitsChanged, this, &FindResultsModel::followHits);
        connect(finder, &DocumentFinder::finished, this, &FindResultsModel::followHits);
    }
    // Picks up hits found before the model was made.
    followHits();
}

// The finder only appends hits or drops them all: new rows are inserted,
// and a list that shrank is a new search.
void FindResultsModel::followHits()
{
    const int now = m_finder ? int(m_finder->hits().size()) : 0;
    if (now > m_rows) {
        // The last row is inclusive: going from 3 rows to 5 hits inserts rows 3 to 4.
        beginInsertRows({}, m_rows, now - 1);
        m_rows = now;
        endInsertRows();
    } else if (now < m_rows) {
        beginResetModel();
        m_rows = now;
        endResetModel();
    }
}

int FindResultsModel::rowCount(const QModelIndex &parent) const
{
    // A flat table: cells have no children.
    return parent.isValid() ? 0 : m_rows;
}

int FindResultsModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant FindResultsModel::data(const QModelIndex &index, int role) const
{
    // The finder may be gone, which clears the QPointer, or hold fewer hits than m_rows until
    // followHits runs.
    if (!m_finder || !index.isValid() || index.row() >= m_finder->hits().size())
        return {};
    const TextHit &hit = m_finder->hits().at(index.row());
    switch (role) {
    case Qt::DisplayRole:
        return index.column() == TextColumn ? QVariant(hit.context) : QVariant(hit.page + 1);
    case Qt::ToolTipRole:
        return QStringLiteral("Страница %1: %2").arg(hit.page + 1).arg(hit.context);
    case Qt::TextAlignmentRole:
        return index.column() == PageColumn ? QVariant(Qt::AlignRight | Qt::AlignVCenter) : QVariant();
    default:
        return {};
    }
}

QVariant FindResultsModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    return section == TextColumn ? QStringLiteral("Найдено") : QStringLiteral("Стр.");
}
