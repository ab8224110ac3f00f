#pragma once

#include "booklist/BookRecord.h"
#include "booklist/BookRowMarks.h"

#include <QAbstractTableModel>
#include <QList>

#include <functional>

class BookComposer;

// The loaded rows of the book list, in the order they were read. Sorting and
// filtering are the views' business (BookListSortFilter).
class BookListModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    enum Column {
        TitleColumn,
        RegNoColumn,
        YearColumn,
        TypeColumn,
        ColumnCount
    };

    explicit BookListModel(QObject *parent = nullptr);

    // Rows of a full-text search: `snippet` gives a record's words found
    // (BookListRoles::Snippet), asked for as rows are shown, so it keeps
    // what it made. Until clear().
    using SnippetSource = std::function<QString(qint64 bookId)>;
    void setSnippetSource(SnippetSource snippet);
    bool hasSnippets() const { return bool(m_snippet); }

    void clear();
    // Empties the list as clear() does and hands its records over, so that
    // a long list can be freed elsewhere than on the GUI thread.
    QList<BookRecord> takeRecords();
    // Room for `rows` records, so that a long list grows without copies and spare room.
    void reserve(qsizetype rows);
    void append(QList<BookRecord> records); // a batch at the end
    int count() const;
    const BookRecord &record(int row) const;
    // Recomposes the shown annotations of every loaded row (actionShowAuthors toggled).
    void recompose(BookComposer &composer, bool showAuthors);

    // Marks that other parts put on the rows (BookRowMarks), asked in the
    // order added for every role the model itself leaves unanswered.
    void addMarks(const BookRowMarks *marks);
    // Tells the views that the marks of the rows have changed.
    void marksChanged();

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

    // The text a column shows for a record.
    static QString shownText(const BookRecord &record, int column);
    QString accessibleText(const BookRecord &record, int column) const;

private:
    QList<BookRecord> m_records;
    QList<const BookRowMarks *> m_marks;
    SnippetSource m_snippet;
};
