#pragma once

#include <QList>
#include <QSet>
#include <QSize>
#include <QTabWidget>

class QListWidget;
class QTimer;
class QTreeView;
class ViewerBackend;

// The viewer's side pane: the pages as thumbnails («Миниатюры страниц»),
// for a document that has one, its outline («Оглавление»), and while the
// document is searched, the hits with their lines and pages («Найдено»). A
// click on a thumbnail or an entry asks for that page, on a hit for that hit. Thumbnails are rendered in the background, turned
// and at night inverted as the pages are, and only those that come into sight.
class SidePane : public QTabWidget
{
    Q_OBJECT

public:
    static const QString ThumbnailsName;
    static const QString OutlineName;
    static const QString HitsName;

    SidePane(ViewerBackend &backend, QWidget *parent);

    // The backend opened a document: a placeholder for each of its pages.
    void showDocument();
    // No document is shown.
    void clear();
    // Marks the page shown in the view (from 0), and in the outline the
    // section it belongs to: the last entry that leads to it or before it.
    void showCurrentPage(int page);
    // Brings the outline tab to the front, when the document has an outline.
    void showOutline();
    // Thumbnails inverted, as the pages are at night.
    void setNightMode(bool on);
    bool nightMode() const { return m_nightMode; }

    QListWidget *thumbnails() const { return m_thumbnails; }
    QTreeView *outlineView() const { return m_outline; }
    bool hasOutline() const;
    QTreeView *hitsView() const { return m_hits; }
    // The tab of hits is there while a search is: shown or hidden.
    void showHits(bool shown);
    // Marks the hit shown in the view (an index into the finder's hits), or none.
    void showCurrentHit(qsizetype index);
    // Whether the page's thumbnail has been asked of the renderer, and whether it has come.
    bool isThumbnailRequested(int page) const { return m_requested.contains(page); }
    bool isThumbnailRendered(int page) const { return m_rendered.contains(page); }

signals:
    void pageRequested(int page);
    void hitRequested(qsizetype index);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void requestThumbnailsInSight();
    void thumbnailRendered(int page, const QImage &image);
    void updateOutlineTab();
    void followOutline(int page);

    ViewerBackend &m_backend;
    QListWidget *m_thumbnails;
    QTreeView *m_outline;
    QTreeView *m_hits;
    // Gathers the scrolls and resizes of one moment into one look at what is in sight.
    QTimer *m_sightCheck;
    // Each page's thumbnail size, in its own shape: asked for while the
    // renderer's thread holds the engine, the page's size would wait for it.
    QList<QSize> m_shapes;
    QSet<int> m_requested;
    QSet<int> m_rendered;
    bool m_nightMode = false;
};
