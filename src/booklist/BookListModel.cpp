/*
 * Holds the composed records of a book list as a flat table and answers views from them. Records
 * come in blocks through append() and leave through clear() or takeRecords(), which also drop the
 * snippet source, so it has to be set anew for the next list. data() answers the texts from the
 * record, then lets the added marks answer the roles that are left. recompose() and marksChanged()
 * announce what changed without resetting the model, so views keep their selection and place.
 */
#include "booklist/BookListModel.h"

#include "booklist/BookComposer.h"
#include "booklist/BookListRoles.h"
#include "fulltext/FullTextIndex.h"
#include "catalogue/DocumentTypes.h"

BookListModel::BookListModel(QObject *parent)
    : QAbstractTableModel(parent) {}

void BookListModel::clear()
{
    beginResetModel();
    m_records = {}; // clear() would keep the room of a long list for the next, maybe short one
    m_snippet = nullptr;
    endResetModel();
}

QList<BookRecord> BookListModel::takeRecords()
{
    beginResetModel();
    // Hands the list over without copying the records and leaves the model empty, all within the
    // reset.
    QList<BookRecord> records = std::exchange(m_records, {});
    m_snippet = nullptr;
    endResetModel();
    return records;
}

void BookListModel::setSnippetSource(SnippetSource snippet)
{
    // No signal is sent, so rows already on view are not repainted because of a new source.
    m_snippet = std::move(snippet);
}

void BookListModel::reserve(qsizetype rows)
{
    m_records.reserve(rows);
}

void BookListModel::append(QList<BookRecord> records)
{
    // An empty block would announce a last row before the first, which beginInsertRows() does not
    // allow.
    if (records.isEmpty())
        return;
    const int first = int(m_records.size());
    // The last row is inclusive: 50 records added to 100 are announced as rows 100 to 149.
    beginInsertRows(QModelIndex(), first, first + int(records.size()) - 1);
    m_records.append(std::move(records));
    endInsertRows();
}

int BookListModel::count() const
{
    return int(m_records.size());
}

const BookRecord &BookListModel::record(int row) const
{
    // The row must lie within 0 and count() - 1, and the reference holds only until the list
    // changes.
    return m_records.at(row);
}

void BookListModel::recompose(BookComposer &composer, bool showAuthors)
{
    if (m_records.isEmpty())
        return;
    // The records are composed in place and as one span, so that the composer can look their names
    // up together.
    composer.compose(std::span<BookRecord>(m_records.data(), std::size_t(m_records.size())), showAuthors);
    const int last = count() - 1;
    emit dataChanged(index(0, 0), index(last, ColumnCount - 1), {BookListRoles::Annotation});
    // The spoken description contains the annotation too, but data() gives it in the title column
    // alone.
    emit dataChanged(index(0, TitleColumn), index(last, TitleColumn), {Qt::AccessibleDescriptionRole});
}

void BookListModel::addMarks(const BookRowMarks *marks)
{
    // Only the pointer is stored, so the marks must outlive their use here. The order of adding is
    // their precedence in data().
    m_marks.append(marks);
}

void BookListModel::marksChanged()
{
    if (!m_records.isEmpty())
        emit dataChanged(index(0, 0), index(count() - 1, ColumnCount - 1), BookRowMarks::Roles);
}

int BookListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : count();
}

int BookListModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QString BookListModel::shownText(const BookRecord &record, int column)
{
    switch (column) {
    case TitleColumn:
        return record.title2;
    case RegNoColumn:
        return record.regNo.toString();
    // A missing year shows as nothing; converted to a number it would read "0".
    case YearColumn:
        // Plain digits, never a locale's grouped number.
        return record.year.isNull() ? QString() : QString::number(record.year.toLongLong());
    case TypeColumn:
        return documentTypeName(record.type);
    }
    return QString();
}

// A cell as a screen reader says it: its text, then what the marks on it
// show only as an icon or a colour («в избранном», «файл не найден»).
QString BookListModel::accessibleText(const BookRecord &record, int column) const
{
    QString text = shownText(record, column);
    // Each mark with something to say is heard here, whereas in data() the first valid answer
    // wins.
    for (const BookRowMarks *marks : m_marks)
        if (const QString said = marks->mark(record, column, BookListRoles::SpokenMark).toString(); !said.isEmpty())
            text += QStringLiteral(", ") + said;
    return text;
}

QVariant BookListModel::data(const QModelIndex &index, int role) const
{
    // Turns away indexes of another model or out of range, so that the row can be used unchecked
    // below.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return QVariant();
    const BookRecord &book = m_records.at(index.row());
    switch (role) {
    case Qt::DisplayRole:
        return shownText(book, index.column());
    case BookListRoles::BookId:
        return book.bookId;
    case Qt::AccessibleTextRole:
        return accessibleText(book, index.column());
    case Qt::TextAlignmentRole:
        return QVariant::fromValue(Qt::Alignment(Qt::AlignLeft | Qt::AlignTop));
    case Qt::AccessibleDescriptionRole:
        // The annotation is drawn below the row, not as a cell: readers get it with the title.
        if (index.column() == TitleColumn) {
            const QString found = m_snippet ? m_snippet(book.bookId) : QString();
            // A screen reader gets the words found without the markers, which are there for bold
            // drawing.
            return found.isEmpty() ? book.fullAnn() : QString(found).remove(FullTextHit::hitStart).remove(FullTextHit::hitEnd);
        }
        break;
    case BookListRoles::Annotation:
        return book.fullAnn();
    case BookListRoles::Snippet:
        // With no source the role falls through to the marks; if they have no answer either,
        // BookListDelegate gets an empty snippet and shows the annotation.
        if (m_snippet)
            return m_snippet(book.bookId);
        break;
    default:
        break;
    }
    for (const BookRowMarks *marks : m_marks)
        if (QVariant mark = marks->mark(book, index.column(), role); mark.isValid())
            return mark;
    return QVariant();
}

QVariant BookListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // Other roles and the vertical header get the base class's answer.
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    switch (section) {
    case TitleColumn:
        return QStringLiteral("Название");
    case RegNoColumn:
        return QStringLiteral("Рег. номер");
    case YearColumn:
        return QStringLiteral("Год издания");
    case TypeColumn:
        return QStringLiteral("Тип документа");
    }
    return QVariant();
}

Qt::ItemFlags BookListModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    // Telling views that a row has no children spares them asking.
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
}
