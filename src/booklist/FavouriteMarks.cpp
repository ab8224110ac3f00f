/*
 * Supplies the star in the title column and turns clicks on it into changes of the favourites.
 * mark() answers with the icon and the spoken text, while an event filter on the view's viewport
 * finds clicks on the star and calls toggle(). The state lives in Favourites alone; its changed
 * signal is passed on to the model's marksChanged(), so nothing here repaints the view itself.
 */
#include "booklist/FavouriteMarks.h"

#include "base/Favourites.h"
#include "booklist/BookListModel.h"
#include "booklist/BookListSortFilter.h"
#include "booklist/BookListView.h"

#include <QIcon>
#include <QMouseEvent>

namespace {

QString regNoOf(const BookRecord &record)
{
    return record.regNo.isNull() ? QString() : record.regNo.toString();
}

} // namespace

FavouriteMarks::FavouriteMarks(BookListModel &books, BookListView &view, Favourites &favourites)
    : QObject(&books), m_books(books), m_view(&view), m_favourites(favourites)
{
    m_books.addMarks(this);
    connect(&m_favourites, &Favourites::changed, &m_books, &BookListModel::marksChanged);
    view.viewport()->installEventFilter(this);
}

bool FavouriteMarks::canBeStarred(const BookRecord &record)
{
    // Blanks alone count as no number, since the number is the key a favourite is kept under.
    return !regNoOf(record).trimmed().isEmpty();
}

bool FavouriteMarks::isFavourite(const BookRecord &record) const
{
    return m_favourites.contains(regNoOf(record));
}

bool FavouriteMarks::toggle(const BookRecord &record)
{
    if (!canBeStarred(record))
        return false;
    m_favourites.setFavourite(regNoOf(record), !isFavourite(record));
    return true;
}

QVariant FavouriteMarks::mark(const BookRecord &record, int column, int role) const
{
    if (column != BookListModel::TitleColumn || !canBeStarred(record))
        return {};
    if (role == BookListRoles::SpokenMark)
        return isFavourite(record) ? QStringLiteral("в избранном") : QVariant();
    if (role != Qt::DecorationRole)
        return {};
    static const QIcon starred(QStringLiteral(":/booklist/favourite.svg"));
    static const QIcon unstarred(QStringLiteral(":/booklist/favourite-off.svg"));
    return isFavourite(record) ? starred : unstarred;
}

bool FavouriteMarks::eventFilter(QObject *watched, QEvent *event)
{
    // m_view turns null if the view is destroyed before the model that owns this object.
    if (event->type() != QEvent::MouseButtonPress || !m_view || watched != m_view->viewport())
        return QObject::eventFilter(watched, event);
    const auto *mouse = static_cast<QMouseEvent *>(event);
    const QPoint at = mouse->position().toPoint();
    const QModelIndex index = m_view->indexAt(at);
    if (mouse->button() != Qt::LeftButton || !index.isValid() || index.column() != BookListModel::TitleColumn)
        return QObject::eventFilter(watched, event);
    // The star stands at the start of the title's first line.
    const QRect cell = m_view->visualRect(index);
    const int size = m_view->iconSize().isValid() ? m_view->iconSize().width() : 16;
    // With 16-pixel icons the target is 24 by 22 pixels, a little more than the icon itself.
    const QRect star(cell.left(), cell.top(), size + 8, size + 6);
    if (!star.contains(at))
        return QObject::eventFilter(watched, event);
    // The index counts rows of the sorted and filtered view, while record() takes a row of the
    // book model.
    const int row = m_view->sortFilter()->mapToSource(index).row();
    if (row >= 0 && row < m_books.count())
        toggle(m_books.record(row));
    return QObject::eventFilter(watched, event); // the click still makes the row current
}
