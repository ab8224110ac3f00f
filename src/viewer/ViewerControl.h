#pragma once

#include <QWidget>

#include <functional>

class QAction;
class QLabel;
class QPushButton;
class QStackedWidget;
class ViewerBackend;
class ViewerToolBar;

// The viewer's control: its toolbar above the backend's page view, or, in
// the view's place, the note that a document is being opened or the message
// that it cannot be shown. It holds the viewer's commands; their keys act
// while the focus is anywhere in the control, the pages included:
// Home/End, PgUp/PgDn/Space, Ctrl++/Ctrl+-/Ctrl+0.
class ViewerControl : public QWidget
{
    Q_OBJECT

public:
    static const QString FailureCaption;
    static const QString OpeningText;

    explicit ViewerControl(ViewerBackend &backend);

    // A document is being tried before it is opened: say so, with a cancel.
    void showOpening(const QString &path);
    // The backend opened a document: show its pages from the first.
    void showDocument();
    // The document cannot be shown: say so, with its file name and why.
    void showFailure(const QString &path, const QString &reason);

    bool isShowingOpening() const;
    bool isShowingFailure() const;
    QString failureText() const;
    QString openingText() const;
    // "3 из 17", as the page field and its label show it; empty without a document.
    QString pageText() const;

    // Puts the control in the window's Tab order right after `previous`:
    // the pages (or the message in their place) first, then the toolbar's fields.
    void followInTabOrder(QWidget *previous);

    // Shows a page (from 0) from its top; nothing outside the document.
    void goToPage(int page);

    QAction *firstPageAction() const { return m_firstPage; }
    QAction *previousPageAction() const { return m_previousPage; }
    QAction *nextPageAction() const { return m_nextPage; }
    QAction *lastPageAction() const { return m_lastPage; }
    QAction *fitWidthAction() const { return m_fitWidth; }
    QAction *fitPageAction() const { return m_fitPage; }
    QAction *zoomInAction() const { return m_zoomIn; }
    QAction *zoomOutAction() const { return m_zoomOut; }
    QAction *zoomResetAction() const { return m_zoomReset; }
    ViewerToolBar *toolBar() const { return m_toolBar; }
    QPushButton *cancelOpeningButton() const { return m_cancelOpening; }

signals:
    void cancelRequested();

protected:
    void changeEvent(QEvent *event) override;

private:
    QAction *addCommand(const QString &icon, const QString &text, const QList<QKeySequence> &keys);
    void setUpIcons();
    void showPane(QWidget *pane);
    void updatePage();
    void updateZoom();
    void updateCommands();
    bool isShowingDocument() const;
    void zoomTo(qreal factor);
    void keepingPage(const std::function<void()> &changeZoom);

    ViewerBackend &m_backend;
    QAction *m_firstPage;
    QAction *m_previousPage;
    QAction *m_nextPage;
    QAction *m_lastPage;
    QAction *m_zoomIn;
    QAction *m_zoomOut;
    QAction *m_zoomReset;
    QAction *m_fitWidth;
    QAction *m_fitPage;
    QList<QPair<QAction *, QString>> m_icons;
    ViewerToolBar *m_toolBar;
    QStackedWidget *m_pages;
    QWidget *m_view;
    QLabel *m_failure;
    QWidget *m_opening;
    QLabel *m_openingText;
    QPushButton *m_cancelOpening;
};
