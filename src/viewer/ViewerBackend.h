#pragma once

#include <QImage>
#include <QObject>
#include <QPoint>
#include <QPointF>
#include <QSizeF>
#include <QString>

class DocumentFinder;
class QAbstractItemModel;
class QModelIndex;
class QWidget;

// A PDF engine with its page view, behind the few calls that the viewer
// wrapper makes, so that the engine can be replaced without touching the
// wrapper. Pages count from 0.
class ViewerBackend : public QObject
{
    Q_OBJECT

public:
    enum class ZoomMode {
        FitWidth,
        FitPage,
        Custom
    };
    // How the pages are laid out: one below the other, one at a time, two
    // side by side, or two as a book opens (odd pages on the right).
    enum class PageLayout {
        Continuous,
        SinglePage,
        TwoPages,
        Book
    };

    ~ViewerBackend() override = default;

    // Renders the first page of a document held in memory at `size` pixels;
    // a null image when the engine cannot. The probe of a backend.
    virtual QImage renderDocument(const QByteArray &pdf, QSize size) = 0;

    // The widget that shows the pages; the backend keeps it alive until the
    // caller takes it into a widget of its own.
    virtual QWidget *view() = 0;

    // Starts opening a file for the view; loaded() follows, unless another
    // load or a close comes first. The document shown before stays meanwhile.
    virtual void load(const QString &path) = 0;
    // Starts opening a file with the second engine, for a file that the
    // first refused or that held it up; loaded() follows as for load().
    virtual void loadWithSecondEngine(const QString &path) = 0;
    // Whether the document shown was opened by the second engine.
    virtual bool showsWithSecondEngine() const = 0;
    // Shows no document, and drops an opening under way.
    virtual void close() = 0;

    virtual int pageCount() const = 0;
    virtual int currentPage() const = 0;
    // Scrolls the view to the top of the page, also when it is the current one.
    virtual void showPage(int page) = 0;

    virtual ZoomMode zoomMode() const = 0;
    virtual void setZoomMode(ZoomMode mode) = 0;
    // The zoom in effect (1 = the page at its printed size), in the fit modes too.
    virtual qreal zoomFactor() const = 0;
    // Sets a custom zoom, keeping the middle of the view where it is.
    virtual void setZoomFactor(qreal factor) = 0;
    // Sets a custom zoom, keeping the document point under `anchor` (in the
    // view's viewport) where it is.
    virtual void zoomAround(qreal factor, QPointF anchor) = 0;

    virtual PageLayout pageLayout() const = 0;
    virtual void setPageLayout(PageLayout layout) = 0;
    // The pages drawn inverted, for reading in the dark.
    virtual void setNightMode(bool on) = 0;

    // Quarter turns clockwise (0 to 3) of every page in the view; the
    // current page stays in sight.
    virtual int rotation() const = 0;
    virtual void setRotation(int quarterTurns) = 0;

    // The page's size as printed, not turned.
    virtual QSizeF pagePointSize(int page) const = 0;

    // Finding text in the open document; none when the engine cannot.
    virtual DocumentFinder *finder() = 0;
    // Marks one of the finder's hits as the current one and brings it into
    // sight; -1 marks none. Every hit is painted while the finder holds it.
    virtual void showHit(qsizetype index) = 0;

    // The text selected in the view with the mouse; empty when none, or
    // when the whole document is selected.
    virtual QString selectedText() const = 0;
    virtual bool hasSelection() const = 0;
    // Selects the whole document's text.
    virtual void selectAll() = 0;
    // Puts the selection on the clipboard: at once, or the whole document's
    // text once it has been read.
    virtual void copySelection() = 0;

    // The open document's outline: a tree of titles (Qt::DisplayRole), each
    // leading to the page that outlinePage() gives; none when the engine
    // reads no outlines. It empties itself when the document goes.
    virtual QAbstractItemModel *outline() = 0;
    virtual int outlinePage(const QModelIndex &entry) const = 0;
    // Renders a page at `size` pixels, turned as the view's pages are, away
    // from the GUI thread; thumbnailRendered follows, unless another document
    // is opened or the pages are turned first.
    virtual void renderThumbnail(int page, QSize size) = 0;
    // Renders a page at `size` pixels, turned as the view's pages are, away
    // from the GUI thread, for a view of its own (the presentation);
    // pageRendered follows unless another document is opened first.
    virtual void renderLargePage(int page, QSize size) = 0;

signals:
    // A file asked for by load() is open, or it cannot be: why, in Russian.
    void loaded(const QString &reason);
    void currentPageChanged(int page);
    void selectionChanged();
    // The user asked for the view's context menu at a point of the screen.
    void contextMenuRequested(QPoint globalPosition);
    // The zoom in effect changed: by a command, a turn, or the view's size in a fit mode.
    void zoomChanged();
    // The user asked to zoom with the mouse (Ctrl and the wheel) at `anchor`.
    void wheelZoomRequested(qreal notches, QPointF anchor);
    // The pages were turned.
    void rotationChanged();
    void thumbnailRendered(int page, const QImage &image);
    void pageRendered(int page, const QImage &image);
    // The outline has come after the document, which asks to be opened
    // with its outline in sight.
    void outlineWanted();
};
