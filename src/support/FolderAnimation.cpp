/*
 * Draws a picture that depends only on the widget's size and m_frame. The timer advances the frame
 * and asks for a repaint; play and stop both set it back to 0, and paintEvent computes the glass's
 * position from it without changing any state.
 */
#include "support/FolderAnimation.h"

#include <QPainter>
#include <QPainterPath>

#include <cmath>
#include <numbers>

FolderAnimation::FolderAnimation(QWidget *parent)
    : QWidget(parent)
{
    m_timer.setInterval(FrameIntervalMs);
    connect(&m_timer, &QTimer::timeout, this, [this] {
        // Wraps from 29 to 0, so a loop has 30 frames and takes about 1.5 seconds at 50 ms each.
        m_frame = m_frame == StopFrame ? 0 : m_frame + 1;
        update();
    });
}

void FolderAnimation::play()
{
    m_frame = 0;
    m_timer.start();
    update();
}

void FolderAnimation::stop()
{
    m_timer.stop();
    m_frame = 0;
    update();
}

void FolderAnimation::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF area = QRectF(rect()).adjusted(4, 6, -4, -4);

    // The folder: a tab and a body.
    const QRectF body(area.left(), area.top() + area.height() * 0.25, area.width() * 0.7, area.height() * 0.7);
    QPainterPath folder;
    folder.moveTo(body.left(), body.top());
    folder.lineTo(body.left(), body.top() - area.height() * 0.15);
    folder.lineTo(body.left() + body.width() * 0.4, body.top() - area.height() * 0.15);
    folder.lineTo(body.left() + body.width() * 0.5, body.top());
    folder.closeSubpath();
    painter.setPen(QPen(QColor(0x9a, 0x7b, 0x1e), 1));
    painter.setBrush(QColor(0xf2, 0xc9, 0x4c));
    painter.drawPath(folder);
    painter.drawRect(body);

    // The glass circles over the folder, one turn per loop of frames.
    const double angle = 2 * std::numbers::pi * m_frame / (StopFrame + 1);
    // The angle divides by the 30 frames, not by 29, so the last frame ends one step short of the
    // first and the loop does not show one position twice. Frame 0 puts the glass right of the
    // body's centre, frame 15 left of it.
    const QPointF centre(body.center().x() + body.width() * 0.3 * std::cos(angle),
                         body.center().y() + body.height() * 0.25 * std::sin(angle));
    const double radius = area.height() * 0.2;
    painter.setBrush(QColor(220, 235, 255, 200));
    painter.setPen(QPen(QColor(0x33, 0x33, 0x33), 2.5));
    painter.drawEllipse(centre, radius, radius);
    const QPointF handle = centre + QPointF(radius * 0.7, radius * 0.7);
    painter.setPen(QPen(QColor(0x33, 0x33, 0x33), 4, Qt::SolidLine, Qt::RoundCap));
    painter.drawLine(handle, handle + QPointF(radius * 0.8, radius * 0.8));
}
