/*
 * Opens documents with Qt PDF or with poppler and serves the viewer's requests from one PageView,
 * made when first needed. load() and loadWithSecondEngine() start an opening; its result comes to
 * opened() or secondEngineOpened(), which on success go through showDocument(), and both report
 * through loaded(), with an empty text for success. showDocument() is where the document, its
 * source and their readers are exchanged, in an order that keeps the old ones alive until their
 * readers have let go. Getters that find no view answer with defaults, while setters create it.
 */
#include "viewer/PdfBackend.h"

#include "viewer/DocumentFinder.h"
#include "viewer/DocumentOutline.h"
#include "viewer/DocumentTextCopy.h"
#include "viewer/PageView.h"
#include "viewer/PopplerPageSource.h"
#include "viewer/QtPdfPageSource.h"
#include "pdfprotocol/ProbeAnswer.h"

#include <QBuffer>
#include <QClipboard>
#include <QGuiApplication>
#include <QPdfDocument>

// The four helpers are children of this object, so they are still there when the destructor's body
// calls showDocument().
PdfBackend::PdfBackend()
    : m_loader(new DocumentLoader(this)),
      m_finder(new DocumentFinder(this)),
      m_textCopy(new DocumentTextCopy(this)),
      m_outline(new DocumentOutline(this))
{
    connect(m_loader, &DocumentLoader::opened, this, &PdfBackend::opened);
    // A copy that brings no text leaves the clipboard as it was.
    connect(m_textCopy, &DocumentTextCopy::finished, this, [](const QString &text) {
        if (!text.isEmpty())
            QGuiApplication::clipboard()->setText(text);
    });
}

PdfBackend::~PdfBackend()
{
    // Those that use the document go before it; a view never taken into a widget is still ours.
    showDocument(nullptr, nullptr, {});
    // The pointer is already null when a parent widget has deleted the view.
    if (m_view && !m_view->parent())
        delete m_view;
}

QImage PdfBackend::renderDocument(const QByteArray &pdf, QSize size)
{
    // The document reads from the buffer and the buffer from these bytes. Locals are destroyed in
    // reverse order, so each outlives its reader.
    QByteArray data = pdf;
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    QPdfDocument document;
    document.load(&buffer);
    if (document.status() != QPdfDocument::Status::Ready || document.pageCount() < 1)
        return QImage();
    return document.render(0, size);
}

QWidget *PdfBackend::view()
{
    return pageView();
}

PageView *PdfBackend::pageView()
{
    // The guarded pointer turns null when the view is deleted elsewhere, and the next call then
    // makes and connects a new one.
    if (!m_view) {
        m_view = new PageView(nullptr);
        connect(m_view, &PageView::currentPageChanged, this, &ViewerBackend::currentPageChanged);
        connect(m_view, &PageView::zoomChanged, this, &ViewerBackend::zoomChanged);
        connect(m_view, &PageView::wheelZoomRequested, this, &ViewerBackend::wheelZoomRequested);
        connect(m_view, &PageView::selectionChanged, this, &ViewerBackend::selectionChanged);
        connect(m_view, &PageView::contextMenuRequested, this, &ViewerBackend::contextMenuRequested);
        // Thumbnails asked for before a turn would come upright.
        connect(m_view, &PageView::rotationChanged, this, [this] {
            renewThumbnails();
            emit rotationChanged();
        });
        // The view paints the finder's hits, so it must be repainted when they change; the
        // overload chosen is the update() without arguments.
        connect(m_finder, &DocumentFinder::hitsChanged, m_view->viewport(), qOverload<>(&QWidget::update));
        m_view->setHighlights(m_finder, -1);
    }
    return m_view;
}

void PdfBackend::load(const QString &path)
{
    // Only the latest opening may answer: this drops a pending one by poppler, as
    // loadWithSecondEngine() cancels the loader. The path is stored before the start because
    // opened() reads it.
    m_opening.reset();
    m_openingFile = path;
    m_loader->open(path);
}

void PdfBackend::loadWithSecondEngine(const QString &path)
{
    m_loader->cancel();
    m_openingFile = path;
    m_opening = std::make_unique<PopplerPageSource>(path);
    // Connected before open(), so that an early answer is not lost.
    connect(m_opening.get(), &PopplerPageSource::opened, this, &PdfBackend::secondEngineOpened);
    m_opening->open();
}

bool PdfBackend::showsWithSecondEngine() const
{
    // A document of poppler's has a source but no QPdfDocument, and that tells the two engines
    // apart.
    return m_source && !m_document;
}

void PdfBackend::opened(const DocumentLoader::Opened &result)
{
    // After a refusal the document shown before stays on show; only the reason is passed on.
    if (!result.document) {
        emit loaded(ProbeAnswer::reasonText(result.refusal));
        return;
    }
    // Find reads the pages' texts from the file, in helper processes.
    m_finder->setFile(m_openingFile);
    m_shownFile = m_openingFile;
    showDocument(result.document, std::make_unique<QtPdfPageSource>(result.document), result.pagePoints);
    emit loaded(QString());
}

void PdfBackend::secondEngineOpened(const QString &reason)
{
    // Deleted later: this runs inside its signal.
    PopplerPageSource *source = m_opening.release();
    // The source is no longer owned by m_opening: a failed one is deleted later, a good one passes
    // to m_source through showDocument(). The raw pointer stays valid for the calls below.
    source->disconnect(this);
    if (!reason.isEmpty()) {
        source->deleteLater();
        emit loaded(reason);
        return;
    }
    // Find reads the texts that the source reads.
    m_finder->setFile(QString());
    m_shownFile = source->path();
    showDocument(nullptr, std::unique_ptr<PageSource>(source), source->pagePoints());
    // The helper reads the outline once the document is shown.
    connect(source, &PopplerPageSource::outlineArrived, this, [this, source] {
        // The entries come after showDocument(), which has set the outline to no document. The
        // captured pointer cannot dangle here, since the connection ends with the source.
        m_outline->setEntries(source->outline());
        if (source->opensWithOutline() && !source->outline().isEmpty())
            emit outlineWanted();
    });
    emit loaded(QString());
}

// Everything that reads the document is handed the new one (or none)
// before the old one goes: the renderers' threads may be reading it.
void PdfBackend::showDocument(QPdfDocument *document, std::unique_ptr<PageSource> source, const QList<QSizeF> &pagePoints)
{
    m_textCopy->cancel();
    // The old pair lives in these locals until the function returns. The source is declared second
    // and so destroyed first, before the document it may read.
    std::unique_ptr<QPdfDocument> oldDocument = std::move(m_document);
    std::unique_ptr<PageSource> oldSource = std::move(m_source);
    m_document.reset(document);
    m_source = std::move(source);
    // Renderers made by the old source go while that source and its document still exist.
    m_thumbnails.reset();
    m_largePages.reset();
    // With neither a source nor a view there is nothing to clear, so closing or destroying the
    // backend creates no view.
    if (m_source || m_view)
        pageView()->setSource(m_source.get(), pagePoints);
    m_finder->setSource(m_source.get(), int(pagePoints.size()));
    m_outline->setDocument(document);
    renewThumbnails();
}

void PdfBackend::renewThumbnails()
{
    // Waits for the thumbnail being rendered, if any: one small picture.
    m_thumbnails.reset();
    // The renderer for large pages goes too, with what was asked of it at the old turn;
    // renderLargePage() makes another on demand.
    m_largePages.reset();
    if (!m_source)
        return;
    m_thumbnails = m_source->createRenderer();
    // A source may give no renderer; renderThumbnail() then does nothing.
    if (m_thumbnails)
        connect(m_thumbnails.get(), &PageRenderer::pageRendered, this,
                [this](int page, QSize, const QImage &image) { emit thumbnailRendered(page, image); });
}

void PdfBackend::close()
{
    m_loader->cancel();
    m_opening.reset();
    showDocument(nullptr, nullptr, {});
}

int PdfBackend::pageCount() const
{
    return m_view && m_source ? m_view->pageCount() : 0;
}

int PdfBackend::currentPage() const
{
    // The view says -1 without a document, which becomes 0 here.
    return m_view ? qMax(0, m_view->currentPage()) : 0;
}

void PdfBackend::showPage(int page)
{
    pageView()->showPage(page);
}

ViewerBackend::ZoomMode PdfBackend::zoomMode() const
{
    return m_view ? m_view->zoomMode() : ZoomMode::FitWidth;
}

void PdfBackend::setZoomMode(ZoomMode mode)
{
    pageView()->setZoomMode(mode);
}

qreal PdfBackend::zoomFactor() const
{
    return m_view ? m_view->zoomFactor() : 1.0;
}

void PdfBackend::setZoomFactor(qreal factor)
{
    // The centre is taken in floating point: a viewport 801 pixels wide gives 400.5, where whole
    // pixels would give 400.
    zoomAround(factor, QRectF(pageView()->viewport()->rect()).center());
}

void PdfBackend::zoomAround(qreal factor, QPointF anchor)
{
    pageView()->zoomAround(factor, anchor);
}

ViewerBackend::PageLayout PdfBackend::pageLayout() const
{
    return m_view ? m_view->pageLayout() : PageLayout::Continuous;
}

void PdfBackend::setPageLayout(PageLayout layout)
{
    pageView()->setPageLayout(layout);
}

void PdfBackend::setNightMode(bool on)
{
    pageView()->setNightMode(on);
}

int PdfBackend::rotation() const
{
    return m_view ? m_view->rotation() : 0;
}

void PdfBackend::setRotation(int quarterTurns)
{
    pageView()->setRotation(quarterTurns);
}

QSizeF PdfBackend::pagePointSize(int page) const
{
    return m_view ? m_view->pagePointSize(page) : QSizeF();
}

void PdfBackend::showHit(qsizetype index)
{
    pageView()->setHighlights(m_finder, index);
    pageView()->scrollToHit(index);
}

QString PdfBackend::selectedText() const
{
    return m_view ? m_view->selectedText() : QString();
}

bool PdfBackend::hasSelection() const
{
    return m_view && m_view->hasSelection();
}

void PdfBackend::selectAll()
{
    pageView()->selectAll();
}

void PdfBackend::copySelection()
{
    if (!m_view || !m_source)
        return;
    // For a whole document selectedText() is empty, so the text is gathered from the file and
    // reaches the clipboard when finished() comes. The path is that of the document shown, as
    // another may be opening.
    if (m_view->isDocumentSelected())
        m_textCopy->start(m_shownFile);
    else if (const QString text = m_view->selectedText(); !text.isEmpty())
        QGuiApplication::clipboard()->setText(text);
}

QAbstractItemModel *PdfBackend::outline()
{
    return m_outline;
}

int PdfBackend::outlinePage(const QModelIndex &entry) const
{
    return DocumentOutline::page(entry);
}

void PdfBackend::renderThumbnail(int page, QSize size)
{
    // With 4 pages, 0 to 3 are accepted; other requests are dropped without a signal.
    if (!m_thumbnails || page < 0 || page >= pageCount() || size.isEmpty())
        return;
    m_thumbnails->requestPage(page, size, rotation());
}

void PdfBackend::renderLargePage(int page, QSize size)
{
    if (!m_source || page < 0 || page >= pageCount() || size.isEmpty())
        return;
    // Made at the first request and kept until the next turn or document, when renewThumbnails()
    // drops it.
    if (!m_largePages) {
        m_largePages = m_source->createRenderer();
        if (!m_largePages)
            return;
        connect(m_largePages.get(), &PageRenderer::pageRendered, this,
                [this](int page, QSize, const QImage &image) { emit pageRendered(page, image); });
    }
    m_largePages->requestPage(page, size, rotation());
}
