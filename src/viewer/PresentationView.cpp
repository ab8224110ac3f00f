/*
 * Shows one page at a time on black and asks the backend for a picture that fits the window in
 * device pixels. Keys and clicks go through goToPage(), which sets m_page and calls requestPage();
 * the backend answers later through pageRendered(), which repaints. Until that answer comes
 * m_shownPage differs from m_page, and the previous picture stays on screen.
 */
#include "viewer/PresentationView.h"

#include "viewer/PageView.h"
#include "viewer/ViewerBackend.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

// The widget is a window of its own that deletes itself on closing, and the backend must outlive
// it. No page is requested here: the first resizeEvent() does that, once the size is known.
PresentationView::PresentationView(ViewerBackend &backend, int page, bool nightMode)
    : QWidget(nullptr), m_backend(backend), m_page(page), m_nightMode(nightMode)
{
    setObjectName(QStringLiteral("PresentationView"));
    setAccessibleName(QStringLiteral("Презентация"));
    setAttribute(Qt::WA_DeleteOnClose);
    // Holds because paintEvent() fills the whole rectangle first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::BlankCursor);
    connect(&m_backend, &ViewerBackend::pageRendered, this, &PresentationView::pageRendered);
}

void PresentationView::goToPage(int page)
{
    // Callers may step past either end: on the last of 10 pages, 10 is cut back to 9, which is
    // already shown, so nothing is rendered again.
    page = qBound(0, page, qMax(0, m_backend.pageCount() - 1));
    if (page == m_page && isPageShown())
        return;
    m_page = page;
    requestPage();
}

void PresentationView::requestPage()
{
    const QSizeF points = m_backend.pagePointSize(m_page);
    if (points.isEmpty() || size().isEmpty())
        return;
    // An odd number of quarter turns swaps width and height. A page of 600 by 800 points in a 1920
    // by 1080 window becomes 810 by 1080, and 1620 by 2160 pixels at a device ratio of 2.
    const QSizeF turned = m_backend.rotation() % 2 ? points.transposed() : points;
    const QSize pixels = (turned.scaled(QSizeF(size()), Qt::KeepAspectRatio) * devicePixelRatio()).toSize();
    m_backend.renderLargePage(m_page, pixels);
}

void PresentationView::pageRendered(int page, const QImage &image)
{
    // Pages asked for before a quick turn come after it: only this one is shown.
    if (page != m_page)
        return;
    m_shownPage = page;
    m_undrawable = image.isNull();
    if (m_undrawable) {
        m_image = QImage();
        update();
        return;
    }
    // The white paper goes under the page before the inversion, so that night mode turns it black.
    QImage shown = PageView::onWhitePaper(image);
    if (m_nightMode)
        shown.invertPixels();
    shown.setDevicePixelRatio(devicePixelRatio());
    m_image = shown;
    update();
}

void PresentationView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), Qt::black);
    // Once the user moves on from an undrawable page, m_shownPage no longer matches and the screen
    // is plain black until the next picture.
    if (m_undrawable && m_shownPage == m_page) {
        painter.setPen(Qt::lightGray);
        painter.drawText(rect(), Qt::AlignCenter | Qt::TextWordWrap, PageView::UndrawablePageText);
        return;
    }
    if (m_image.isNull())
        return;
    // The page before stays until the next one comes, scaled to its place.
    const QSizeF shown = (QSizeF(m_image.size()) / m_image.devicePixelRatio()).scaled(QSizeF(size()), Qt::KeepAspectRatio);
    const QRectF area(QPointF((width() - shown.width()) / 2, (height() - shown.height()) / 2), shown);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(area, m_image);
}

void PresentationView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // The old picture is stretched to the new size until the sharper one arrives.
    requestPage();
}

void PresentationView::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Right:
    case Qt::Key_Down:
    case Qt::Key_PageDown:
    case Qt::Key_Space:
    case Qt::Key_Return:
    case Qt::Key_Enter:
        goToPage(m_page + 1);
        break;
    case Qt::Key_Left:
    case Qt::Key_Up:
    case Qt::Key_PageUp:
    case Qt::Key_Backspace:
        goToPage(m_page - 1);
        break;
    case Qt::Key_Home:
        goToPage(0);
        break;
    case Qt::Key_End:
        goToPage(m_backend.pageCount() - 1);
        break;
    case Qt::Key_Escape:
    case Qt::Key_F5:
        // Emitted before close(), which leads to the deletion of this widget.
        emit finished(m_page);
        close();
        break;
    default:
        QWidget::keyPressEvent(event);
        return;
    }
    event->accept();
}

void PresentationView::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        goToPage(m_page + 1);
    else if (event->button() == Qt::RightButton)
        goToPage(m_page - 1);
    event->accept();
}
