#pragma once

#include "booklist/CollationKeys.h"

#include <QAbstractProxyModel>
#include <QPointer>
#include <QSet>
#include <QStringList>

#include <functional>
#include <map>
#include <memory>
#include <vector>

class BookListModel;
struct BookRecord;
struct UCollator;

// The book list's order and filters between the loaded rows and the grid.
// Texts are ordered as Russian is (ICU, letter case ignored), years as
// numbers; equal keys keep the order they had (for a new list, the order in
// which the rows were read). The year and type columns can be filtered down
// to some of their shown values.
//
// Built for long lists that arrive in batches: the order is one vector of
// rows sorted by collation keys made once per row; a batch is sorted on its
// own and merged in (one layout change, not one insertion per row), and a
// new order or filter is one pass over the rows.
class BookListSortFilter : public QAbstractProxyModel
{
    Q_OBJECT

public:
    explicit BookListSortFilter(QObject *parent = nullptr);
    ~BookListSortFilter() override;

    void setBookModel(BookListModel *model);
    BookListModel *bookModel() const { return m_books; }

    static bool isSortable(int column);
    static bool isFilterable(int column);

    // The distinct texts a filterable column shows over all loaded rows, in the column's order.
    QStringList distinctValues(int column) const;
    // Keeps only the rows whose shown text in `column` is one of `kept`.
    void setKeptValues(int column, const QSet<QString> &kept);
    void clearFilter(int column);
    bool isFiltered(int column) const;
    QSet<QString> keptValues(int column) const;

    int sortColumn() const { return m_sortColumn; }
    Qt::SortOrder sortOrder() const { return m_sortOrder; }
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;
    // A filtered column says so in its tool tip and to screen readers; the
    // header asks for the columns' filter state through BookListRoles.
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    QModelIndex index(int row, int column, const QModelIndex &parent = QModelIndex()) const override;
    QModelIndex parent(const QModelIndex &child) const override;
    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    bool hasChildren(const QModelIndex &parent = QModelIndex()) const override;
    QModelIndex mapToSource(const QModelIndex &proxyIndex) const override;
    QModelIndex mapFromSource(const QModelIndex &sourceIndex) const override;

signals:
    void filterChanged();

private:
    using Rows = std::vector<int>; // source rows

    void sourceRowsInserted(int first, int last);
    void sourceDataChanged(const QModelIndex &topLeft, const QModelIndex &bottomRight, const QList<int> &roles);
    void sourceAboutToBeReset();
    void sourceReset();
    void rebuild();      // every row put in the current order, the accepted ones shown
    void showAccepted(); // the rows in order that the filters accept are shown
    Rows accepted(const Rows &rows) const;
    // Rearranges the shown rows as one layout change that the current row and the selection follow.
    void relayout(const std::function<void(Rows &)> &arrange);
    void refilter(); // after a filter changed: the shown rows start afresh

    bool accepts(int sourceRow) const;
    // Ascending order of two source rows by `column`; equal rows are not less.
    bool less(int column, int left, int right) const;
    bool comesBefore(int left, int right) const; // by the current column and direction
    // Sorts rows by the current order, equal rows keeping the order they are in.
    void sortRows(Rows &rows) const;
    void makeSortKeys();
    static qint64 yearKey(const BookRecord &record);
    void forgetSortKeys();
    void renumber(std::size_t from);

    QPointer<BookListModel> m_books; // the rows' owner may go first
    std::unique_ptr<UCollator, void (*)(UCollator *)> m_collator;
    std::map<int, QSet<QString>> m_kept;
    int m_sortColumn = -1;
    Qt::SortOrder m_sortOrder = Qt::AscendingOrder;
    Rows m_ordered;                // every source row, in the current order (filters aside)
    Rows m_shown;                  // shown row -> source row
    std::vector<int> m_shownRowOf; // source row -> shown row, -1 when filtered out
    // The sort column's keys by source row: collation keys of its texts, or the years.
    CollationKeys m_keys;
    std::vector<qint64> m_years;
};
