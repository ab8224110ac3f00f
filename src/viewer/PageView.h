#pragma once

#include <QPdfView>

// The page view: Qt PDF's view (which renders pages in the background)
// with a reader's mouse: Ctrl and the wheel zoom around the pointer.
class PageView : public QPdfView
{
    Q_OBJECT

public:
    explicit PageView(QWidget *parent = nullptr);

    // Sets a custom zoom so that the document point under `anchor` (in the
    // viewport) stays there.
    void zoomAround(qreal factor, QPointF anchor);

signals:
    // Ctrl and the wheel: `notches` up (positive) or down at `anchor`.
    void wheelZoomRequested(qreal notches, QPointF anchor);
    void resized();

protected:
    void wheelEvent(QWheelEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
};
