#include "viewer/PageView.h"

#include "viewer/DocumentFinder.h"
#include "viewer/PageViewAccessible.h"
#include "viewer/ZoomLevels.h"

#include <QAccessible>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QScrollBar>
#include <QStyleHints>
#include <QTimer>
#include <QWheelEvent>

#include <cmath>

namespace {

// How long a paint may ask the engine for the boxes of hits it has not yet
// placed (milliseconds each); the next paint, soon after, asks for more.
constexpr qint64 NewBoundsMsPerPaint = 6;
// The pictures kept beyond those in sight, in bytes: a few pages at a large zoom.
constexpr qsizetype PictureBudget = 256 * 1024 * 1024;
// Pictures asked for at a time: the renderer serves them in order, so a
// fast scroll through many pages must not leave it busy with pages gone by.
constexpr qsizetype MostRequests = 2;
// The largest picture of a page, in pixels: an A4 page at 400 % on a dense
// screen. A larger page (a drawing of a metre or more) is rendered smaller
// and shown enlarged, rather than asking the engine for gigabytes.
constexpr qreal MostPixels = 32.0 * 1024 * 1024;

// Pixels per point at zoom 1.
qreal screenResolution()
{
    return QGuiApplication::primaryScreen()->logicalDotsPerInch() / 72.0;
}

// Whether a key scrolls a screen of a page shown alone that is taller than
// the view (forwards, or backwards), rather than turning it at once.
std::optional<bool> screenStep(const QKeyEvent *event)
{
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
    if ((event->key() == Qt::Key_PageDown && modifiers == Qt::NoModifier)
        || (event->key() == Qt::Key_Space && modifiers == Qt::NoModifier))
        return true;
    if ((event->key() == Qt::Key_PageUp && modifiers == Qt::NoModifier)
        || (event->key() == Qt::Key_Space && modifiers == Qt::ShiftModifier))
        return false;
    return std::nullopt;
}

} // namespace

QImage PageView::onWhitePaper(const QImage &page)
{
    QImage shown(page.size(), QImage::Format_RGB32);
    shown.fill(Qt::white);
    QPainter painter(&shown);
    painter.drawImage(0, 0, page);
    return shown;
}

const QString PageView::UndrawablePageText = QStringLiteral("Эту страницу не удалось отобразить");

PageView::PageView(QWidget *parent)
    : QAbstractScrollArea(parent)
{
    setObjectName(QStringLiteral("PageView"));
    // A click into the pages takes the keyboard there, as Tab does.
    setFocusPolicy(Qt::StrongFocus);
    // Always there, so that fitting the width never hides it and fits anew.
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    verticalScrollBar()->setSingleStep(20);
    horizontalScrollBar()->setSingleStep(20);
    viewport()->setCursor(Qt::IBeamCursor);
    viewport()->setAutoFillBackground(false);
    verticalScrollBar()->setAccessibleName(QStringLiteral("Прокрутка страниц"));
    horizontalScrollBar()->setAccessibleName(QStringLiteral("Прокрутка по горизонтали"));
    PageViewAccessible::install();
    connect(this, &PageView::currentPageChanged, this, &PageView::announcePage);
    connect(this, &PageView::zoomChanged, this, &PageView::announceTitle);
    connect(this, &PageView::selectionChanged, this, &PageView::announceSelection);
}

PageView::~PageView() = default;

void PageView::setSource(PageSource *source, const QList<QSizeF> &pagePoints)
{
    // The renderer goes first: its thread may be rendering a page of the document going away.
    m_renderer.reset();
    if (m_source)
        m_source->disconnect(this);
    m_source = source;
    m_pagePoints = source ? pagePoints : QList<QSizeF>();
    if (source) {
        // Texts read in the background: what was read of them before is read again.
        connect(source, &PageSource::textsArrived, this, [this] {
            m_textPage = -1;
            m_pageTextBoxes.clear();
            viewport()->update();
        });
    }
    m_pictures.clear();
    m_requested.clear();
    m_textPage = -1;
    m_text.clear();
    m_pageTextBoxes.clear();
    // Each document starts unturned.
    const bool wasTurned = m_rotation != 0;
    m_rotation = 0;
    clearSelection();
    renewRenderer();
    layOutPages();
    m_currentPage = -1;
    verticalScrollBar()->setValue(0);
    horizontalScrollBar()->setValue(0);
    updateCurrentPage();
    if (wasTurned)
        emit rotationChanged();
    emit zoomChanged();
}

void PageView::renewRenderer()
{
    if (!m_source || m_pagePoints.isEmpty())
        return;
    m_renderer = m_source->createRenderer();
    if (m_renderer)
        connect(m_renderer.get(), &PageRenderer::pageRendered, this, &PageView::pageRendered);
}

QSizeF PageView::turnedPoints(int page) const
{
    const QSizeF points = m_pagePoints.value(page);
    return m_rotation % 2 ? points.transposed() : points;
}

QSize PageView::pagePixelSize(int page) const
{
    const QSizeF natural = turnedPoints(page) * screenResolution();
    if (natural.isEmpty())
        return QSize();
    // Pages side by side share the width, a margin between them.
    const int columns = columnCount();
    const QSizeF room((viewport()->width() - (columns + 1) * Margin) / qreal(columns), viewport()->height() - 2 * Margin);
    switch (m_zoomMode) {
    case ZoomMode::Custom:
        return (natural * m_factor).toSize();
    case ZoomMode::FitWidth:
        return (natural * (room.width() / natural.width())).toSize();
    case ZoomMode::FitPage:
        break;
    }
    return natural.scaled(room, Qt::KeepAspectRatio).toSize();
}

int PageView::columnCount() const
{
    return m_layout == PageLayout::TwoPages || m_layout == PageLayout::Book ? 2 : 1;
}

void PageView::layOutPages()
{
    m_geometries.clear();
    m_geometries.reserve(m_pagePoints.size());
    QList<QSize> sizes;
    sizes.reserve(m_pagePoints.size());
    for (int page = 0; page < m_pagePoints.size(); ++page)
        sizes.append(pagePixelSize(page).expandedTo(QSize(1, 1)));
    // Rows of one page, or of two side by side; a book has its first page
    // alone on the right, and so its odd pages on the right after it.
    QList<QList<int>> rows;
    const int columns = columnCount();
    const int first = m_layout == PageLayout::Book ? 1 : 0;
    for (int page = 0; page < m_pagePoints.size();) {
        QList<int> row{page++};
        if (columns == 2 && (page > first || first == 0))
            for (; page < m_pagePoints.size() && row.size() < 2; ++page)
                row.append(page);
        if (first == 1 && row == QList<int>{0})
            row.prepend(-1);
        rows.append(row);
    }
    m_geometries.resize(m_pagePoints.size());
    int widest = 0;
    int top = Margin;
    QList<int> rowWidths;
    for (const QList<int> &row : std::as_const(rows)) {
        int width = 0;
        int height = 0;
        for (const int page : row) {
            // An empty place takes the width of the page beside it.
            const QSize size = sizes.at(page >= 0 ? page : row.constLast());
            width += size.width() + (width > 0 ? Margin : 0);
            height = qMax(height, size.height());
        }
        rowWidths.append(width);
        widest = qMax(widest, width);
        int left = 0;
        for (const int page : row) {
            const QSize size = sizes.at(page >= 0 ? page : row.constLast());
            if (page >= 0)
                m_geometries[page] = QRect(QPoint(left, top), size);
            left += size.width() + Margin;
        }
        top += height + Margin;
    }
    // Each row centred across the document, or across the view when that is wider.
    m_documentSize = m_pagePoints.isEmpty() ? QSize() : QSize(widest + 2 * Margin, top);
    const int across = qMax(m_documentSize.width(), viewport()->width());
    for (qsizetype i = 0; i < rows.size(); ++i)
        for (const int page : rows.at(i))
            if (page >= 0)
                m_geometries[page].translate((across - rowWidths.at(i)) / 2, 0);
    updateScrollRange();
    viewport()->update();
}

// One page at a time shows that page alone; otherwise the whole document scrolls.
void PageView::updateScrollRange()
{
    int from = 0;
    int to = m_documentSize.height();
    if (m_layout == PageLayout::SinglePage && m_currentPage >= 0 && m_currentPage < m_geometries.size()) {
        from = m_geometries.at(m_currentPage).top() - Margin;
        to = m_geometries.at(m_currentPage).bottom() + Margin + 1;
    }
    verticalScrollBar()->setRange(from, qMax(from, to - viewport()->height()));
    verticalScrollBar()->setPageStep(viewport()->height());
    horizontalScrollBar()->setRange(0, qMax(0, m_documentSize.width() - viewport()->width()));
    horizontalScrollBar()->setPageStep(viewport()->width());
}

void PageView::setPageLayout(PageLayout layout)
{
    if (layout == m_layout)
        return;
    const int page = m_currentPage;
    m_layout = layout;
    layOutPages();
    if (page >= 0) {
        m_currentPage = -1;
        showPage(page);
    }
    emit zoomChanged();
}

void PageView::setNightMode(bool on)
{
    m_nightMode = on;
    viewport()->update();
}

QPoint PageView::scrollOffset() const
{
    return QPoint(horizontalScrollBar()->value(), verticalScrollBar()->value());
}

void PageView::showPage(int page)
{
    if (page < 0 || page >= m_geometries.size())
        return;
    const bool changed = page != m_currentPage;
    m_currentPage = page;
    if (m_layout == PageLayout::SinglePage)
        updateScrollRange();
    verticalScrollBar()->setValue(m_geometries.at(page).top() - Margin);
    if (changed)
        emit currentPageChanged(page);
    viewport()->update();
}

// The page with the most of it in sight; of pages as much in sight, the
// current one stays (a short document shows several whole).
void PageView::updateCurrentPage()
{
    const auto [first, last] = pagesInSight();
    const QRect sight(scrollOffset(), viewport()->size());
    int best = m_currentPage;
    qint64 bestArea = -1;
    if (best >= first && best <= last) {
        const QRect seen = m_geometries.at(best) & sight;
        bestArea = qint64(seen.width()) * seen.height();
    }
    for (int page = first; page <= last; ++page) {
        const QRect seen = m_geometries.at(page) & sight;
        const qint64 area = qint64(seen.width()) * seen.height();
        if (area > bestArea) {
            best = page;
            bestArea = area;
        }
    }
    if (m_geometries.isEmpty())
        best = -1;
    if (best != m_currentPage) {
        m_currentPage = best;
        emit currentPageChanged(best);
    }
}

std::pair<int, int> PageView::pagesInSight() const
{
    const int top = verticalScrollBar()->value();
    const int bottom = top + viewport()->height();
    if (m_layout == PageLayout::SinglePage && m_currentPage >= 0)
        return {m_currentPage, m_currentPage};
    if (columnCount() > 1) {
        // Pages of a row differ in height: their bottoms are not in order.
        int first = -1;
        int last = -2;
        for (int page = 0; page < m_geometries.size(); ++page) {
            const QRect &area = m_geometries.at(page);
            if (area.bottom() >= top && area.top() < bottom) {
                if (first < 0)
                    first = page;
                last = page;
            }
        }
        return {qMax(first, 0), last};
    }
    // The first page whose bottom is below the top of the sight.
    const auto first = std::lower_bound(m_geometries.cbegin(), m_geometries.cend(), top,
                                        [](const QRect &page, int y) { return page.bottom() < y; });
    int last = int(first - m_geometries.cbegin()) - 1;
    while (last + 1 < m_geometries.size() && m_geometries.at(last + 1).top() < bottom)
        ++last;
    return {int(first - m_geometries.cbegin()), last};
}

void PageView::setZoomMode(ZoomMode mode)
{
    if (mode == m_zoomMode)
        return;
    m_zoomMode = mode;
    layOutPages();
    emit zoomChanged();
}

qreal PageView::zoomFactor() const
{
    if (m_zoomMode == ZoomMode::Custom || m_currentPage < 0)
        return m_factor;
    const qreal natural = turnedPoints(m_currentPage).width() * screenResolution();
    return natural > 0 ? m_geometries.at(m_currentPage).width() / natural : m_factor;
}

void PageView::zoomAround(qreal factor, QPointF anchor)
{
    // The page point under the anchor, to be put back under it.
    const auto under = pageAt(anchor);
    m_zoomMode = ZoomMode::Custom;
    m_factor = factor;
    layOutPages();
    if (under) {
        const QPointF now = pageToViewport(under->first).map(under->second);
        horizontalScrollBar()->setValue(horizontalScrollBar()->value() + qRound(now.x() - anchor.x()));
        verticalScrollBar()->setValue(verticalScrollBar()->value() + qRound(now.y() - anchor.y()));
    }
    updateCurrentPage();
    emit zoomChanged();
}

void PageView::setRotation(int quarterTurns)
{
    quarterTurns = ((quarterTurns % 4) + 4) % 4;
    if (quarterTurns == m_rotation)
        return;
    const int page = m_currentPage;
    m_rotation = quarterTurns;
    layOutPages();
    if (page >= 0) {
        m_currentPage = -1;
        showPage(page);
    }
    emit rotationChanged();
    emit zoomChanged();
}

QTransform PageView::pageToViewport(int page) const
{
    const QRect geometry = pageGeometry(page);
    const QSizeF points = m_pagePoints.value(page);
    if (geometry.isEmpty() || points.isEmpty())
        return QTransform();
    const qreal scale = geometry.width() / turnedPoints(page).width();
    const QPointF origin = QPointF(geometry.topLeft() - scrollOffset());
    const qreal w = points.width() * scale;
    const qreal h = points.height() * scale;
    // Turned clockwise: the page's top left corner goes to the top right, then the bottom right...
    switch (m_rotation) {
    case 1:
        return QTransform(0, scale, -scale, 0, origin.x() + h, origin.y());
    case 2:
        return QTransform(-scale, 0, 0, -scale, origin.x() + w, origin.y() + h);
    case 3:
        return QTransform(0, -scale, scale, 0, origin.x(), origin.y() + w);
    default:
        break;
    }
    return QTransform(scale, 0, 0, scale, origin.x(), origin.y());
}

QRectF PageView::toViewport(int page, const QRectF &points) const
{
    if (pageGeometry(page).isEmpty())
        return QRectF();
    return pageToViewport(page).mapRect(points);
}

std::optional<std::pair<int, QPointF>> PageView::pageAt(QPointF viewportPoint) const
{
    const qreal y = viewportPoint.y() + verticalScrollBar()->value();
    if (columnCount() > 1) {
        // The page of the row under the point nearest to it across.
        const qreal x = viewportPoint.x() + horizontalScrollBar()->value();
        int best = -1;
        qreal bestDistance = 0;
        for (int page = 0; page < m_geometries.size(); ++page) {
            const QRect &area = m_geometries.at(page);
            if (y < area.top() - Margin || y > area.bottom() + Margin)
                continue;
            const qreal distance = x < area.left() ? area.left() - x : x > area.right() ? x - area.right()
                                                                                        : 0;
            if (best < 0 || distance < bestDistance) {
                best = page;
                bestDistance = distance;
            }
        }
        if (best >= 0)
            return std::make_pair(best, pageToViewport(best).inverted().map(viewportPoint));
    }
    for (int page = 0; page < m_geometries.size(); ++page) {
        // The gap below a page counts as that page's, so a drag never falls between.
        if (y < m_geometries.at(page).bottom() + Margin + 1)
            return std::make_pair(page, pageToViewport(page).inverted().map(viewportPoint));
    }
    return std::nullopt;
}

QSize PageView::pictureSize(int page) const
{
    const QSize size = pagePixelSize(page) * devicePixelRatio();
    const qreal pixels = qreal(size.width()) * size.height();
    return pixels <= MostPixels ? size : size * std::sqrt(MostPixels / pixels);
}

bool PageView::isPageRendered(int page) const
{
    const auto picture = m_pictures.constFind(page);
    return picture != m_pictures.cend() && picture->rotation == m_rotation && picture->size == pictureSize(page);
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
    scrollIntoSight(area);
}

void PageView::scrollIntoSight(const QRectF &area)
{
    const QRect sight = viewport()->rect();
    if (!sight.contains(area.toAlignedRect())) {
        verticalScrollBar()->setValue(verticalScrollBar()->value() + int(area.top()) - sight.height() / 4);
        if (area.left() < 0 || area.right() > sight.width())
            horizontalScrollBar()->setValue(horizontalScrollBar()->value() + int(area.center().x())
                                            - sight.width() / 2);
    }
    viewport()->update();
}

void PageView::scrollToText(int page, int start, int end)
{
    if (!m_source || page < 0 || page >= m_geometries.size() || end <= start)
        return;
    const QRectF box = m_source->textAt(page, start, end - start).boundingRectangle();
    if (!box.isEmpty())
        scrollIntoSight(toViewport(page, box));
}

void PageView::wheelEvent(QWheelEvent *event)
{
    if (!(event->modifiers() & Qt::ControlModifier)) {
        const int before = verticalScrollBar()->value();
        QAbstractScrollArea::wheelEvent(event);
        // One page at a time: the wheel past the page's end turns to the
        // next, past its top back to the previous, as readers do.
        if (verticalScrollBar()->value() == before && event->angleDelta().y() != 0)
            turnPastEdge(event->angleDelta().y() < 0);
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
    QAbstractScrollArea::resizeEvent(event);
    // Fitted pages change size with the view: what was at its top stays there.
    const auto top = pageAt(QPointF(0, 0));
    layOutPages();
    if (top && m_zoomMode != ZoomMode::Custom) {
        const qreal now = pageToViewport(top->first).map(top->second).y();
        verticalScrollBar()->setValue(verticalScrollBar()->value() + qRound(now));
    }
    updateCurrentPage();
    emit zoomChanged();
}

void PageView::scrollContentsBy(int, int)
{
    updateCurrentPage();
    viewport()->update();
}

void PageView::requestPagesInSight()
{
    if (!m_renderer)
        return;
    const auto [first, last] = pagesInSight();
    // The pages in sight first, then the ones beside them, for the next step.
    QList<int> wanted;
    for (int page = first; page <= last; ++page)
        wanted.append(page);
    for (const int page : {last + 1, first - 1})
        if (page >= 0 && page < m_geometries.size())
            wanted.append(page);
    for (const int page : std::as_const(wanted)) {
        if (m_requested.size() >= MostRequests)
            break;
        const QSize size = pictureSize(page);
        if (isPageRendered(page) || size.isEmpty())
            continue;
        const auto asked = m_requested.constFind(page);
        if (asked != m_requested.cend() && asked->size == size && asked->rotation == m_rotation)
            continue;
        m_requested.insert(page, Picture{QImage(), size, m_rotation});
        m_renderer->requestPage(page, size, m_rotation);
    }
    dropPicturesOutOfSight(first - 1, last + 1);
}

void PageView::pageRendered(int page, QSize size, const QImage &image, int rotation)
{
    // Answered, also when the engine could not render the page.
    const auto asked = m_requested.constFind(page);
    if (asked != m_requested.cend() && asked->size == size && asked->rotation == rotation)
        m_requested.erase(asked);
    // The next pages in sight may be asked for now.
    viewport()->update();
    if (page < 0 || page >= m_geometries.size())
        return;
    // A page the engine could not draw is kept as such, not asked for again.
    if (image.isNull()) {
        m_pictures.insert(page, Picture{QImage(), size, rotation});
        return;
    }
    // Laid on white once, here.
    m_pictures.insert(page, Picture{onWhitePaper(image), size, rotation});
}

// Pictures far from sight go once they take more than the budget.
void PageView::dropPicturesOutOfSight(int first, int last)
{
    qsizetype bytes = 0;
    for (const Picture &picture : std::as_const(m_pictures))
        bytes += picture.image.sizeInBytes();
    if (bytes <= PictureBudget)
        return;
    m_pictures.removeIf([first, last](const auto &entry) { return entry.key() < first || entry.key() > last; });
}

void PageView::paintEvent(QPaintEvent *)
{
    QPainter painter(viewport());
    painter.fillRect(viewport()->rect(), palette().color(QPalette::Dark));
    if (m_geometries.isEmpty())
        return;
    const auto [first, last] = pagesInSight();
    const QPoint offset = scrollOffset();
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    for (int page = first; page <= last; ++page) {
        const QRect area = m_geometries.at(page).translated(-offset);
        const auto picture = m_pictures.constFind(page);
        // A picture of another size (the zoom changed) stands in until the new one comes.
        if (picture != m_pictures.cend() && picture->rotation == m_rotation && !picture->image.isNull()) {
            painter.drawImage(area, picture->image);
        } else {
            painter.fillRect(area, Qt::white);
            if (picture != m_pictures.cend() && picture->image.isNull()) {
                // In the middle of the part of the page in sight, which may be its top alone.
                painter.setPen(Qt::darkGray);
                painter.drawText((area & viewport()->rect()).adjusted(Margin, Margin, -Margin, -Margin),
                                 Qt::AlignCenter | Qt::TextWordWrap, UndrawablePageText);
            }
        }
    }
    if (m_nightMode) {
        // Night: the pages' light turned dark and their ink light.
        painter.setCompositionMode(QPainter::CompositionMode_Difference);
        for (int page = first; page <= last; ++page)
            painter.fillRect(m_geometries.at(page).translated(-offset), Qt::white);
        painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    }
    paintSelection(painter, first, last);
    paintHits(painter, first, last);
    if (hasFocus()) {
        // Where the keyboard is: a frame inside the view's edge.
        painter.setPen(QPen(palette().color(QPalette::Highlight), 2));
        painter.drawRect(QRectF(viewport()->rect()).adjusted(1, 1, -1, -1));
    }
    requestPagesInSight();
}

void PageView::paintHits(QPainter &painter, int first, int last)
{
    if (!m_finder || m_finder->hits().isEmpty())
        return;
    QColor others = palette().color(QPalette::Highlight);
    others.setAlpha(80);
    const QColor current(255, 140, 0, 130);
    QElapsedTimer asking;
    asking.start();
    bool leftOver = false;
    for (int page = first; page <= last; ++page) {
        const QTransform toView = pageToViewport(page);
        const auto [firstHit, lastHit] = m_finder->hitsOnPage(page);
        for (qsizetype index = firstHit; index < lastHit; ++index) {
            if (!m_finder->knowsBounds(index) && index != m_current && asking.elapsed() >= NewBoundsMsPerPaint) {
                leftOver = true;
                continue;
            }
            for (const QRectF &box : m_finder->bounds(index)) {
                const QRectF area = toView.mapRect(box);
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

void PageView::paintSelection(QPainter &painter, int first, int last)
{
    QColor fill = palette().color(QPalette::Highlight);
    fill.setAlpha(110);
    if (m_documentSelected && m_source) {
        for (int page = first; page <= last; ++page) {
            auto boxes = m_pageTextBoxes.find(page);
            if (boxes == m_pageTextBoxes.end())
                boxes = m_pageTextBoxes.insert(page, DocumentFinder::lineBoxes(m_source->textBounds(page)));
            const QTransform toView = pageToViewport(page);
            for (const QRectF &box : std::as_const(*boxes))
                painter.fillRect(toView.mapRect(box), fill);
        }
        return;
    }
    if (!m_selection || m_selectionPage < 0 || m_selectionPage >= m_geometries.size())
        return;
    const QTransform toView = pageToViewport(m_selectionPage);
    for (const QRectF &box : DocumentFinder::lineBoxes(m_selection->bounds))
        painter.fillRect(toView.mapRect(box), fill);
}

QString PageView::selectedText() const
{
    if (m_documentSelected || !m_selection || m_selection->text.isEmpty())
        return QString();
    return textWithLines(m_selectionPage, m_selection->start, m_selection->end - m_selection->start);
}

// The engine's text of a range ends its lines with "\r\n"; a paragraph is
// told by its room above, more than half as much again as between the
// lines. Where the engine ran two lines into one, its lines stand as they are.
QString PageView::textWithLines(int page, int start, int length) const
{
    if (!m_source || length <= 0)
        return QString();
    const PageTextRange range = m_source->textAt(page, start, length);
    QString text = range.text;
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    const QStringList lines = text.split(QLatin1Char('\n'));
    // The engine's boxes, a line each: a comma or a full stop, low in its
    // line, belongs to the line its middle is in.
    QList<QRectF> boxes;
    for (const QPolygonF &piece : range.bounds) {
        const QRectF box = piece.boundingRect();
        if (!boxes.isEmpty() && box.center().y() >= boxes.last().top() && box.center().y() <= boxes.last().bottom())
            boxes.last() |= box;
        else
            boxes.append(box);
    }
    if (lines.size() < 3 || lines.size() != boxes.size())
        return text;
    QList<qreal> steps;
    for (qsizetype i = 1; i < boxes.size(); ++i)
        steps.append(boxes.at(i).top() - boxes.at(i - 1).top());
    QList<qreal> sorted = steps;
    std::sort(sorted.begin(), sorted.end());
    const qreal usual = sorted.at(sorted.size() / 2);
    QString result = lines.first();
    for (qsizetype i = 1; i < lines.size(); ++i) {
        result += QLatin1Char('\n');
        if (usual > 0 && steps.at(i - 1) > usual * 1.5)
            result += QLatin1Char('\n');
        result += lines.at(i);
    }
    return result;
}

void PageView::selectAll()
{
    if (!m_source || m_pagePoints.isEmpty())
        return;
    clearSelection();
    m_documentSelected = true;
    viewport()->update();
    emit selectionChanged();
}

std::pair<int, int> PageView::selectionRange() const
{
    if (m_documentSelected)
        return {0, int(pageText(m_currentPage).size())};
    if (!m_selection || m_selection->text.isEmpty())
        return {0, 0};
    return {m_selection->start, m_selection->end};
}

void PageView::selectText(int page, int start, int length)
{
    if (!m_source || page < 0 || page >= m_pagePoints.size() || start < 0 || length <= 0) {
        clearSelection();
        return;
    }
    m_documentSelected = false;
    m_selectionPage = page;
    m_selection = m_source->textAt(page, start, length);
    viewport()->update();
    emit selectionChanged();
}

QString PageView::pageText(int page) const
{
    if (!m_source || page < 0 || page >= m_pagePoints.size())
        return QString();
    if (page != m_textPage) {
        m_text = m_source->pageText(page);
        // A text still to come is read again when asked for.
        m_textPage = m_source->hasText(page) ? page : -1;
    }
    return m_text;
}

int PageView::caretPosition() const
{
    if (selectionPage() >= 0 && selectionPage() == m_currentPage && hasSelection())
        return selectionRange().second;
    return m_caret;
}

void PageView::setCaretPosition(int position)
{
    clearSelection();
    m_caret = qBound(0, position, int(pageText(m_currentPage).size()));
    if (QAccessible::isActive()) {
        QAccessibleTextCursorEvent moved(this, m_caret);
        QAccessible::updateAccessibility(&moved);
    }
}

QRect PageView::characterBox(int page, int offset) const
{
    if (!m_source || page < 0 || page >= m_geometries.size() || offset < 0)
        return QRect();
    const QRectF box = m_source->textAt(page, offset, 1).boundingRectangle();
    return box.isEmpty() ? QRect() : toViewport(page, box).toAlignedRect();
}

int PageView::characterAt(QPointF viewportPoint) const
{
    const auto at = pageAt(viewportPoint);
    if (!m_source || !at || at->first != m_currentPage)
        return -1;
    const PageTextRange under = m_source->selection(at->first, at->second, at->second);
    return under.text.isEmpty() ? -1 : under.start;
}

QString PageView::accessibleTitle() const
{
    if (m_pagePoints.isEmpty() || m_currentPage < 0)
        return QStringLiteral("Документ не открыт");
    return QStringLiteral("Страница %1 из %2, %3")
        .arg(m_currentPage + 1)
        .arg(m_pagePoints.size())
        .arg(ZoomLevels::percentText(zoomFactor()));
}

void PageView::announceTitle()
{
    if (!QAccessible::isActive())
        return;
    QAccessibleEvent renamed(this, QAccessible::NameChanged);
    QAccessible::updateAccessibility(&renamed);
}

// A new page in sight is a new text: a reader hears the page's title and
// reads on from its start.
void PageView::announcePage()
{
    m_caret = 0;
    if (!QAccessible::isActive())
        return;
    announceTitle();
    const QString before = m_textPage >= 0 ? m_text : QString();
    const QString now = pageText(m_currentPage);
    if (before != now) {
        QAccessibleTextUpdateEvent replaced(this, 0, before, now);
        QAccessible::updateAccessibility(&replaced);
    }
    QAccessibleTextCursorEvent moved(this, 0);
    QAccessible::updateAccessibility(&moved);
}

void PageView::announceSelection()
{
    if (!QAccessible::isActive())
        return;
    // A selection on a page out of sight is none in the text a reader has.
    const auto [start, end] = selectionPage() == m_currentPage ? selectionRange() : std::pair(m_caret, m_caret);
    QAccessibleTextSelectionEvent selected(this, start, end);
    selected.setCursorPosition(end);
    QAccessible::updateAccessibility(&selected);
}

void PageView::focusInEvent(QFocusEvent *event)
{
    QAbstractScrollArea::focusInEvent(event);
    viewport()->update();
}

void PageView::focusOutEvent(QFocusEvent *event)
{
    QAbstractScrollArea::focusOutEvent(event);
    viewport()->update();
}

void PageView::clearSelection()
{
    const bool had = m_selectionPage >= 0 || m_documentSelected;
    m_selectionPage = -1;
    m_selection.reset();
    m_documentSelected = false;
    m_selecting = false;
    viewport()->update();
    if (had)
        emit selectionChanged();
}

void PageView::mousePressEvent(QMouseEvent *event)
{
    QAbstractScrollArea::mousePressEvent(event);
    if (event->button() != Qt::LeftButton)
        return;
    clearSelection();
    const auto at = pageAt(event->position());
    if (!at)
        return;
    const bool tripleClick = m_doubleClicked.isValid()
        && m_doubleClicked.elapsed() < QGuiApplication::styleHints()->mouseDoubleClickInterval()
        && (event->position() - m_doubleClickPoint).manhattanLength() < 6;
    m_doubleClicked.invalidate();
    if (tripleClick) {
        selectAround(at->first, characterIndexAt(at->first, at->second),
                     [](QChar c) { return c != QLatin1Char('\n') && c != QLatin1Char('\r'); });
        return;
    }
    m_selecting = true;
    m_selectionPage = at->first;
    m_selectionStart = at->second;
}

void PageView::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) {
        QAbstractScrollArea::mouseDoubleClickEvent(event);
        return;
    }
    m_selecting = false;
    m_doubleClicked.start();
    m_doubleClickPoint = event->position();
    if (const auto at = pageAt(event->position()))
        selectAround(at->first, characterIndexAt(at->first, at->second), [](QChar c) { return c.isLetterOrNumber(); });
}

int PageView::characterIndexAt(int page, QPointF point) const
{
    if (!m_source)
        return -1;
    // The engine gives a range between two points, the first character
    // under the first point: a point a little to the right ends it, or for
    // the last character of a line, one a little to the left begins it.
    for (const qreal step : {3.0, 8.0}) {
        const PageTextRange after = m_source->selection(page, point, point + QPointF(step, 0));
        if (!after.text.isEmpty() && after.start < after.end)
            return after.start;
    }
    const PageTextRange before = m_source->selection(page, point - QPointF(8.0, 0), point);
    return before.text.isEmpty() ? -1 : before.end;
}

void PageView::selectAround(int page, int index, bool (*inside)(QChar))
{
    const QString text = pageText(page);
    if (index < 0 || index >= text.size() || !inside(text.at(index)))
        return;
    int start = index;
    while (start > 0 && inside(text.at(start - 1)))
        --start;
    int end = index + 1;
    while (end < text.size() && inside(text.at(end)))
        ++end;
    selectText(page, start, end - start);
    offerPrimarySelection();
}

void PageView::mouseMoveEvent(QMouseEvent *event)
{
    QAbstractScrollArea::mouseMoveEvent(event);
    if (!m_selecting || !m_source || !(event->buttons() & Qt::LeftButton))
        return;
    // A selection stays on the page where the drag began.
    const QPointF end = pageToViewport(m_selectionPage).inverted().map(event->position());
    const PageTextRange dragged = m_source->selection(m_selectionPage, m_selectionStart, end);
    int from = dragged.start;
    int to = dragged.end;
    if (dragged.text.isEmpty() || to <= from) {
        m_selection = dragged;
    } else {
        // The engine leaves out the character under the pointer: it is in
        // once the pointer is past its middle, so that the end of a line is
        // selected as it is painted.
        const QRectF last = m_source->textAt(m_selectionPage, to, 1).boundingRectangle();
        if (!last.isEmpty() && end.x() >= last.center().x() && end.y() >= last.top() && end.y() <= last.bottom())
            ++to;
        m_selection = m_source->textAt(m_selectionPage, from, to - from);
    }
    viewport()->update();
    emit selectionChanged();
}

void PageView::mouseReleaseEvent(QMouseEvent *event)
{
    QAbstractScrollArea::mouseReleaseEvent(event);
    if (event->button() == Qt::LeftButton && m_selecting) {
        m_selecting = false;
        offerPrimarySelection();
    }
}

void PageView::offerPrimarySelection() const
{
    QClipboard *clipboard = QGuiApplication::clipboard();
    if (const QString text = selectedText(); clipboard->supportsSelection() && !text.isEmpty())
        clipboard->setText(text, QClipboard::Selection);
}

// Ctrl+A selects the document's text while the pages have the keyboard, as
// in a text field: the window's own Ctrl+A waits elsewhere. So do the keys
// that page through a page shown alone that the view cannot hold whole.
bool PageView::event(QEvent *event)
{
    if (event->type() == QEvent::ShortcutOverride) {
        const auto *key = static_cast<QKeyEvent *>(event);
        if (key->matches(QKeySequence::SelectAll)
            || (screenStep(key) && m_layout == PageLayout::SinglePage && verticalScrollBar()->maximum() > verticalScrollBar()->minimum())) {
            event->accept();
            return true;
        }
    }
    return QAbstractScrollArea::event(event);
}

void PageView::keyPressEvent(QKeyEvent *event)
{
    if (event->matches(QKeySequence::SelectAll)) {
        selectAll();
        event->accept();
        return;
    }
    if (const std::optional<bool> forwards = screenStep(event); forwards && m_layout == PageLayout::SinglePage) {
        QScrollBar *bar = verticalScrollBar();
        const int before = bar->value();
        bar->triggerAction(*forwards ? QAbstractSlider::SliderPageStepAdd : QAbstractSlider::SliderPageStepSub);
        if (bar->value() == before)
            turnPastEdge(*forwards);
        event->accept();
        return;
    }
    QAbstractScrollArea::keyPressEvent(event);
}

void PageView::turnPastEdge(bool forwards)
{
    if (m_layout != PageLayout::SinglePage || m_currentPage < 0)
        return;
    // A touchpad's fling sends many steps past the edge: one turn for it.
    if (m_turned.isValid() && m_turned.elapsed() < TurnPauseMs)
        return;
    QScrollBar *bar = verticalScrollBar();
    if (forwards && bar->value() >= bar->maximum() && m_currentPage + 1 < m_geometries.size()) {
        showPage(m_currentPage + 1);
    } else if (!forwards && bar->value() <= bar->minimum() && m_currentPage > 0) {
        // Back to the previous page where it ends, as though scrolled up into it.
        showPage(m_currentPage - 1);
        bar->setValue(bar->maximum());
    } else {
        return;
    }
    m_turned.start();
}

void PageView::contextMenuEvent(QContextMenuEvent *event)
{
    emit contextMenuRequested(event->globalPos());
    event->accept();
}
