#pragma once

#include <QWidget>

#include <functional>

class QAction;
class QLabel;
class QPushButton;
class QStackedWidget;
class QToolBar;
class ViewerBackend;

// The viewer's control: its own small toolbar (page "N из M", fit width, fit
// page, zoom in, zoom out) above the backend's page view, or, in the view's
// place, the note that a document is being opened or the message that it
// cannot be shown.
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
    QPushButton *cancelOpeningButton() const { return m_cancelOpening; }
    QString pageText() const;

    QAction *fitWidthAction() const { return m_fitWidth; }
    QAction *fitPageAction() const { return m_fitPage; }
    QAction *zoomInAction() const { return m_zoomIn; }
    QAction *zoomOutAction() const { return m_zoomOut; }

signals:
    void cancelRequested();

private:
    void showPane(QWidget *pane);
    void updatePageText();
    void updateCommands();
    void keepingPage(const std::function<void()> &changeZoom);

    ViewerBackend &m_backend;
    QToolBar *m_toolBar;
    QLabel *m_page;
    QStackedWidget *m_pages;
    QWidget *m_view;
    QLabel *m_failure;
    QWidget *m_opening;
    QLabel *m_openingText;
    QPushButton *m_cancelOpening;
    QAction *m_fitWidth;
    QAction *m_fitPage;
    QAction *m_zoomIn;
    QAction *m_zoomOut;
};
