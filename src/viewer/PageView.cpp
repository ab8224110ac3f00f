#include "viewer/PageView.h"

#include <QScrollBar>
#include <QWheelEvent>

PageView::PageView(QWidget *parent) : QPdfView(parent)
{
    setObjectName(QStringLiteral("PageView"));
    // A click into the pages takes the keyboard there, as Tab does.
    setFocusPolicy(Qt::StrongFocus);
}

void PageView::zoomAround(qreal factor, QPointF anchor)
{
    const qreal before = zoomFactor();
    const QMargins margins = documentMargins();
    // The document point under the anchor, measured from the margins, which
    // do not grow with the zoom.
    const QPointF point(horizontalScrollBar()->value() + anchor.x() - margins.left(),
                        verticalScrollBar()->value() + anchor.y() - margins.top());
    setZoomMode(ZoomMode::Custom);
    setZoomFactor(factor);
    const qreal ratio = before > 0 ? factor / before : 1.0;
    horizontalScrollBar()->setValue(qRound(point.x() * ratio + margins.left() - anchor.x()));
    verticalScrollBar()->setValue(qRound(point.y() * ratio + margins.top() - anchor.y()));
}

void PageView::wheelEvent(QWheelEvent *event)
{
    if (!(event->modifiers() & Qt::ControlModifier)) {
        QPdfView::wheelEvent(event);
        return;
    }
    // 120 is one notch of a common wheel; touchpads send parts of it.
    const qreal notches = event->angleDelta().y() / 120.0;
    if (notches != 0)
        emit wheelZoomRequested(notches, event->position());
    event->accept();
}

void PageView::resizeEvent(QResizeEvent *event)
{
    QPdfView::resizeEvent(event);
    emit resized();
}
