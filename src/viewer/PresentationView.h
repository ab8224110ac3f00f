#pragma once

#include <QImage>
#include <QWidget>

class ViewerBackend;

// The presentation: one page to the whole screen, on black, drawn as large
// as it fits. Right, Down, PgDn, Space, Enter and a click go on; Left, Up,
// PgUp, Backspace and a right click go back; Home and End to the ends; Esc
// leaves, the viewer then showing the page the presentation ended on.
class PresentationView : public QWidget
{
    Q_OBJECT

public:
    PresentationView(ViewerBackend &backend, int page, bool nightMode);

    int page() const { return m_page; }
    // Whether the page on show has come from the renderer, or its word that
    // the page cannot be drawn (which is then written in its place).
    bool isPageShown() const { return m_shownPage == m_page && (!m_image.isNull() || m_undrawable); }
    void goToPage(int page);

signals:
    // Esc: the presentation is over, on `page`.
    void finished(int page);

protected:
    void paintEvent(QPaintEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void requestPage();
    void pageRendered(int page, const QImage &image);

    ViewerBackend &m_backend;
    int m_page;
    bool m_nightMode;
    QImage m_image;
    int m_shownPage = -1;
    bool m_undrawable = false;
};
