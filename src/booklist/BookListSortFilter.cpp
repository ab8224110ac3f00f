#include "booklist/BookListSortFilter.h"

#include "booklist/BookListRoles.h"

#include "booklist/BookListModel.h"

#include <unicode/ucol.h>

#include <algorithm>

namespace {

UCollator *openRussianCollator()
{
    UErrorCode status = U_ZERO_ERROR;
    UCollator *collator = ucol_open("ru", &status);
    if (U_FAILURE(status))
        qFatal("ICU collator for Russian is not available: %s", u_errorName(status));
    // Secondary strength: letters and accents count, letter case does not.
    ucol_setStrength(collator, UCOL_SECONDARY);
    return collator;
}

QByteArray collationKey(const UCollator *collator, const QString &text)
{
    QByteArray key(int(text.size()) * 2 + 8, Qt::Uninitialized);
    const auto *chars = reinterpret_cast<const UChar *>(text.utf16());
    int length = ucol_getSortKey(collator, chars, int(text.size()), reinterpret_cast<uint8_t *>(key.data()), int(key.size()));
    if (length > key.size()) {
        key.resize(length);
        length = ucol_getSortKey(collator, chars, int(text.size()), reinterpret_cast<uint8_t *>(key.data()), int(key.size()));
    }
    key.truncate(length);
    return key;
}

} // namespace

BookListSortFilter::BookListSortFilter(QObject *parent)
    : QSortFilterProxyModel(parent), m_collator(openRussianCollator(), ucol_close)
{
}

BookListSortFilter::~BookListSortFilter() = default;

void BookListSortFilter::setBookModel(BookListModel *model)
{
    if (m_books == model)
        return;
    if (m_books)
        disconnect(m_books, nullptr, this, nullptr);
    m_books = model;
    m_kept.clear();
    forgetSortKeys();
    setSourceModel(model);
    emit filterChanged();
    if (!model)
        return;
    // A new list starts unfiltered; texts of the rows before have no keys any more.
    connect(model, &QAbstractItemModel::modelAboutToBeReset, this, [this] {
        forgetSortKeys();
        if (!m_kept.empty()) {
            m_kept.clear();
            emit filterChanged();
        }
    });
    connect(model, &QAbstractItemModel::dataChanged, this,
            [this](const QModelIndex &topLeft, const QModelIndex &bottomRight, const QList<int> &roles) {
                const bool shownTextChanged = roles.isEmpty() || roles.contains(Qt::DisplayRole);
                if (shownTextChanged && m_keyColumn >= topLeft.column() && m_keyColumn <= bottomRight.column())
                    forgetSortKeys();
            });
}

bool BookListSortFilter::isSortable(int column)
{
    return column == BookListModel::TitleColumn || column == BookListModel::RegNoColumn
           || column == BookListModel::YearColumn || column == BookListModel::TypeColumn;
}

bool BookListSortFilter::isFilterable(int column)
{
    return column == BookListModel::YearColumn || column == BookListModel::TypeColumn;
}

void BookListSortFilter::sort(int column, Qt::SortOrder order)
{
    if (column >= 0 && !isSortable(column))
        return;
    if (column != m_keyColumn)
        forgetSortKeys();
    m_keyColumn = column;
    QSortFilterProxyModel::sort(column, order);
}

QVariant BookListSortFilter::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == BookListRoles::Filterable)
        return isFilterable(section);
    if (orientation == Qt::Horizontal && role == BookListRoles::Filtered)
        return isFiltered(section);
    const bool describesFilter = role == Qt::ToolTipRole || role == Qt::AccessibleDescriptionRole;
    if (orientation == Qt::Horizontal && describesFilter && isFiltered(section))
        return QStringLiteral("Фильтр включён");
    return QSortFilterProxyModel::headerData(section, orientation, role);
}

void BookListSortFilter::forgetSortKeys()
{
    m_keys.clear();
    m_keys.shrink_to_fit();
}

const QByteArray &BookListSortFilter::sortKey(int sourceRow) const
{
    if (m_keys.size() <= size_t(sourceRow))
        m_keys.resize(size_t(m_books->count()));
    QByteArray &key = m_keys[size_t(sourceRow)];
    if (key.isEmpty()) // a made key is never empty: it ends with a terminating byte
        key = collationKey(m_collator.get(), BookListModel::shownText(m_books->record(sourceRow), m_keyColumn));
    return key;
}

bool BookListSortFilter::textLess(const QString &left, const QString &right) const
{
    return ucol_strcoll(m_collator.get(), reinterpret_cast<const UChar *>(left.utf16()), int(left.size()),
                        reinterpret_cast<const UChar *>(right.utf16()), int(right.size()))
           == UCOL_LESS;
}

bool BookListSortFilter::lessThan(const QModelIndex &left, const QModelIndex &right) const
{
    const int column = left.column();
    if (column == BookListModel::YearColumn) {
        const QVariant &a = m_books->record(left.row()).year;
        const QVariant &b = m_books->record(right.row()).year;
        if (a.isNull() || b.isNull())
            return a.isNull() && !b.isNull(); // no year comes first
        return a.toLongLong() < b.toLongLong();
    }
    if (column != m_keyColumn) // not the sort column: compare directly
        return textLess(BookListModel::shownText(m_books->record(left.row()), column),
                        BookListModel::shownText(m_books->record(right.row()), column));
    // The second key may grow the table of keys: the first is held by value
    // (a shared copy), not by a reference into the table.
    const QByteArray leftKey = sortKey(left.row());
    return leftKey < sortKey(right.row());
}

bool BookListSortFilter::filterAcceptsRow(int sourceRow, const QModelIndex &) const
{
    for (const auto &[column, kept] : m_kept) {
        if (!kept.contains(BookListModel::shownText(m_books->record(sourceRow), column)))
            return false;
    }
    return true;
}

QStringList BookListSortFilter::distinctValues(int column) const
{
    if (!m_books || !isFilterable(column))
        return {};
    QSet<QString> seen;
    std::vector<int> firstRows; // one row for each distinct text, to order them as the column does
    for (int row = 0; row < m_books->count(); ++row) {
        const QString text = BookListModel::shownText(m_books->record(row), column);
        if (!seen.contains(text)) {
            seen.insert(text);
            firstRows.push_back(row);
        }
    }
    const QModelIndex parent;
    std::stable_sort(firstRows.begin(), firstRows.end(), [&](int a, int b) {
        return lessThan(m_books->index(a, column, parent), m_books->index(b, column, parent));
    });
    QStringList values;
    values.reserve(qsizetype(firstRows.size()));
    for (int row : firstRows)
        values.append(BookListModel::shownText(m_books->record(row), column));
    return values;
}

void BookListSortFilter::setKeptValues(int column, const QSet<QString> &kept)
{
    if (!isFilterable(column))
        return;
    m_kept[column] = kept;
    invalidateRowsFilter();
    emit filterChanged();
}

void BookListSortFilter::clearFilter(int column)
{
    if (m_kept.erase(column) == 0)
        return;
    invalidateRowsFilter();
    emit filterChanged();
}

bool BookListSortFilter::isFiltered(int column) const
{
    return m_kept.count(column) > 0;
}

QSet<QString> BookListSortFilter::keptValues(int column) const
{
    const auto found = m_kept.find(column);
    return found == m_kept.end() ? QSet<QString>() : found->second;
}
