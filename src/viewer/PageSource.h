#pragma once

#include <QImage>
#include <QList>
#include <QObject>
#include <QPointF>
#include <QPolygonF>
#include <QRectF>
#include <QSize>
#include <QSizeF>
#include <QString>

#include <memory>

// A part of a page's text: [start, end) in the page's text, the text, and
// where it stands on the page (in points), a box for a run of it.
struct PageTextRange
{
    int start = 0;
    int end = 0;
    QString text;
    QList<QPolygonF> bounds;

    QRectF boundingRectangle() const;
};

// Renders pages of one document away from the GUI thread, each answer
// going to the renderer that asked.
class PageRenderer : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;
    // `quarterTurns` clockwise; pageRendered follows, with a null image for
    // a page that cannot be drawn.
    virtual void requestPage(int page, QSize size, int quarterTurns) = 0;

signals:
    void pageRendered(int page, QSize size, const QImage &image, int quarterTurns);
};

// One open document as the page view reads it, whichever engine reads it:
// its pictures and the text of its pages, with where each part stands.
// Pages count from 0, points from the top left corner of a page as shown.
class PageSource : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;
    virtual std::unique_ptr<PageRenderer> createRenderer() = 0;
    // Whether a page's text is known yet; a source that reads texts in the
    // background says textsArrived() as more become known.
    virtual bool hasText(int page) const = 0;
    virtual QString pageText(int page) = 0;
    // The text between two points of a page, the character under the first
    // one included.
    virtual PageTextRange selection(int page, QPointF from, QPointF to) = 0;
    virtual PageTextRange textAt(int page, int start, int length) = 0;
    // The boxes of the whole text of a page.
    virtual QList<QPolygonF> textBounds(int page) = 0;

signals:
    void textsArrived();
};
