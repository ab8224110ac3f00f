#pragma once

#include "viewer/ViewerBackend.h"

#include <QToolBar>

class QAction;
class QComboBox;
class QLabel;
class QLineEdit;

// The viewer's toolbar, as a reader has it: the side pane, first, previous, next and last
// page, the page field («Страница», the number typed and Enter) with «из N»,
// the zoom box («Масштаб»: 50–400 %, «По ширине», «Страница целиком», or a
// percentage typed), zoom out and in, turning the pages, and find.
class ViewerToolBar : public QToolBar
{
    Q_OBJECT

public:
    struct Commands
    {
        QAction *sidePane;
        QAction *firstPage;
        QAction *previousPage;
        QAction *nextPage;
        QAction *lastPage;
        QAction *zoomOut;
        QAction *zoomIn;
        QAction *fitWidth;
        QAction *fitPage;
        QAction *rotate;
        QAction *find;
    };

    static const QString FitWidthText;
    static const QString FitPageText;

    ViewerToolBar(const Commands &commands, QWidget *parent);

    // The page shown (from 0) of `count`; no document when count is 0.
    void showPage(int page, int count);
    // The zoom in effect: a fit mode by its name, a custom zoom by its percentage.
    void showZoom(ViewerBackend::ZoomMode mode, qreal factor, bool enabled);

    QLineEdit *pageField() const { return m_pageField; }
    QLabel *pageCountLabel() const { return m_pageCount; }
    QComboBox *zoomBox() const { return m_zoomBox; }

signals:
    void pageRequested(int page);
    void zoomRequested(qreal factor);

private:
    void pageEntered();
    void zoomEntered();
    void zoomChosen(int index);

    Commands m_commands;
    QLineEdit *m_pageField;
    QLabel *m_pageCount;
    QComboBox *m_zoomBox;
    int m_count = 0;
    int m_page = 0;
    ViewerBackend::ZoomMode m_mode = ViewerBackend::ZoomMode::FitWidth;
    qreal m_factor = 1.0;
};
