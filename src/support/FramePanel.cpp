#include "support/FramePanel.h"

#include <QPainter>

FramePanel::FramePanel(QWidget *parent)
    : QWidget(parent)
{
    setAutoFillBackground(true);
    QPalette white = palette();
    white.setColor(QPalette::Window, Qt::white);
    setPalette(white);
}

void FramePanel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const QRect inner = rect().adjusted(1, 1, -1, -1);
    // The outline covers the outermost pixels of `inner`; a pen would
    // spread over half-pixels, so the four sides are filled.
    painter.fillRect(inner.left(), inner.top(), inner.width(), 1, Qt::black);
    painter.fillRect(inner.left(), inner.bottom(), inner.width(), 1, Qt::black);
    painter.fillRect(inner.left(), inner.top(), 1, inner.height(), Qt::black);
    painter.fillRect(inner.right(), inner.top(), 1, inner.height(), Qt::black);
}
