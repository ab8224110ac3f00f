#pragma once

#include "viewer/DocumentLoader.h"
#include "viewer/ViewerBackend.h"

#include <QPointer>

#include <memory>

class DocumentOutline;
class QPdfDocument;
class DocumentTextCopy;
class PageRenderer;
class PageSource;
class PageView;
class PopplerPageSource;

// The viewer backend: a document opened by Qt PDF in the background, or
// one that Qt PDF refused opened by poppler in the PDF helper, shown in
// one PageView through its page source.
class PdfBackend : public ViewerBackend
{
    Q_OBJECT

public:
    PdfBackend();
    ~PdfBackend() override;

    QImage renderDocument(const QByteArray &pdf, QSize size) override;
    QWidget *view() override;
    void load(const QString &path) override;
    void loadWithSecondEngine(const QString &path) override;
    bool showsWithSecondEngine() const override;
    void close() override;
    int pageCount() const override;
    int currentPage() const override;
    void showPage(int page) override;
    ZoomMode zoomMode() const override;
    void setZoomMode(ZoomMode mode) override;
    qreal zoomFactor() const override;
    void setZoomFactor(qreal factor) override;
    void zoomAround(qreal factor, QPointF anchor) override;
    PageLayout pageLayout() const override;
    void setPageLayout(PageLayout layout) override;
    void setNightMode(bool on) override;
    int rotation() const override;
    void setRotation(int quarterTurns) override;
    QSizeF pagePointSize(int page) const override;
    DocumentFinder *finder() override { return m_finder; }
    void showHit(qsizetype index) override;
    QString selectedText() const override;
    bool hasSelection() const override;
    void selectAll() override;
    void copySelection() override;
    DocumentTextCopy &textCopy() { return *m_textCopy; }
    QAbstractItemModel *outline() override;
    int outlinePage(const QModelIndex &entry) const override;
    void renderThumbnail(int page, QSize size) override;
    void renderLargePage(int page, QSize size) override;

private:
    void opened(const DocumentLoader::Opened &result);
    void secondEngineOpened(const QString &reason);
    // Shows a document (or none): Qt PDF's, with its source, or poppler's source alone.
    void showDocument(QPdfDocument *document, std::unique_ptr<PageSource> source, const QList<QSizeF> &pagePoints);
    void renewThumbnails();
    PageView *pageView();

    DocumentLoader *m_loader;
    QString m_openingFile; // the file being opened
    QString m_shownFile;
    // Opening with poppler, until it has answered.
    std::unique_ptr<PopplerPageSource> m_opening;
    // The document shown, or none: Qt PDF's document (none for poppler's)
    // and the source the view reads.
    std::unique_ptr<QPdfDocument> m_document;
    std::unique_ptr<PageSource> m_source;
    DocumentFinder *m_finder;
    DocumentTextCopy *m_textCopy;
    DocumentOutline *m_outline;
    // Thumbnails, and pages rendered large (made when first asked for).
    std::unique_ptr<PageRenderer> m_thumbnails;
    std::unique_ptr<PageRenderer> m_largePages;
    QPointer<PageView> m_view;
};
