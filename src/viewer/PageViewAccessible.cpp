/*
 * Presents a PageView to Qt's accessibility layer as a read-only document whose text is that of
 * the current page. Once install() has registered the factory, Qt calls it when it needs an
 * interface for an object. The interface adds no state of its own and asks the view anew at each
 * query. Offsets are places in the current page's text, so they lose their meaning when another
 * page becomes current.
 */
#include "viewer/PageViewAccessible.h"

#include "viewer/PageView.h"

#include <QAccessible>
#include <QScrollBar>

namespace {

// Asked for each class of an object from the most derived one up: Qt's own
// scroll area interface is made only for QAbstractScrollArea, after this one.
QAccessibleInterface *pageViewAccessible(const QString &className, QObject *object)
{
    // The name must match exactly: for a class derived from PageView the first call yields null,
    // and a later one with PageView's own name makes the interface.
    if (className != QLatin1String(PageView::staticMetaObject.className()))
        return nullptr;
    auto *view = qobject_cast<PageView *>(object);
    return view ? new PageViewAccessible(view) : nullptr;
}

} // namespace

PageViewAccessible::PageViewAccessible(PageView *view)
    : QAccessibleWidget(view, QAccessible::Document) {}

void PageViewAccessible::install()
{
    // The initialiser of a static local runs once, so further calls to install() register no
    // second factory.
    static const bool installed = [] {
        QAccessible::installFactory(pageViewAccessible);
        return true;
    }();
    Q_UNUSED(installed);
}

PageView *PageViewAccessible::view() const
{
    // The unchecked cast holds because the constructor takes nothing but a PageView.
    return static_cast<PageView *>(widget());
}

QString PageViewAccessible::pageText() const
{
    return view()->pageText(view()->currentPage());
}

QString PageViewAccessible::text(QAccessible::Text kind) const
{
    // A name given to the widget goes first; the title with page and zoom only fills in for an
    // empty one.
    if (kind == QAccessible::Name && view()->accessibleName().isEmpty())
        return view()->accessibleTitle();
    return QAccessibleWidget::text(kind);
}

QAccessible::State PageViewAccessible::state() const
{
    QAccessible::State state = QAccessibleWidget::state();
    state.readOnly = true;
    state.multiLine = true;
    state.selectableText = true;
    return state;
}

void *PageViewAccessible::interface_cast(QAccessible::InterfaceType type)
{
    // With two base classes the text interface lies at another address than the object's start, so
    // the cast must come before the pointer turns into void.
    if (type == QAccessible::TextInterface)
        return static_cast<QAccessibleTextInterface *>(this);
    return QAccessibleWidget::interface_cast(type);
}

// childCount(), child() and indexOfChild() all go by this list, so their indexes agree. Hidden
// bars are left out: with the horizontal bar alone in sight, it is child 0.
QList<QWidget *> PageViewAccessible::shownScrollBars() const
{
    QList<QWidget *> bars;
    for (QScrollBar *bar : {view()->verticalScrollBar(), view()->horizontalScrollBar()})
        if (bar->isVisible())
            bars.append(bar);
    return bars;
}

int PageViewAccessible::childCount() const
{
    return int(shownScrollBars().size());
}

QAccessibleInterface *PageViewAccessible::child(int index) const
{
    const QList<QWidget *> bars = shownScrollBars();
    return index >= 0 && index < bars.size() ? QAccessible::queryAccessibleInterface(bars.at(index)) : nullptr;
}

int PageViewAccessible::indexOfChild(const QAccessibleInterface *child) const
{
    return child ? int(shownScrollBars().indexOf(child->object())) : -1;
}

// ---------------------------------------------------------------------------
// The text of the page in sight

void PageViewAccessible::selection(int selectionIndex, int *startOffset, int *endOffset) const
{
    *startOffset = *endOffset = 0;
    // The one selection has index 0; for another index, or without a selection, both offsets stay
    // 0.
    if (selectionIndex != 0 || selectionCount() == 0)
        return;
    std::tie(*startOffset, *endOffset) = view()->selectionRange();
}

int PageViewAccessible::selectionCount() const
{
    const auto [start, end] = view()->selectionRange();
    // A selection on another page counts as none, since its offsets would be read against the
    // current page's text.
    return view()->selectionPage() >= 0 && view()->selectionPage() == view()->currentPage() && end > start ? 1 : 0;
}

void PageViewAccessible::addSelection(int startOffset, int endOffset)
{
    // The view holds a single selection, so adding one replaces it.
    setSelection(0, startOffset, endOffset);
}

void PageViewAccessible::removeSelection(int selectionIndex)
{
    if (selectionIndex == 0)
        view()->clearSelection();
}

void PageViewAccessible::setSelection(int selectionIndex, int startOffset, int endOffset)
{
    if (selectionIndex != 0)
        return;
    // Offsets are clamped to the text, then put in order: with 100 characters, 120 and 90 become
    // 100 and 90, then 90 and 100, and 10 characters are selected from 90.
    const int count = characterCount();
    startOffset = qBound(0, startOffset, count);
    endOffset = qBound(0, endOffset, count);
    if (startOffset > endOffset)
        std::swap(startOffset, endOffset);
    view()->selectText(view()->currentPage(), startOffset, endOffset - startOffset);
}

int PageViewAccessible::cursorPosition() const
{
    return view()->caretPosition();
}

void PageViewAccessible::setCursorPosition(int position)
{
    view()->setCaretPosition(position);
}

QString PageViewAccessible::text(int startOffset, int endOffset) const
{
    const QString text = pageText();
    // With 10 characters, 4 and -1 give the last six; 8 and 3 give an empty text, as the end is
    // raised to the start.
    startOffset = qBound(0, startOffset, int(text.size()));
    // -1 asks for the rest.
    endOffset = endOffset < 0 ? int(text.size()) : qBound(startOffset, endOffset, int(text.size()));
    return text.mid(startOffset, endOffset - startOffset);
}

int PageViewAccessible::characterCount() const
{
    return int(pageText().size());
}

QRect PageViewAccessible::characterRect(int offset) const
{
    const QRect box = view()->characterBox(view()->currentPage(), offset);
    // An empty box is not mapped, or it would come out with a place on the screen. Mapping moves
    // only the corner; the size stays.
    return box.isEmpty() ? QRect() : QRect(view()->viewport()->mapToGlobal(box.topLeft()), box.size());
}

int PageViewAccessible::offsetAtPoint(const QPoint &point) const
{
    return view()->characterAt(view()->viewport()->mapFromGlobal(point));
}

void PageViewAccessible::scrollToSubstring(int startIndex, int endIndex)
{
    view()->scrollToText(view()->currentPage(), startIndex, endIndex);
}

QString PageViewAccessible::attributes(int offset, int *startOffset, int *endOffset) const
{
    // One run without attributes: the engine tells nothing of fonts.
    Q_UNUSED(offset);
    *startOffset = 0;
    *endOffset = characterCount();
    return QString();
}
