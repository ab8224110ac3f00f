/*
 * Serves page pictures and page text out of one QPdfDocument. Text queries go straight to the
 * document, and their answers are repacked as plain values; pictures go through a renderer made on
 * request, which answers later by signal. The document is held by a guarded pointer, not owned, so
 * once it is deleted the queries return empty values.
 */
#include "viewer/QtPdfPageSource.h"

#include <QPdfDocument>
#include <QPdfPageRenderer>
#include <QPdfSelection>

#include <algorithm>

namespace {

PageTextRange rangeOf(const QPdfSelection &selection)
{
    return PageTextRange{selection.startIndex(), selection.endIndex(), selection.text(), selection.bounds()};
}

// Qt's renderer in a thread of its own. One for each document and purpose:
// it keeps a request it could not serve pending for ever and answers a
// later request of the same page and size with it.
class QtPdfRenderer : public PageRenderer
{
public:
    explicit QtPdfRenderer(QPdfDocument *document)
    {
        m_renderer.setRenderMode(QPdfPageRenderer::RenderMode::MultiThreaded);
        m_renderer.setDocument(document);
        connect(&m_renderer, &QPdfPageRenderer::pageRendered, this,
                [this](int page, QSize size, const QImage &image, QPdfDocumentRenderOptions options) {
                    // The engine's rotation values count quarter turns from zero, so the cast
                    // undoes renderOptions(): a request with 3 is answered with 3.
                    emit pageRendered(page, size, image, int(options.rotation()));
                });
    }

    void requestPage(int page, QSize size, int quarterTurns) override
    {
        m_renderer.requestPage(page, size, QtPdfPageSource::renderOptions(quarterTurns));
    }

private:
    QPdfPageRenderer m_renderer;
};

} // namespace

QRectF PageTextRange::boundingRectangle() const
{
    // Starts null, and uniting with a null rectangle gives the other one, so the origin is not
    // drawn into the box. With no bounds the result stays null.
    QRectF box;
    for (const QPolygonF &piece : bounds)
        box |= piece.boundingRect();
    return box;
}

QtPdfPageSource::QtPdfPageSource(QPdfDocument *document, QObject *parent)
    : PageSource(parent), m_document(document) {}

QPdfDocumentRenderOptions QtPdfPageSource::renderOptions(int quarterTurns)
{
    QPdfDocumentRenderOptions options;
    // Only 1 to 3 turn the page. Any other number, such as 0, 4 or -1, renders it upright, so
    // callers reduce their count to 0 to 3 first.
    switch (quarterTurns) {
    case 1:
        options.setRotation(QPdfDocumentRenderOptions::Rotation::Clockwise90);
        break;
    case 2:
        options.setRotation(QPdfDocumentRenderOptions::Rotation::Clockwise180);
        break;
    case 3:
        options.setRotation(QPdfDocumentRenderOptions::Rotation::Clockwise270);
        break;
    default:
        break;
    }
    return options;
}

std::unique_ptr<PageRenderer> QtPdfPageSource::createRenderer()
{
    // Null once the document is gone, so the caller has to check the result before connecting to
    // it.
    return m_document ? std::make_unique<QtPdfRenderer>(m_document) : nullptr;
}

QString QtPdfPageSource::pageText(int page)
{
    return m_document ? m_document->getAllText(page).text() : QString();
}

PageTextRange QtPdfPageSource::selection(int page, QPointF from, QPointF to)
{
    return m_document ? rangeOf(m_document->getSelection(page, from, to)) : PageTextRange();
}

PageTextRange QtPdfPageSource::textAt(int page, int start, int length)
{
    return m_document ? rangeOf(m_document->getSelectionAtIndex(page, start, length)) : PageTextRange();
}

QList<QPolygonF> QtPdfPageSource::textBounds(int page)
{
    return m_document ? m_document->getAllText(page).bounds() : QList<QPolygonF>();
}
