#include "support/FramePanel.h"

#include <QPainter>

FramePanel::FramePanel(QWidget *parent)
    : QWidget(parent)
{
    setAutoFillBackground(true);
    // A sheet of the palette's base (white in a light theme) with its text
    // colour: the labels on it read in a dark theme too.
    QPalette sheet = palette();
    sheet.setColor(QPalette::Window, sheet.color(QPalette::Base));
    sheet.setColor(QPalette::WindowText, sheet.color(QPalette::Text));
    setPalette(sheet);
}

void FramePanel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const QRect inner = rect().adjusted(1, 1, -1, -1);
    // The outline covers the outermost pixels of `inner`; a pen would
    // spread over half-pixels, so the four sides are filled.
    painter.fillRect(inner.left(), inner.top(), inner.width(), 1, palette().color(QPalette::WindowText));
    painter.fillRect(inner.left(), inner.bottom(), inner.width(), 1, palette().color(QPalette::WindowText));
    painter.fillRect(inner.left(), inner.top(), 1, inner.height(), palette().color(QPalette::WindowText));
    painter.fillRect(inner.right(), inner.top(), 1, inner.height(), palette().color(QPalette::WindowText));
}
