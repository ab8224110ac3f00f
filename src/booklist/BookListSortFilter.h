#pragma once

#include <QPointer>
#include <QSet>
#include <QSortFilterProxyModel>
#include <QStringList>

#include <map>
#include <memory>
#include <vector>

class BookListModel;
struct UCollator;

// The book list's order and filters between the loaded rows and the grid.
// Texts are ordered as Russian is (ICU, letter case ignored), years as
// numbers; equal keys keep the order in which the rows were read. The year
// and type columns can be filtered down to some of their shown values.
class BookListSortFilter : public QSortFilterProxyModel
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

    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;
    // A filtered column says so in its tool tip and to screen readers; the
    // header asks for the columns' filter state through BookListRoles.
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

signals:
    void filterChanged();

protected:
    bool lessThan(const QModelIndex &left, const QModelIndex &right) const override;
    bool filterAcceptsRow(int sourceRow, const QModelIndex &sourceParent) const override;

private:
    bool textLess(const QString &left, const QString &right) const;
    const QByteArray &sortKey(int sourceRow) const;
    void forgetSortKeys();

    QPointer<BookListModel> m_books; // the rows' owner may go first
    std::unique_ptr<UCollator, void (*)(UCollator *)> m_collator;
    std::map<int, QSet<QString>> m_kept;
    // Collation keys of the sort column's texts, by source row, made when first compared.
    int m_keyColumn = -1;
    mutable std::vector<QByteArray> m_keys;
};
