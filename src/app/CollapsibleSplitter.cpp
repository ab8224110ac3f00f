/*
 * Gives a splitter a handle that tells a click from a drag: a click toggles the first widget
 * between collapsed and open, a drag resizes it. Both end in the splitter, which keeps the
 * collapsed flag and the last open size. A size or state set before the splitter is visible with a
 * real extent is only stored; the first show or resize that finds one applies it.
 */
#include "app/CollapsibleSplitter.h"

#include <QMouseEvent>
#include <QPainter>
#include <QSplitterHandle>
#include <QStyle>

namespace {

// A handle with a grip in its middle: a press and release without moving
// collapses or restores the controlled widget; a drag resizes it.
class CollapsibleSplitterHandle : public QSplitterHandle
{
public:
    CollapsibleSplitterHandle(Qt::Orientation orientation, CollapsibleSplitter *parent)
        : QSplitterHandle(orientation, parent), m_splitter(parent)
    {
        setToolTip(QStringLiteral("Щёлкните, чтобы свернуть или развернуть панель"));
    }

protected:
    void mousePressEvent(QMouseEvent *event) override
    {
        m_pressPos = event->globalPosition().toPoint();
        m_moved = false;
        QSplitterHandle::mousePressEvent(event);
    }

    void mouseMoveEvent(QMouseEvent *event) override
    {
        // The Manhattan distance forgives a small tremble: a move by (1, 1) counts 2 and is still
        // a click, (2, 1) counts 3 and starts a drag. Once set, the flag holds until the next
        // press, even if the pointer comes back.
        if ((event->globalPosition().toPoint() - m_pressPos).manhattanLength() > 2)
            m_moved = true;
        if (m_moved)
            QSplitterHandle::mouseMoveEvent(event);
    }

    void mouseReleaseEvent(QMouseEvent *event) override
    {
        QSplitterHandle::mouseReleaseEvent(event);
        if (event->button() == Qt::LeftButton && !m_moved)
            m_splitter->toggleCollapsed();
    }

    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), palette().window());
        // The grip: a row of dots across the middle of the handle.
        const QColor dot = palette().color(QPalette::Dark);
        const QPoint c = rect().center();
        for (int i = -8; i <= 8; i += 4) {
            const QPoint p = orientation() == Qt::Horizontal ? QPoint(c.x(), c.y() + i) : QPoint(c.x() + i, c.y());
            painter.fillRect(QRect(p - QPoint(1, 1), QSize(2, 2)), dot);
        }
    }

private:
    CollapsibleSplitter *m_splitter;
    QPoint m_pressPos;
    bool m_moved = false;
};

} // namespace

CollapsibleSplitter::CollapsibleSplitter(QWidget *parent)
    : QSplitter(parent)
{
    setChildrenCollapsible(true);
    // Dragging the controlled widget down to nothing collapses it too.
    connect(this, &QSplitter::splitterMoved, this, [this] {
        // QSplitter emits this signal for moves of the handle, not for setSizes(), so
        // setCollapsed() keeps the flag itself. A size of zero is not remembered: the last open
        // size survives a drag down to nothing.
        const int size = sizes().value(0);
        m_collapsed = size == 0;
        if (!m_collapsed)
            m_restoreSize = size;
        emit changed();
    });
}

QSplitterHandle *CollapsibleSplitter::createHandle()
{
    return new CollapsibleSplitterHandle(orientation(), this);
}

bool CollapsibleSplitter::isCollapsed() const
{
    return m_collapsed;
}

void CollapsibleSplitter::setCollapsed(bool collapsed)
{
    if (collapsed == isCollapsed())
        return;
    m_collapsed = collapsed;
    if (m_laidOut) {
        // Without a remembered size a third of the whole is used: a total of 900 opens the widget
        // at 300.
        if (collapsed)
            setSizes({0, total()});
        else
            applyControlledSize(m_restoreSize > 0 ? m_restoreSize : total() / 3);
    }
    emit changed();
}

void CollapsibleSplitter::toggleCollapsed()
{
    setCollapsed(!isCollapsed());
}

int CollapsibleSplitter::controlledSize() const
{
    return m_collapsed || !m_laidOut ? m_restoreSize : sizes().value(0);
}

void CollapsibleSplitter::setControlledSize(int size)
{
    m_restoreSize = size;
    // While collapsed the size is only remembered, for applying it would open the widget with the
    // flag still set.
    if (!m_collapsed)
        applyControlledSize(size);
}

void CollapsibleSplitter::resizeEvent(QResizeEvent *event)
{
    QSplitter::resizeEvent(event);
    applyWhenFirstLaidOut();
}

void CollapsibleSplitter::showEvent(QShowEvent *event)
{
    QSplitter::showEvent(event);
    applyWhenFirstLaidOut();
}

void CollapsibleSplitter::applyWhenFirstLaidOut()
{
    // Until the splitter is shown with a size its sizes mean nothing: the
    // wanted size and state are applied then.
    if (m_laidOut || !isVisible() || total() <= 0)
        return;
    m_laidOut = true;
    if (m_collapsed)
        setSizes({0, total()});
    else if (m_restoreSize > 0)
        applyControlledSize(m_restoreSize);
}

void CollapsibleSplitter::applyControlledSize(int size)
{
    if (!m_laidOut)
        return;
    const int all = total();
    // Of 1000 in all, a size of 216 gives {216, 784}; a size of 1000 or more leaves 1 for the
    // second widget, never zero or a negative number.
    setSizes({size, all > size ? all - size : 1});
}

int CollapsibleSplitter::total() const
{
    const QList<int> s = sizes();
    int sum = 0;
    for (int v : s)
        sum += v;
    // The sizes can add up to zero before a layout; the splitter's own extent along its
    // orientation is taken then.
    return sum > 0 ? sum : (orientation() == Qt::Horizontal ? width() : height());
}
