/*
 * Turns the book model's flat rows into a sorted and filtered list by keeping three vectors in
 * step: m_ordered has the source rows in the current order, m_shown the part of them that the
 * filters accept, and m_shownRowOf leads back from a source row to its place in m_shown. Signals
 * of the source model, connected in setBookModel, are answered with an insertion, a layout change
 * through relayout, or a reset around rebuild or showAccepted. Comparisons go through comesBefore
 * and less, which look keys up by source row, so makeSortKeys has to catch up with new rows before
 * anything is sorted or merged. rebuild and showAccepted send no signals themselves; their callers
 * put the reset around them.
 */
#include "booklist/BookListSortFilter.h"

#include "booklist/BookListModel.h"
#include "booklist/BookListRoles.h"

#include <unicode/ucol.h>

#include <algorithm>
#include <iterator>
#include <numeric>
#include <limits>
#include <thread>

namespace {

UCollator *openRussianCollator()
{
    // ICU functions return at once when handed a status that already holds an error, so it has to
    // start at zero.
    UErrorCode status = U_ZERO_ERROR;
    UCollator *collator = ucol_open("ru", &status);
    // Warnings, such as a fallback to another locale's data, do not count as failures here. After
    // a real failure qFatal ends the program, so the caller never receives a null collator.
    if (U_FAILURE(status))
        qFatal("ICU collator for Russian is not available: %s", u_errorName(status));
    // Secondary strength: letters and accents count, letter case does not.
    ucol_setStrength(collator, UCOL_SECONDARY);
    return collator;
}

} // namespace

// The collator is owned here and closed by ucol_close. It serves the GUI thread; makeSortKeys
// clones it for its workers.
BookListSortFilter::BookListSortFilter(QObject *parent)
    : QAbstractProxyModel(parent), m_collator(openRussianCollator(), ucol_close)
{
}

BookListSortFilter::~BookListSortFilter() = default;

// The filters are dropped with the old model, but the sort column and direction stay, so the new
// model's rows are put in the order last asked for.
void BookListSortFilter::setBookModel(BookListModel *model)
{
    if (m_books == model)
        return;
    beginResetModel();
    if (m_books)
        disconnect(m_books, nullptr, this, nullptr);
    m_books = model;
    m_kept.clear();
    // Keys are found by row number alone, so those of the old model would be taken for the new
    // model's rows.
    forgetSortKeys();
    setSourceModel(model);
    if (model) {
        connect(model, &QAbstractItemModel::rowsInserted, this, [this](const QModelIndex &parent, int first, int last) {
            if (!parent.isValid())
                sourceRowsInserted(first, last);
        });
        connect(model, &QAbstractItemModel::dataChanged, this, &BookListSortFilter::sourceDataChanged);
        // The source's reset spans two signals: sourceAboutToBeReset opens this proxy's reset and
        // sourceReset closes it. The pairs of connections below work the same way, with a lambda
        // as the opening half.
        connect(model, &QAbstractItemModel::modelAboutToBeReset, this, &BookListSortFilter::sourceAboutToBeReset);
        connect(model, &QAbstractItemModel::modelReset, this, &BookListSortFilter::sourceReset);
        // The book model only appends and resets; any other change starts the rows afresh.
        for (auto aboutTo : {&QAbstractItemModel::rowsAboutToBeRemoved, &QAbstractItemModel::columnsAboutToBeInserted,
                             &QAbstractItemModel::columnsAboutToBeRemoved})
            connect(model, aboutTo, this, [this] { beginResetModel(); });
        for (auto done : {&QAbstractItemModel::rowsRemoved, &QAbstractItemModel::columnsInserted,
                          &QAbstractItemModel::columnsRemoved})
            connect(model, done, this, &BookListSortFilter::sourceReset);
        connect(model, &QAbstractItemModel::rowsAboutToBeMoved, this, [this] { beginResetModel(); });
        connect(model, &QAbstractItemModel::rowsMoved, this, &BookListSortFilter::sourceReset);
        // Both halves of the reset run after the source has changed its layout, as nothing is
        // connected to the signal before it.
        connect(model, &QAbstractItemModel::layoutChanged, this, [this] {
            beginResetModel();
            sourceReset();
        });
        // The QPointer is already null when destroyed is emitted, so the rows are emptied here
        // without asking the model for anything.
        connect(model, &QObject::destroyed, this, [this] {
            beginResetModel();
            m_ordered.clear();
            m_shown.clear();
            m_shownRowOf.clear();
            forgetSortKeys();
            endResetModel();
        });
    }
    rebuild();
    endResetModel();
    emit filterChanged();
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

// ---------------------------------------------------------------------------
// The proxy's rows

QModelIndex BookListSortFilter::index(int row, int column, const QModelIndex &parent) const
{
    // Indexes carry no internal data: in a flat list, row and column say it all.
    if (parent.isValid() || row < 0 || row >= rowCount() || column < 0 || column >= columnCount())
        return QModelIndex();
    return createIndex(row, column);
}

QModelIndex BookListSortFilter::parent(const QModelIndex &) const
{
    return QModelIndex();
}

int BookListSortFilter::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_shown.size());
}

int BookListSortFilter::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() || !m_books ? 0 : m_books->columnCount();
}

bool BookListSortFilter::hasChildren(const QModelIndex &parent) const
{
    return !parent.isValid() && rowCount() > 0 && columnCount() > 0;
}

QModelIndex BookListSortFilter::mapToSource(const QModelIndex &proxyIndex) const
{
    if (!m_books || !proxyIndex.isValid() || proxyIndex.model() != this || proxyIndex.row() >= rowCount())
        return QModelIndex();
    return m_books->index(m_shown[std::size_t(proxyIndex.row())], proxyIndex.column());
}

// A row that is filtered out has no place in the proxy and maps to an invalid index, as does a row
// not yet taken in by sourceRowsInserted.
QModelIndex BookListSortFilter::mapFromSource(const QModelIndex &sourceIndex) const
{
    if (!m_books || !sourceIndex.isValid() || sourceIndex.model() != m_books.data())
        return QModelIndex();
    const auto row = std::size_t(sourceIndex.row());
    if (row >= m_shownRowOf.size() || m_shownRowOf[row] < 0)
        return QModelIndex();
    return index(m_shownRowOf[row], sourceIndex.column());
}

QVariant BookListSortFilter::headerData(int section, Qt::Orientation orientation, int role) const
{
    // The filter state lives in m_kept, so these roles are answered here and not passed on to the
    // source.
    if (orientation == Qt::Horizontal && role == BookListRoles::Filterable)
        return isFilterable(section);
    if (orientation == Qt::Horizontal && role == BookListRoles::Filtered)
        return isFiltered(section);
    const bool describesFilter = role == Qt::ToolTipRole || role == Qt::AccessibleDescriptionRole;
    if (orientation == Qt::Horizontal && describesFilter && isFiltered(section))
        return QStringLiteral("Фильтр включён");
    return QAbstractProxyModel::headerData(section, orientation, role);
}

// ---------------------------------------------------------------------------
// Following the book model

void BookListSortFilter::sourceRowsInserted(int first, int last)
{
    // m_shownRowOf has one entry per known source row, so its size is the number the next appended
    // row must have. With 500 rows known, a batch 500 to 699 goes on below, while one that begins
    // at 200 would shift the numbers held in all three vectors.
    if (std::size_t(first) != m_shownRowOf.size()) {
        // Not a batch at the end: start afresh.
        beginResetModel();
        forgetSortKeys();
        rebuild();
        endResetModel();
        return;
    }
    // New rows count as filtered out until renumber gives the accepted ones their place.
    m_shownRowOf.resize(std::size_t(last) + 1, -1);
    Rows batch(std::size_t(last - first + 1));
    std::iota(batch.begin(), batch.end(), first);
    // Makes keys for the new rows alone; those of the rows before are still valid.
    makeSortKeys();
    sortRows(batch);
    const std::size_t ordered = m_ordered.size();
    m_ordered.insert(m_ordered.end(), batch.begin(), batch.end());
    // Both halves are sorted already, so a merge is enough. It is stable: among equal rows those
    // loaded earlier stay ahead of the batch.
    std::inplace_merge(m_ordered.begin(), m_ordered.begin() + std::ptrdiff_t(ordered), m_ordered.end(),
                       [this](int left, int right) { return comesBefore(left, right); });
    const Rows added = accepted(batch);
    if (added.empty())
        return;
    const std::size_t before = m_shown.size();
    // The batch is shown at the end first, then merged into its place.
    const bool follows = before == 0 || m_sortColumn < 0 || !comesBefore(added.front(), m_shown.back());
    // The range is announced before m_shown grows, as rowCount() reads its size. 300 shown rows
    // and 50 added ones give the range 300 to 349.
    beginInsertRows(QModelIndex(), int(before), int(before + added.size() - 1));
    m_shown.insert(m_shown.end(), added.begin(), added.end());
    renumber(before);
    endInsertRows();
    if (!follows) {
        relayout([this, before](Rows &rows) {
            std::inplace_merge(rows.begin(), rows.begin() + std::ptrdiff_t(before), rows.end(),
                               [this](int left, int right) { return comesBefore(left, right); });
        });
    }
}

void BookListSortFilter::sourceDataChanged(const QModelIndex &topLeft, const QModelIndex &bottomRight,
                                           const QList<int> &roles)
{
    if (!topLeft.isValid() || !bottomRight.isValid() || m_shown.empty())
        return;
    const bool shownTextChanged = roles.isEmpty() || roles.contains(Qt::DisplayRole);
    // Without a sort column m_sortColumn is -1, which lies in no range of changed columns, so the
    // order is then left alone.
    const auto changes = [&](int column) {
        return shownTextChanged && column >= topLeft.column() && column <= bottomRight.column();
    };
    // A changed text in a filtered column can make rows come or go, which a layout change cannot
    // express, so both branches here reset.
    if (std::any_of(m_kept.begin(), m_kept.end(), [&](const auto &kept) { return changes(kept.first); })) {
        // The sort column is untouched, so the order and its keys still hold and picking the rows
        // again is enough.
        if (!changes(m_sortColumn)) {
            refilter();
            return;
        }
        beginResetModel();
        forgetSortKeys();
        rebuild();
        endResetModel();
        return;
    }
    if (changes(m_sortColumn)) {
        forgetSortKeys();
        makeSortKeys();
        // With no filter on a changed column the same rows stay shown and merely change places.
        relayout([this](Rows &rows) {
            sortRows(m_ordered);
            rows = accepted(m_ordered);
        });
    }
    // Neighbouring source rows may be shown far apart, so one span covering them all is reported.
    // Source rows 3 to 5 shown at 10, 2 and 7 give 2 to 10, including rows that did not change.
    // This runs after the relayout above, so the places are the new ones.
    int firstShown = int(m_shown.size());
    int lastShown = -1;
    for (int row = topLeft.row(); row <= bottomRight.row() && std::size_t(row) < m_shownRowOf.size(); ++row) {
        const int shown = m_shownRowOf[std::size_t(row)];
        if (shown >= 0) {
            firstShown = std::min(firstShown, shown);
            lastShown = std::max(lastShown, shown);
        }
    }
    if (lastShown >= 0)
        emit dataChanged(index(firstShown, topLeft.column()), index(lastShown, bottomRight.column()), roles);
}

void BookListSortFilter::sourceAboutToBeReset()
{
    beginResetModel();
    // A new list starts unfiltered; texts of the rows before have no keys any more.
    forgetSortKeys();
    // The vectors are emptied before the source drops its records, so that nothing shown refers to
    // them until sourceReset fills the vectors again.
    m_ordered.clear();
    m_shown.clear();
    m_shownRowOf.clear();
    if (!m_kept.empty()) {
        m_kept.clear();
        emit filterChanged();
    }
}

// Closes a reset that the matching signal before the change has opened. After removals, moves and
// column changes the filters are still set and rebuild applies them again.
void BookListSortFilter::sourceReset()
{
    forgetSortKeys();
    rebuild();
    endResetModel();
}

// ---------------------------------------------------------------------------
// Order and filters

void BookListSortFilter::sort(int column, Qt::SortOrder order)
{
    // A negative column is let through: it stands for the order in which the rows were read.
    if (column >= 0 && !isSortable(column))
        return;
    if (column == m_sortColumn && order == m_sortOrder)
        return;
    // Reversing the direction needs no new keys, as comesBefore swaps its operands instead.
    if (column != m_sortColumn)
        forgetSortKeys();
    m_sortColumn = column;
    m_sortOrder = order;
    makeSortKeys();
    relayout([this](Rows &rows) {
        // m_ordered is sorted from the order it is in, so the previous order shows among equal
        // rows: sorted by title and then by year, the books of one year stay in title order.
        sortRows(m_ordered);
        rows = accepted(m_ordered);
    });
}

// `arrange` may permute the shown rows but must neither add nor drop any: a layout change keeps
// the row count, and renumber would leave a dropped row its old number.
void BookListSortFilter::relayout(const std::function<void(Rows &)> &arrange)
{
    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    // The current row, the selection and the like follow their rows.
    const QModelIndexList before = persistentIndexList();
    // Indexes are remembered by source row, since arrange overwrites m_shown. With {4, 7, 2}
    // shown, an index at row 1 stands for source row 7; once the rows are {2, 4, 7},
    // m_shownRowOf[7] is 2 and the index moves to row 2.
    std::vector<int> sourceRows;
    sourceRows.reserve(std::size_t(before.size()));
    for (const QModelIndex &index : before)
        sourceRows.push_back(index.isValid() && index.row() < rowCount() ? m_shown[std::size_t(index.row())] : -1);
    arrange(m_shown);
    renumber(0);
    QModelIndexList after;
    after.reserve(before.size());
    for (qsizetype i = 0; i < before.size(); ++i) {
        const int source = sourceRows[std::size_t(i)];
        after.append(source >= 0 ? index(m_shownRowOf[std::size_t(source)], before.at(i).column()) : QModelIndex());
    }
    changePersistentIndexList(before, after);
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

void BookListSortFilter::rebuild()
{
    m_ordered.clear();
    if (m_books) {
        m_ordered.resize(std::size_t(m_books->count()));
        // Starting from the read order makes equal rows come out in that order. Keys still present
        // are reused by makeSortKeys, so they must be forgotten first if the rows or their texts
        // have changed.
        std::iota(m_ordered.begin(), m_ordered.end(), 0);
        makeSortKeys();
        sortRows(m_ordered);
    }
    showAccepted();
}

// With m_ordered {2, 0, 1} and row 0 filtered out, m_shown becomes {2, 1} and m_shownRowOf {-1, 1,
// 0}.
void BookListSortFilter::showAccepted()
{
    m_shown = accepted(m_ordered);
    m_shownRowOf.assign(m_ordered.size(), -1);
    renumber(0);
}

// The reset costs the views their current row and selection, which is why BookListView makes the
// top row current after changing a filter.
void BookListSortFilter::refilter()
{
    // The rows shown change all at once: one reset, not one signal per row that comes or goes.
    // Every row is in order already: the filter only picks.
    beginResetModel();
    showAccepted();
    endResetModel();
}

// Keeps the order of `rows`, so a sorted input gives a sorted result that needs no second sort.
BookListSortFilter::Rows BookListSortFilter::accepted(const Rows &rows) const
{
    if (m_kept.empty())
        return rows;
    Rows kept;
    kept.reserve(rows.size());
    std::copy_if(rows.begin(), rows.end(), std::back_inserter(kept), [this](int row) { return accepts(row); });
    return kept;
}

// Rows shown before `from` keep their numbers, so an appended batch costs no pass over the whole
// list.
void BookListSortFilter::renumber(std::size_t from)
{
    for (std::size_t shown = from; shown < m_shown.size(); ++shown)
        m_shownRowOf[std::size_t(m_shown[shown])] = int(shown);
}

// A row must pass the filter of every filtered column, and within one column any of the kept texts
// will do. An empty kept set accepts no row.
bool BookListSortFilter::accepts(int sourceRow) const
{
    for (const auto &[column, kept] : m_kept) {
        if (!kept.contains(BookListModel::shownText(m_books->record(sourceRow), column)))
            return false;
    }
    return true;
}

bool BookListSortFilter::less(int column, int left, int right) const
{
    if (column == BookListModel::YearColumn) {
        // The keys belong to the sort column. distinctValues may ask about another one, which is
        // then compared straight from the records.
        if (column == m_sortColumn && !m_years.empty())
            return m_years[std::size_t(left)] < m_years[std::size_t(right)];
        return yearKey(m_books->record(left)) < yearKey(m_books->record(right));
    }
    if (column == m_sortColumn && !m_keys.empty())
        return m_keys[std::size_t(left)] < m_keys[std::size_t(right)];
    const QString a = BookListModel::shownText(m_books->record(left), column);
    const QString b = BookListModel::shownText(m_books->record(right), column);
    return ucol_strcoll(m_collator.get(), reinterpret_cast<const UChar *>(a.utf16()), int(a.size()),
                        reinterpret_cast<const UChar *>(b.utf16()), int(b.size()))
        == UCOL_LESS;
}

bool BookListSortFilter::comesBefore(int left, int right) const
{
    // Descending order swaps the operands rather than negating the result, so equal rows are still
    // "not before" each other. Negation would break the strict ordering that the sort and merge
    // algorithms require.
    return m_sortOrder == Qt::AscendingOrder ? less(m_sortColumn, left, right) : less(m_sortColumn, right, left);
}

void BookListSortFilter::sortRows(Rows &rows) const
{
    if (m_sortColumn < 0) {
        std::sort(rows.begin(), rows.end()); // the order in which they were read
        return;
    }
    std::stable_sort(rows.begin(), rows.end(), [this](int left, int right) { return comesBefore(left, right); });
}

// Brings the keys up to the model's row count, starting after those already there: with 1000 keys
// and 1200 rows it makes keys for rows 1000 to 1199. Keys sit at their source row's number, so
// they must be added in row order and without gaps.
void BookListSortFilter::makeSortKeys()
{
    if (!m_books || m_sortColumn < 0) {
        forgetSortKeys();
        return;
    }
    const auto count = std::size_t(m_books->count());
    if (m_sortColumn == BookListModel::YearColumn) {
        m_years.reserve(count);
        for (std::size_t row = m_years.size(); row < count; ++row)
            m_years.push_back(yearKey(m_books->record(int(row))));
        return;
    }
    const std::size_t first = m_keys.size();
    if (first >= count)
        return;
    const auto makeKeys = [this](const UCollator *collator, std::size_t from, std::size_t to, CollationKeys::Batch *batch) {
        for (std::size_t row = from; row < to; ++row)
            batch->add(collator, BookListModel::shownText(m_books->record(int(row)), m_sortColumn));
    };
    // The keys of a long list are made on every core, each thread with a
    // collator of its own (a collator is not shared between threads).
    constexpr std::size_t KeysPerThread = 4096;
    // hardware_concurrency() may return 0, hence the lower bound of 1. On 8 cores 10000 new rows
    // give 10000 / 4096 = 2 threads, and fewer than 8192 rows stay on the calling thread.
    const std::size_t threads = std::clamp<std::size_t>(std::thread::hardware_concurrency(), 1,
                                                        std::max<std::size_t>(1, (count - first) / KeysPerThread));
    std::vector<std::unique_ptr<UCollator, void (*)(UCollator *)>> collators;
    // Counts from 1 because the calling thread works too, with m_collator. The clones are made
    // before any worker starts, so m_collator is not in use meanwhile.
    for (std::size_t thread = 1; thread < threads; ++thread) {
        UErrorCode status = U_ZERO_ERROR;
        std::unique_ptr<UCollator, void (*)(UCollator *)> clone(ucol_clone(m_collator.get(), &status), ucol_close);
        // Failing to clone just means fewer threads: the shares below are reckoned from the
        // collators obtained.
        if (U_FAILURE(status))
            break;
        collators.push_back(std::move(clone));
    }
    // Rounded up, so that no row is left over: 12290 rows on 3 threads give shares of 4097, and
    // the last thread takes the remaining 4096.
    const std::size_t share = (count - first + collators.size()) / (collators.size() + 1);
    // Sized once before the workers start, since they hold pointers to its elements.
    std::vector<CollationKeys::Batch> batches(collators.size() + 1); // in the rows' order
    std::vector<std::thread> workers;
    for (std::size_t worker = 0; worker < collators.size(); ++worker) {
        const std::size_t from = first + (worker + 1) * share;
        workers.emplace_back(makeKeys, collators[worker].get(), from, std::min(count, from + share), &batches[worker + 1]);
    }
    // The calling thread takes the first share and then waits, so it cannot change the book model
    // while the workers read its records.
    makeKeys(m_collator.get(), first, std::min(count, first + share), &batches[0]);
    for (std::thread &worker : workers)
        worker.join();
    // Appended only after all workers are joined, and in batch order, which puts each key at its
    // row's number.
    for (CollationKeys::Batch &batch : batches)
        m_keys.append(std::move(batch));
}

// Empty keys also tell less to compare the records themselves, and makeSortKeys to begin at row 0.
void BookListSortFilter::forgetSortKeys()
{
    m_keys.clear();
    m_years.clear();
    m_years.shrink_to_fit();
}

qint64 BookListSortFilter::yearKey(const BookRecord &record)
{
    // No year comes first.
    return record.year.isNull() ? std::numeric_limits<qint64>::min() : record.year.toLongLong();
}

QStringList BookListSortFilter::distinctValues(int column) const
{
    if (!m_books || !isFilterable(column))
        return {};
    QSet<QString> seen;
    Rows firstRows; // one row for each distinct text, to order them as the column does
    // Goes over all loaded rows, not just the shown ones, so values that a filter hides at present
    // can still be chosen.
    for (int row = 0; row < m_books->count(); ++row) {
        const QString text = BookListModel::shownText(m_books->record(row), column);
        if (!seen.contains(text)) {
            seen.insert(text);
            firstRows.push_back(row);
        }
    }
    // Ascending whatever the grid's direction is. Texts that differ in letter case alone are
    // distinct here but compare as equal, and so stay in the order they were met.
    std::stable_sort(firstRows.begin(), firstRows.end(), [&](int a, int b) { return less(column, a, b); });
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
    // Replaces the column's earlier set. An entry counts as a filter even if its set is empty or
    // holds all the values; clearFilter is what removes it.
    m_kept[column] = kept;
    refilter();
    emit filterChanged();
}

void BookListSortFilter::clearFilter(int column)
{
    // Nothing was filtered, so the views are spared a reset that would cost them the selection.
    if (m_kept.erase(column) == 0)
        return;
    refilter();
    emit filterChanged();
}

bool BookListSortFilter::isFiltered(int column) const
{
    return m_kept.count(column) > 0;
}

QSet<QString> BookListSortFilter::keptValues(int column) const
{
    const auto found = m_kept.find(column);
    // An empty result can mean no filter or a filter that keeps nothing; isFiltered tells the two
    // apart.
    return found == m_kept.end() ? QSet<QString>() : found->second;
}
