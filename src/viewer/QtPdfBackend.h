#pragma once

#include "viewer/DocumentLoader.h"
#include "viewer/ViewerBackend.h"

#include <QPointer>

#include <memory>

class QPdfBookmarkModel;
class QPdfDocument;
class QPdfPageRenderer;
class DocumentTextCopy;
class PageView;

// The viewer backend over Qt PDF: a QPdfDocument, opened in the background,
// shown in a PageView, all pages one below the other.
class QtPdfBackend : public ViewerBackend
{
    Q_OBJECT

public:
    QtPdfBackend();
    ~QtPdfBackend() override;

    QImage renderDocument(const QByteArray &pdf, QSize size) override;
    QWidget *view() override;
    void load(const QString &path) override;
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
    QImage renderPage(int page, QSize size) override;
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
    void showDocument(QPdfDocument *document, const QList<QSizeF> &pagePoints);
    void renewThumbnails();
    PageView *pageView();

    DocumentLoader *m_loader;
    QString m_openingFile; // the file m_loader opens
    // The document shown, or none.
    std::unique_ptr<QPdfDocument> m_document;
    DocumentFinder *m_finder;
    DocumentTextCopy *m_textCopy;
    QPdfBookmarkModel *m_outline;
    // Renders the thumbnails in a thread of its own; one for each document
    // opened, as Qt's renderer keeps a request it could not serve pending
    // for ever and answers a later request of the same page and size with it.
    std::unique_ptr<QPdfPageRenderer> m_thumbnails;
    // The same, for pages rendered large (made when first asked for).
    std::unique_ptr<QPdfPageRenderer> m_largePages;
    QPointer<PageView> m_view;
};
