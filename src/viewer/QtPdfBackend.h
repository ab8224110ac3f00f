#pragma once

#include "viewer/ViewerBackend.h"

#include <QPointer>

#include <memory>

class QPdfBookmarkModel;
class QPdfDocument;
class QPdfPageRenderer;
class PageView;

// The viewer backend over Qt PDF: a QPdfDocument shown in a PageView (Qt
// PDF's view), all pages one below the other.
class QtPdfBackend : public ViewerBackend
{
    Q_OBJECT

public:
    QtPdfBackend();
    ~QtPdfBackend() override;

    QImage renderDocument(const QByteArray &pdf, QSize size) override;
    QWidget *view() override;
    QString load(const QString &path) override;
    void close() override;
    int pageCount() const override;
    int currentPage() const override;
    void showPage(int page) override;
    ZoomMode zoomMode() const override;
    void setZoomMode(ZoomMode mode) override;
    qreal zoomFactor() const override;
    void setZoomFactor(qreal factor) override;
    void zoomAround(qreal factor, QPointF anchor) override;
    QSizeF pagePointSize(int page) const override;
    QImage renderPage(int page, QSize size) override;
    DocumentFinder *finder() override { return m_finder; }
    void showHit(qsizetype index) override;
    QString selectedText() const override;
    void selectPage(int page) override;
    QAbstractItemModel *outline() override;
    int outlinePage(const QModelIndex &entry) const override;
    void renderThumbnail(int page, QSize size) override;

private:
    void renewThumbnails();

    QPdfDocument *m_document;
    DocumentFinder *m_finder;
    QPdfBookmarkModel *m_outline;
    // Renders the thumbnails in a thread of its own; one for each document opened.
    std::unique_ptr<QPdfPageRenderer> m_thumbnails;
    QPointer<PageView> m_view;
};
