#include "viewer/PageView.h"

#include "viewer/DocumentFinder.h"

#include <QGuiApplication>
#include <QContextMenuEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPdfDocument>
#include <QScreen>
#include <QScrollBar>
#include <QTimer>
#include <QWheelEvent>

namespace {

constexpr int NewBoundsPerPaint = 4;

// Pixels per point at zoom 1, as the view counts them.
qreal screenResolution()
{
    return QGuiApplication::primaryScreen()->logicalDotsPerInch() / 72.0;
}

} // namespace

PageView::PageView(QWidget *parent) : QPdfView(parent)
{
    setObjectName(QStringLiteral("PageView"));
    // A click into the pages takes the keyboard there, as Tab does.
    setFocusPolicy(Qt::StrongFocus);
    // The page sizes, read once a document is ready: painting must not wait
    // for the engine, which the rendering thread may be holding.
    connect(this, &QPdfView::documentChanged, this, [this](QPdfDocument *document) {
        if (document)
            connect(document, &QPdfDocument::statusChanged, this, [this] {
                readPageSizes();
                clearSelection();
            });
        readPageSizes();
    });
    viewport()->setCursor(Qt::IBeamCursor);
}

void PageView::readPageSizes()
{
    m_pagePoints.clear();
    QPdfDocument *pdf = document();
    if (pdf && pdf->status() == QPdfDocument::Status::Ready)
        for (int page = 0; page < pdf->pageCount(); ++page)
            m_pagePoints.append(pdf->pagePointSize(page));
}

QSize PageView::pagePixelSize(int page) const
{
    const QSize natural = (m_pagePoints.value(page) * screenResolution()).toSize();
    const QMargins margins = documentMargins();
    switch (zoomMode()) {
    case ZoomMode::Custom:
        return (m_pagePoints.value(page) * screenResolution() * zoomFactor()).toSize();
    case ZoomMode::FitToWidth:
        if (natural.width() <= 0)
            return natural;
        return natural * (qreal(viewport()->width() - margins.left() - margins.right()) / natural.width());
    case ZoomMode::FitInView:
        break;
    }
    const QSize room(viewport()->width() - margins.left() - margins.right(), viewport()->height() - pageSpacing());
    return natural.scaled(room, Qt::KeepAspectRatio);
}

QList<QRect> PageView::pageGeometries() const
{
    const QMargins margins = documentMargins();
    QList<QRect> pages;
    pages.reserve(m_pagePoints.size());
    int widest = 0;
    int top = margins.top();
    for (int page = 0; page < m_pagePoints.size(); ++page) {
        const QSize size = pagePixelSize(page);
        widest = qMax(widest, size.width());
        pages.append(QRect(QPoint(0, top), size));
        top += size.height() + pageSpacing();
    }
    // Each page centred across the document, or across the view when that is wider.
    const int across = qMax(widest + margins.left() + margins.right(), viewport()->width());
    for (QRect &page : pages)
        page.moveLeft((across - page.width()) / 2);
    return pages;
}

QRect PageView::pageGeometry(int page) const
{
    return pageGeometries().value(page);
}

QRectF PageView::toViewport(int page, const QRectF &points) const
{
    return toViewport(pageGeometry(page), m_pagePoints.value(page), points);
}

QRectF PageView::toViewport(const QRect &geometry, const QSizeF &pagePoints, const QRectF &points) const
{
    if (geometry.isEmpty() || pagePoints.isEmpty())
        return QRectF();
    const qreal scale = geometry.width() / pagePoints.width();
    return QRectF(geometry.x() + points.x() * scale - horizontalScrollBar()->value(),
                  geometry.y() + points.y() * scale - verticalScrollBar()->value(), points.width() * scale,
                  points.height() * scale);
}

void PageView::setHighlights(DocumentFinder *finder, qsizetype current)
{
    m_finder = finder;
    m_current = current;
    viewport()->update();
}

void PageView::scrollToHit(qsizetype index)
{
    if (!m_finder || index < 0 || index >= m_finder->hits().size())
        return;
    const int page = m_finder->hits().at(index).page;
    const QList<QRectF> &boxes = m_finder->bounds(index);
    if (boxes.isEmpty())
        return;
    QRectF area = toViewport(page, boxes.first());
    for (const QRectF &box : boxes)
        area |= toViewport(page, box);
    const QRect sight = viewport()->rect();
    if (!sight.contains(area.toAlignedRect())) {
        verticalScrollBar()->setValue(verticalScrollBar()->value() + int(area.top()) - sight.height() / 4);
        if (area.left() < 0 || area.right() > sight.width())
            horizontalScrollBar()->setValue(horizontalScrollBar()->value() + int(area.center().x())
                                            - sight.width() / 2);
    }
    viewport()->update();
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

void PageView::paintEvent(QPaintEvent *event)
{
    QPdfView::paintEvent(event);
    if (m_pagePoints.isEmpty())
        return;
    QPainter painter(viewport());
    const QList<QRect> pages = pageGeometries();
    paintSelection(painter, pages);
    if (!m_finder || m_finder->hits().isEmpty())
        return;
    QColor others = palette().color(QPalette::Highlight);
    others.setAlpha(80);
    const QColor current(255, 140, 0, 130);
    const QRect sight = viewport()->rect().translated(horizontalScrollBar()->value(), verticalScrollBar()->value());
    // The engine takes milliseconds for each hit's boxes: a paint asks it
    // for a few, and the next paint, soon after, for the next few.
    int toAsk = NewBoundsPerPaint;
    bool leftOver = false;
    for (int page = 0; page < pages.size(); ++page) {
        if (pages.at(page).bottom() < sight.top())
            continue;
        if (pages.at(page).top() > sight.bottom())
            break;
        const auto [first, last] = m_finder->hitsOnPage(page);
        for (qsizetype index = first; index < last; ++index) {
            if (!m_finder->knowsBounds(index) && index != m_current) {
                if (toAsk == 0) {
                    leftOver = true;
                    continue;
                }
                --toAsk;
            }
            for (const QRectF &box : m_finder->bounds(index)) {
                const QRectF area = toViewport(pages.at(page), m_pagePoints.at(page), box);
                if (index == m_current) {
                    painter.fillRect(area, current);
                    painter.setPen(QPen(QColor(200, 90, 0), 1.5));
                    painter.drawRect(area);
                } else {
                    painter.fillRect(area, others);
                }
            }
        }
    }
    if (leftOver)
        QTimer::singleShot(0, viewport(), qOverload<>(&QWidget::update));
}

void PageView::paintSelection(QPainter &painter, const QList<QRect> &pages) const
{
    if (!m_selection || m_selectionPage < 0 || m_selectionPage >= pages.size())
        return;
    QColor fill = palette().color(QPalette::Highlight);
    fill.setAlpha(110);
    for (const QRectF &box : DocumentFinder::lineBoxes(m_selection->bounds()))
        painter.fillRect(toViewport(pages.at(m_selectionPage), m_pagePoints.at(m_selectionPage), box), fill);
}

std::optional<std::pair<int, QPointF>> PageView::pageAt(QPointF viewportPoint) const
{
    const QPointF inDocument = viewportPoint + QPointF(horizontalScrollBar()->value(), verticalScrollBar()->value());
    const QList<QRect> pages = pageGeometries();
    for (int page = 0; page < pages.size(); ++page) {
        const QRect geometry = pages.at(page);
        // The gap below a page counts as that page's, so a drag never falls between.
        if (inDocument.y() < geometry.bottom() + pageSpacing() + 1 && geometry.width() > 0) {
            const qreal scale = m_pagePoints.at(page).width() / geometry.width();
            return std::make_pair(page, (inDocument - QPointF(geometry.topLeft())) * scale);
        }
    }
    return std::nullopt;
}

QString PageView::selectedText() const
{
    return m_selection ? m_selection->text() : QString();
}

void PageView::selectPage(int page)
{
    if (!document() || page < 0 || page >= m_pagePoints.size())
        return;
    m_selectionPage = page;
    m_selection = document()->getAllText(page);
    viewport()->update();
    emit selectionChanged();
}

void PageView::clearSelection()
{
    const bool had = m_selectionPage >= 0;
    m_selectionPage = -1;
    m_selection.reset();
    m_selecting = false;
    viewport()->update();
    if (had)
        emit selectionChanged();
}

void PageView::mousePressEvent(QMouseEvent *event)
{
    QPdfView::mousePressEvent(event);
    if (event->button() != Qt::LeftButton)
        return;
    clearSelection();
    if (const auto at = pageAt(event->position())) {
        m_selecting = true;
        m_selectionPage = at->first;
        m_selectionStart = at->second;
    }
}

void PageView::mouseMoveEvent(QMouseEvent *event)
{
    QPdfView::mouseMoveEvent(event);
    if (!m_selecting || !document() || !(event->buttons() & Qt::LeftButton))
        return;
    // A selection stays on the page where the drag began.
    const QRect geometry = pageGeometry(m_selectionPage);
    if (geometry.isEmpty())
        return;
    const QPointF inDocument = event->position() + QPointF(horizontalScrollBar()->value(), verticalScrollBar()->value());
    const qreal scale = m_pagePoints.at(m_selectionPage).width() / geometry.width();
    const QPointF end = (inDocument - QPointF(geometry.topLeft())) * scale;
    m_selection = document()->getSelection(m_selectionPage, m_selectionStart, end);
    viewport()->update();
    emit selectionChanged();
}

void PageView::mouseReleaseEvent(QMouseEvent *event)
{
    QPdfView::mouseReleaseEvent(event);
    if (event->button() == Qt::LeftButton)
        m_selecting = false;
}

void PageView::contextMenuEvent(QContextMenuEvent *event)
{
    emit contextMenuRequested(event->globalPos());
    event->accept();
}
