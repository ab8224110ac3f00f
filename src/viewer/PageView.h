#pragma once

#include <QPdfSelection>
#include <QPdfView>

#include <optional>

class DocumentFinder;

// The page view: Qt PDF's view (which renders pages in a thread of its own)
// with what a reader adds: Ctrl and the wheel zoom around the pointer, and
// the hits of a search are painted over the pages, the current one apart,
// and a drag selects text on a page.
class PageView : public QPdfView
{
    Q_OBJECT

public:
    explicit PageView(QWidget *parent = nullptr);

    // Sets a custom zoom so that the document point under `anchor` (in the
    // viewport) stays there.
    void zoomAround(qreal factor, QPointF anchor);

    // The hits to paint; `current` (an index into them, or -1) stands out.
    void setHighlights(DocumentFinder *finder, qsizetype current);
    // Scrolls so that the finder's hit is in sight, a little below the top.
    void scrollToHit(qsizetype index);

    // Where a page lies in the view's whole document, in pixels, as the view
    // lays the pages out: one below the other, centred, with its margins
    // and spacing.
    QRect pageGeometry(int page) const;
    QList<QRect> pageGeometries() const;
    // A rectangle in a page's points, in the viewport's pixels.
    QRectF toViewport(int page, const QRectF &points) const;

    // The selected text, empty when none.
    QString selectedText() const;
    // Selects the whole text of a page.
    void selectPage(int page);
    void clearSelection();

    // The page under a viewport point and the point in that page's points.
    std::optional<std::pair<int, QPointF>> pageAt(QPointF viewportPoint) const;

signals:
    void selectionChanged();
    void contextMenuRequested(QPoint globalPosition);
    // Ctrl and the wheel: `notches` up (positive) or down at `anchor`.
    void wheelZoomRequested(qreal notches, QPointF anchor);
    void resized();

protected:
    void wheelEvent(QWheelEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;

private:
    QSize pagePixelSize(int page) const;
    QRectF toViewport(const QRect &geometry, const QSizeF &pagePoints, const QRectF &points) const;
    void readPageSizes();
    void paintSelection(QPainter &painter, const QList<QRect> &pages) const;

    QList<QSizeF> m_pagePoints;
    DocumentFinder *m_finder = nullptr;
    qsizetype m_current = -1;
    // The drag that selects: where it began, and what it holds.
    bool m_selecting = false;
    int m_selectionPage = -1;
    QPointF m_selectionStart;
    std::optional<QPdfSelection> m_selection;
};
