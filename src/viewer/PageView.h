#pragma once

#include "viewer/PageSource.h"
#include "viewer/ViewerBackend.h"

#include <QAbstractScrollArea>
#include <QElapsedTimer>
#include <QHash>
#include <QImage>
#include <QPointer>
#include <QTransform>

#include <memory>
#include <optional>

class DocumentFinder;
class PageRenderer;
class PageSource;

// The page view of a reader: every page of a document one below the other,
// centred, turned by quarter turns, zoomed to the width, to a whole page or
// by a factor. It lays the pages out itself and has them rendered in a
// thread of its own, keeping the pictures near the pages in sight. Over the
// pages it paints the hits of a search, the current one apart, and the text
// that a drag selects; Ctrl and the wheel zoom around the pointer.
class PageView : public QAbstractScrollArea
{
    Q_OBJECT

public:
    using ZoomMode = ViewerBackend::ZoomMode;
    using PageLayout = ViewerBackend::PageLayout;

    // Room around the pages and between them, in pixels, whatever the zoom.
    static constexpr int Margin = 8;
    // Written on a page that the engine could not draw.
    static const QString UndrawablePageText;

    explicit PageView(QWidget *parent = nullptr);

    // A rendered page, transparent where it is blank, laid on white paper.
    static QImage onWhitePaper(const QImage &page);
    ~PageView() override;

    // The document to show, with the size of each of its pages in points,
    // read beforehand (the engine takes a while for them on a long
    // document); none shows an empty view.
    void setSource(PageSource *source, const QList<QSizeF> &pagePoints);
    int pageCount() const { return int(m_pagePoints.size()); }
    QSizeF pagePointSize(int page) const { return m_pagePoints.value(page); }

    // The page most in sight (from 0); -1 without a document.
    int currentPage() const { return m_currentPage; }
    // Scrolls so that the top of the page is at the top of the view.
    void showPage(int page);

    ZoomMode zoomMode() const { return m_zoomMode; }
    void setZoomMode(ZoomMode mode);
    // The zoom in effect on the current page (1 = its printed size), in the fit modes too.
    qreal zoomFactor() const;
    // Sets a custom zoom so that the document point under `anchor` (in the
    // viewport) stays there.
    void zoomAround(qreal factor, QPointF anchor);

    // One page below the other, one page alone, or two side by side (a
    // book: the first alone on the right); the current page stays in sight.
    PageLayout pageLayout() const { return m_layout; }
    void setPageLayout(PageLayout layout);
    // Pages drawn inverted, light ink on dark.
    bool nightMode() const { return m_nightMode; }
    void setNightMode(bool on);

    // Quarter turns clockwise, 0 to 3, of every page; the current page stays in sight.
    int rotation() const { return m_rotation; }
    void setRotation(int quarterTurns);

    // The hits to paint; `current` (an index into them, or -1) stands out.
    void setHighlights(DocumentFinder *finder, qsizetype current);
    // Scrolls so that the finder's hit is in sight, a little below the top.
    void scrollToHit(qsizetype index);

    // Where a page lies in the whole document, in pixels: one below the
    // other, centred, in its turned shape.
    QRect pageGeometry(int page) const { return m_geometries.value(page); }
    // From a page's points to the viewport's pixels, with the page's turn.
    QTransform pageToViewport(int page) const;
    QRectF toViewport(int page, const QRectF &points) const;

    // The selected text on its page, empty when none or when the whole
    // document is selected: its lines each on a line of their own, a
    // paragraph after an empty one.
    QString selectedText() const;
    // Selects the whole document's text (Ctrl+A in the view).
    void selectAll();
    bool isDocumentSelected() const { return m_documentSelected; }
    bool hasSelection() const { return m_documentSelected || (m_selection && !m_selection->text.isEmpty()); }
    void clearSelection();
    // A page's text from `start`, `length` characters, with its lines and paragraphs.
    QString textWithLines(int page, int start, int length) const;

    // The text of a page as the engine reads it, places in it being the
    // engine's own; the last page asked for is kept.
    QString pageText(int page) const;
    // The page the selection lies on (-1 without one) and its place in
    // that page's text, [start, end).
    int selectionPage() const { return m_documentSelected ? m_currentPage : m_selection ? m_selectionPage
                                                                                        : -1; }
    std::pair<int, int> selectionRange() const;
    // Selects `length` characters of a page's text from `start`.
    void selectText(int page, int start, int length);
    // Where a reader's caret stands in the current page's text: the end of
    // a selection on that page, else where it was put, else its start.
    int caretPosition() const;
    void setCaretPosition(int position);
    // A character's box in the viewport; empty off the page's text.
    QRect characterBox(int page, int offset) const;
    // The character under a viewport point on the current page, or -1.
    int characterAt(QPointF viewportPoint) const;
    // Scrolls so that a part [start, end) of a page's text is in sight.
    void scrollToText(int page, int start, int end);
    // What a screen reader calls the view: «Страница 2 из 4, 104 %».
    QString accessibleTitle() const;

    // The page under a viewport point, or the one above the gap it is in,
    // and the point in that page's points.
    std::optional<std::pair<int, QPointF>> pageAt(QPointF viewportPoint) const;

    // Whether the page's picture at its present size and turn has come from
    // the renderer, or the renderer's word that it cannot draw the page.
    bool isPageRendered(int page) const;

signals:
    void currentPageChanged(int page);
    // The zoom in effect changed: by a command, a turn, or the view's size in a fit mode.
    void zoomChanged();
    void selectionChanged();
    void contextMenuRequested(QPoint globalPosition);
    // Ctrl and the wheel: `notches` up (positive) or down at `anchor`.
    void wheelZoomRequested(qreal notches, QPointF anchor);
    void rotationChanged();

protected:
    void wheelEvent(QWheelEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    bool event(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    // A page's picture as rendered: its size in device pixels and its turn.
    struct Picture
    {
        QImage image;
        QSize size;
        int rotation = 0;
    };

    QSizeF turnedPoints(int page) const;
    QSize pagePixelSize(int page) const;
    // The size to render a page at, in device pixels.
    QSize pictureSize(int page) const;
    void layOutPages();
    int columnCount() const;
    void updateScrollRange();
    QPoint scrollOffset() const;
    void updateCurrentPage();
    void requestPagesInSight();
    void pageRendered(int page, QSize size, const QImage &image, int rotation);
    void dropPicturesOutOfSight(int first, int last);
    std::pair<int, int> pagesInSight() const;
    void paintHits(QPainter &painter, int first, int last);
    void paintSelection(QPainter &painter, int first, int last);
    // The character of a page's text under a point of that page, or -1.
    int characterIndexAt(int page, QPointF point) const;
    // Selects the run of a page's text around a character that `inside` accepts.
    void selectAround(int page, int index, bool (*inside)(QChar));
    // Hands the selection to the X11 primary selection, where there is one.
    void offerPrimarySelection() const;
    void renewRenderer();
    // One page at a time: at the page's end (or top) a further step forwards
    // (or back) turns to the next (or previous) page.
    void turnPastEdge(bool forwards);
    // Scrolls an area of the viewport into sight, a little below the top, when it is not.
    void scrollIntoSight(const QRectF &area);
    // Tells screen readers what changed: the title, the page's text, the selection.
    void announceTitle();
    void announcePage();
    void announceSelection();

    QPointer<PageSource> m_source;
    QList<QSizeF> m_pagePoints;
    QList<QRect> m_geometries;
    QSize m_documentSize;
    int m_currentPage = -1;
    ZoomMode m_zoomMode = ZoomMode::FitWidth;
    qreal m_factor = 1.0;
    int m_rotation = 0;
    PageLayout m_layout = PageLayout::Continuous;
    bool m_nightMode = false;

    // One renderer for each document: Qt's keeps a request it could not
    // serve pending for ever, and would answer a later one with it.
    std::unique_ptr<PageRenderer> m_renderer;
    QHash<int, Picture> m_pictures;
    // The pictures asked for and not yet come: page, size and turn.
    QHash<int, Picture> m_requested;

    DocumentFinder *m_finder = nullptr;
    qsizetype m_current = -1;
    // The drag that selects: where it began, and what it holds.
    bool m_selecting = false;
    int m_selectionPage = -1;
    QPointF m_selectionStart;
    std::optional<PageTextRange> m_selection;
    bool m_documentSelected = false;
    // The text boxes of pages painted while the whole document is selected.
    QHash<int, QList<QRectF>> m_pageTextBoxes;
    // A press soon after a double click, near it, selects the line.
    QElapsedTimer m_doubleClicked;
    // The last turn past a page's edge, and how long after it the edge holds.
    QElapsedTimer m_turned;
    static constexpr qint64 TurnPauseMs = 300;
    QPointF m_doubleClickPoint;
    int m_caret = 0;
    // The text of the page last read for pageText().
    mutable int m_textPage = -1;
    mutable QString m_text;
};
