#include "viewer/QtPdfBackend.h"

#include "viewer/DocumentFinder.h"
#include "viewer/PageView.h"
#include "viewer/ProbeAnswer.h"

#include <QBuffer>
#include <QPdfBookmarkModel>
#include <QGuiApplication>
#include <QPdfDocument>
#include <QPdfPageNavigator>
#include <QPdfPageRenderer>
#include <QPdfView>
#include <QScreen>
#include <QScrollBar>

QtPdfBackend::QtPdfBackend()
    : m_document(new QPdfDocument(this)),
      m_finder(new DocumentFinder(this)),
      m_outline(new QPdfBookmarkModel(this))
{
    m_finder->setDocument(m_document);
    m_outline->setDocument(m_document);
    // A document opened or closed takes the old hits and thumbnails with it.
    connect(m_document, &QPdfDocument::statusChanged, m_finder, &DocumentFinder::clear);
    connect(m_document, &QPdfDocument::statusChanged, this, &QtPdfBackend::renewThumbnails);
}

// Qt's page renderer keeps a request that its thread found with no document
// ready as pending for ever, and answers a later request of the same page
// and size with it. A renderer of its own for each document keeps none of
// that, nor a picture of the document before.
void QtPdfBackend::renewThumbnails()
{
    // Waits for the thumbnail being rendered, if any: one small picture.
    m_thumbnails.reset();
    if (m_document->status() != QPdfDocument::Status::Ready)
        return;
    m_thumbnails = std::make_unique<QPdfPageRenderer>();
    m_thumbnails->setRenderMode(QPdfPageRenderer::RenderMode::MultiThreaded);
    m_thumbnails->setDocument(m_document);
    connect(m_thumbnails.get(), &QPdfPageRenderer::pageRendered, this,
            [this](int page, QSize, const QImage &image) { emit thumbnailRendered(page, image); });
}

QtPdfBackend::~QtPdfBackend()
{
    // A view never taken into a widget is still ours.
    if (m_view && !m_view->parent())
        delete m_view;
}

QImage QtPdfBackend::renderDocument(const QByteArray &pdf, QSize size)
{
    QByteArray data = pdf;
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    QPdfDocument document;
    document.load(&buffer);
    if (document.status() != QPdfDocument::Status::Ready || document.pageCount() < 1)
        return QImage();
    return document.render(0, size);
}

QWidget *QtPdfBackend::view()
{
    if (!m_view) {
        m_view = new PageView(nullptr);
        m_view->setPageMode(QPdfView::PageMode::MultiPage);
        m_view->setZoomMode(QPdfView::ZoomMode::FitToWidth);
        m_view->setDocument(m_document);
        connect(m_view->pageNavigator(), &QPdfPageNavigator::currentPageChanged, this,
                &ViewerBackend::currentPageChanged);
        connect(m_view, &QPdfView::zoomFactorChanged, this, &ViewerBackend::zoomChanged);
        connect(m_view, &QPdfView::zoomModeChanged, this, &ViewerBackend::zoomChanged);
        connect(m_view, &PageView::resized, this, &ViewerBackend::zoomChanged);
        connect(m_view, &PageView::wheelZoomRequested, this, &ViewerBackend::wheelZoomRequested);
        connect(m_view, &PageView::selectionChanged, this, &ViewerBackend::selectionChanged);
        connect(m_view, &PageView::contextMenuRequested, this, &ViewerBackend::contextMenuRequested);
        connect(m_finder, &DocumentFinder::hitsChanged, m_view->viewport(), qOverload<>(&QWidget::update));
        m_view->setHighlights(m_finder, -1);
    }
    return m_view;
}

QString QtPdfBackend::load(const QString &path)
{
    view();
    m_finder->setFile(path);
    const QPdfDocument::Error error = m_document->load(path);
    if (error == QPdfDocument::Error::None)
        return QString();
    m_document->close();
    return ProbeAnswer::reasonText(ProbeAnswer::reasonOf(error));
}

void QtPdfBackend::close()
{
    m_document->close();
}

int QtPdfBackend::pageCount() const
{
    return m_document->status() == QPdfDocument::Status::Ready ? m_document->pageCount() : 0;
}

int QtPdfBackend::currentPage() const
{
    return m_view ? m_view->pageNavigator()->currentPage() : 0;
}

void QtPdfBackend::showPage(int page)
{
    QPdfPageNavigator *navigator = m_view->pageNavigator();
    // The view scrolls only when the navigator's page changes: to show the
    // top of the current page again, step off it first.
    if (navigator->currentPage() == page) {
        if (pageCount() < 2) {
            m_view->verticalScrollBar()->setValue(0);
            return;
        }
        navigator->jump(page == 0 ? 1 : 0, QPointF(), m_view->zoomFactor());
    }
    navigator->jump(page, QPointF(), m_view->zoomFactor());
}

ViewerBackend::ZoomMode QtPdfBackend::zoomMode() const
{
    switch (m_view ? m_view->zoomMode() : QPdfView::ZoomMode::FitToWidth) {
    case QPdfView::ZoomMode::FitToWidth:
        return ZoomMode::FitWidth;
    case QPdfView::ZoomMode::FitInView:
        return ZoomMode::FitPage;
    case QPdfView::ZoomMode::Custom:
        break;
    }
    return ZoomMode::Custom;
}

void QtPdfBackend::setZoomMode(ZoomMode mode)
{
    switch (mode) {
    case ZoomMode::FitWidth:
        m_view->setZoomMode(QPdfView::ZoomMode::FitToWidth);
        break;
    case ZoomMode::FitPage:
        m_view->setZoomMode(QPdfView::ZoomMode::FitInView);
        break;
    case ZoomMode::Custom:
        m_view->setZoomMode(QPdfView::ZoomMode::Custom);
        break;
    }
}

qreal QtPdfBackend::zoomFactor() const
{
    if (!m_view || m_view->zoomMode() == QPdfView::ZoomMode::Custom || pageCount() == 0)
        return m_view ? m_view->zoomFactor() : 1.0;
    // The view keeps its factor to itself in the fit modes: work it out as
    // the view does, from the current page and the room the margins leave.
    const QMargins margins = m_view->documentMargins();
    const QSizeF room(m_view->viewport()->width() - margins.left() - margins.right(),
                      m_view->viewport()->height() - m_view->pageSpacing());
    const QSizeF page = m_document->pagePointSize(currentPage())
                        * (QGuiApplication::primaryScreen()->logicalDotsPerInch() / 72.0);
    if (page.isEmpty())
        return m_view->zoomFactor();
    const qreal toWidth = room.width() / page.width();
    if (m_view->zoomMode() == QPdfView::ZoomMode::FitToWidth)
        return toWidth;
    return qMin(toWidth, room.height() / page.height());
}

void QtPdfBackend::setZoomFactor(qreal factor)
{
    zoomAround(factor, QRectF(m_view->viewport()->rect()).center());
}

void QtPdfBackend::zoomAround(qreal factor, QPointF anchor)
{
    // From a fit mode, the factor in effect is the one to scale from.
    const qreal before = zoomFactor();
    if (m_view->zoomMode() != QPdfView::ZoomMode::Custom) {
        m_view->setZoomMode(QPdfView::ZoomMode::Custom);
        m_view->setZoomFactor(before);
    }
    m_view->zoomAround(factor, anchor);
}

QSizeF QtPdfBackend::pagePointSize(int page) const
{
    return m_document->pagePointSize(page);
}

QImage QtPdfBackend::renderPage(int page, QSize size)
{
    return m_document->render(page, size);
}

void QtPdfBackend::showHit(qsizetype index)
{
    m_view->setHighlights(m_finder, index);
    m_view->scrollToHit(index);
}

QString QtPdfBackend::selectedText() const
{
    return m_view ? m_view->selectedText() : QString();
}

void QtPdfBackend::selectPage(int page)
{
    m_view->selectPage(page);
}

QAbstractItemModel *QtPdfBackend::outline()
{
    return m_outline;
}

int QtPdfBackend::outlinePage(const QModelIndex &entry) const
{
    return entry.data(int(QPdfBookmarkModel::Role::Page)).toInt();
}

void QtPdfBackend::renderThumbnail(int page, QSize size)
{
    if (m_thumbnails && page >= 0 && page < pageCount() && !size.isEmpty())
        m_thumbnails->requestPage(page, size);
}
