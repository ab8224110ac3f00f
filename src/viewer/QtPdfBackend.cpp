/*
 * Shows a document through Qt PDF, tying together a loader, a page view, a finder, an outline
 * model and two page renderers. load() leads to opened(), which passes the new document to
 * showDocument(), the one place where m_document changes. The view is made on first need by
 * pageView(): setters create it, while getters fall back to defaults without it. Thumbnails and
 * large pages are rendered apart from the view and come back as signals.
 */
#include "viewer/QtPdfBackend.h"

#include "viewer/DocumentFinder.h"
#include "viewer/DocumentTextCopy.h"
#include "viewer/PageView.h"
#include "pdfprotocol/ProbeReason.h"

#include <QBuffer>
#include <QClipboard>
#include <QGuiApplication>
#include <QPdfBookmarkModel>
#include <QPdfDocument>
#include <QPdfPageRenderer>

QtPdfBackend::QtPdfBackend()
    : m_loader(new DocumentLoader(this)),
      m_finder(new DocumentFinder(this)),
      m_textCopy(new DocumentTextCopy(this)),
      m_outline(new QPdfBookmarkModel(this))
{
    connect(m_loader, &DocumentLoader::opened, this, &QtPdfBackend::opened);
    // Copying a whole document finishes later, and its text arrives here. An empty result leaves
    // the clipboard as it was.
    connect(m_textCopy, &DocumentTextCopy::finished, this, [](const QString &text) {
        if (!text.isEmpty())
            QGuiApplication::clipboard()->setText(text);
    });
}

QtPdfBackend::~QtPdfBackend()
{
    // Those that use the document go before it; a view never taken into a widget is still ours.
    showDocument(nullptr, {});
    if (m_view && !m_view->parent())
        delete m_view;
}

// Draws the first page of a PDF held in memory, apart from the document on show; a null image
// means it could not be loaded or has no pages.
QImage QtPdfBackend::renderDocument(const QByteArray &pdf, QSize size)
{
    QByteArray data = pdf;
    // Declared before the document, so that it is destroyed after it: the document reads from this
    // buffer.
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
    return pageView();
}

// Every access that may need to create the view goes through here, so its signals are connected
// exactly once.
PageView *QtPdfBackend::pageView()
{
    if (!m_view) {
        m_view = new PageView(nullptr);
        connect(m_view, &PageView::currentPageChanged, this, &ViewerBackend::currentPageChanged);
        connect(m_view, &PageView::zoomChanged, this, &ViewerBackend::zoomChanged);
        connect(m_view, &PageView::wheelZoomRequested, this, &ViewerBackend::wheelZoomRequested);
        connect(m_view, &PageView::selectionChanged, this, &ViewerBackend::selectionChanged);
        connect(m_view, &PageView::contextMenuRequested, this, &ViewerBackend::contextMenuRequested);
        // Thumbnails asked for before a turn would come upright.
        connect(m_view, &PageView::rotationChanged, this, [this] {
            // The renderers are replaced before the signal, so thumbnails that listeners ask for
            // in reply go to the new one and get the new rotation.
            renewThumbnails();
            emit rotationChanged();
        });
        connect(m_finder, &DocumentFinder::hitsChanged, m_view->viewport(), qOverload<>(&QWidget::update));
        m_view->setHighlights(m_finder, -1);
    }
    return m_view;
}

// The path is kept because opened() needs it for the finder once loading has succeeded.
void QtPdfBackend::load(const QString &path)
{
    m_openingFile = path;
    m_loader->open(path);
}

void QtPdfBackend::opened(const DocumentLoader::Opened &result)
{
    // A failed load returns before showDocument(), so the document shown so far stays.
    if (!result.document) {
        emit loaded(ProbeAnswer::reasonText(ProbeAnswer::reasonOf(result.error)));
        return;
    }
    // Find reads the pages' texts from the file, in helper processes.
    m_finder->setFile(m_openingFile);
    showDocument(result.document, result.pagePoints);
    emit loaded(QString());
}

// Everything that reads the document is handed the new one (or none)
// before the old one goes: the renderers' threads may be reading it.
void QtPdfBackend::showDocument(QPdfDocument *document, const QList<QSizeF> &pagePoints)
{
    m_textCopy->cancel();
    // The old document lives in this local until the function returns, by which time the view,
    // finder, outline and renderers have let go of it. m_document takes ownership of the new one.
    std::unique_ptr<QPdfDocument> old = std::move(m_document);
    m_document.reset(document);
    m_thumbnails.reset();
    // With nothing to show and no view yet, none is created just to be emptied.
    if (document || m_view)
        pageView()->setDocument(document, pagePoints);
    m_finder->setDocument(document);
    m_outline->setDocument(document);
    // Also drops the large-page renderer, which still reads the old document up to this point.
    renewThumbnails();
}

void QtPdfBackend::renewThumbnails()
{
    // Waits for the thumbnail being rendered, if any: one small picture.
    m_thumbnails.reset();
    // Not rebuilt here: renderLargePage() makes a new one when it is first needed.
    m_largePages.reset();
    if (!m_document)
        return;
    m_thumbnails = std::make_unique<QPdfPageRenderer>();
    m_thumbnails->setRenderMode(QPdfPageRenderer::RenderMode::MultiThreaded);
    m_thumbnails->setDocument(m_document.get());
    connect(m_thumbnails.get(), &QPdfPageRenderer::pageRendered, this,
            [this](int page, QSize, const QImage &image) { emit thumbnailRendered(page, image); });
}

void QtPdfBackend::close()
{
    // Cancelled first, so that a file still being opened does not appear after the closing.
    m_loader->cancel();
    showDocument(nullptr, {});
}

int QtPdfBackend::pageCount() const
{
    return m_view && m_document ? m_view->pageCount() : 0;
}

int QtPdfBackend::currentPage() const
{
    // The view's page may be negative; callers get 0 instead.
    return m_view ? qMax(0, m_view->currentPage()) : 0;
}

void QtPdfBackend::showPage(int page)
{
    pageView()->showPage(page);
}

ViewerBackend::ZoomMode QtPdfBackend::zoomMode() const
{
    return m_view ? m_view->zoomMode() : ZoomMode::FitWidth;
}

void QtPdfBackend::setZoomMode(ZoomMode mode)
{
    pageView()->setZoomMode(mode);
}

qreal QtPdfBackend::zoomFactor() const
{
    return m_view ? m_view->zoomFactor() : 1.0;
}

void QtPdfBackend::setZoomFactor(qreal factor)
{
    // Zooming by a plain factor keeps the middle of the visible area in place.
    zoomAround(factor, QRectF(pageView()->viewport()->rect()).center());
}

void QtPdfBackend::zoomAround(qreal factor, QPointF anchor)
{
    pageView()->zoomAround(factor, anchor);
}

ViewerBackend::PageLayout QtPdfBackend::pageLayout() const
{
    return m_view ? m_view->pageLayout() : PageLayout::Continuous;
}

void QtPdfBackend::setPageLayout(PageLayout layout)
{
    pageView()->setPageLayout(layout);
}

void QtPdfBackend::setNightMode(bool on)
{
    pageView()->setNightMode(on);
}

int QtPdfBackend::rotation() const
{
    return m_view ? m_view->rotation() : 0;
}

void QtPdfBackend::setRotation(int quarterTurns)
{
    pageView()->setRotation(quarterTurns);
}

QSizeF QtPdfBackend::pagePointSize(int page) const
{
    return m_view ? m_view->pagePointSize(page) : QSizeF();
}

// Renders at once in the calling thread, and upright: unlike thumbnails and large pages, it does
// not apply the rotation.
QImage QtPdfBackend::renderPage(int page, QSize size)
{
    return m_document ? m_document->render(page, size) : QImage();
}

void QtPdfBackend::showHit(qsizetype index)
{
    pageView()->setHighlights(m_finder, index);
    pageView()->scrollToHit(index);
}

QString QtPdfBackend::selectedText() const
{
    return m_view ? m_view->selectedText() : QString();
}

bool QtPdfBackend::hasSelection() const
{
    return m_view && m_view->hasSelection();
}

void QtPdfBackend::selectAll()
{
    pageView()->selectAll();
}

void QtPdfBackend::copySelection()
{
    if (!m_view || !m_document)
        return;
    // The text of a whole document is gathered from the file by m_textCopy and reaches the
    // clipboard later; a smaller selection is copied at once.
    if (m_view->isDocumentSelected())
        m_textCopy->start(m_finder->file());
    else if (const QString text = m_view->selectedText(); !text.isEmpty())
        QGuiApplication::clipboard()->setText(text);
}

QAbstractItemModel *QtPdfBackend::outline()
{
    return m_outline;
}

int QtPdfBackend::outlinePage(const QModelIndex &entry) const
{
    // An invalid index has no data, so it yields page 0.
    return entry.data(int(QPdfBookmarkModel::Role::Page)).toInt();
}

void QtPdfBackend::renderThumbnail(int page, QSize size)
{
    // A request that cannot be met is dropped without a signal, so callers should not count on an
    // answer.
    if (!m_thumbnails || page < 0 || page >= pageCount() || size.isEmpty())
        return;
    m_thumbnails->requestPage(page, size, PageView::renderOptions(rotation()));
}

void QtPdfBackend::renderLargePage(int page, QSize size)
{
    if (!m_document || page < 0 || page >= pageCount() || size.isEmpty())
        return;
    // A renderer of its own lets the results be told apart: these come out as pageRendered, the
    // small ones as thumbnailRendered. It lasts until a turn or a change of document.
    if (!m_largePages) {
        m_largePages = std::make_unique<QPdfPageRenderer>();
        m_largePages->setRenderMode(QPdfPageRenderer::RenderMode::MultiThreaded);
        m_largePages->setDocument(m_document.get());
        connect(m_largePages.get(), &QPdfPageRenderer::pageRendered, this,
                [this](int page, QSize, const QImage &image) { emit pageRendered(page, image); });
    }
    m_largePages->requestPage(page, size, PageView::renderOptions(rotation()));
}
