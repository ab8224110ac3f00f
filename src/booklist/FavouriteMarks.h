#pragma once

#include "booklist/BookRowMarks.h"

#include <QObject>
#include <QPointer>

class BookListModel;
class BookListView;
class Favourites;

// The star at the start of every title in the book list: filled for a
// starred document, a faint outline for the others (a document without a
// registration number has none). A click on the star stars or unstars the
// document.
class FavouriteMarks : public QObject, public BookRowMarks
{
    Q_OBJECT

public:
    FavouriteMarks(BookListModel &books, BookListView &view, Favourites &favourites);

    // Stars or unstars the record's document; false when it cannot be starred.
    bool toggle(const BookRecord &record);
    bool isFavourite(const BookRecord &record) const;
    static bool canBeStarred(const BookRecord &record);

    QVariant mark(const BookRecord &record, int column, int role) const override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    BookListModel &m_books;
    QPointer<BookListView> m_view;
    Favourites &m_favourites;
};
