#pragma once

#include "viewer/PresentationView.h"

#include <QPointer>
#include <QStringList>
#include <QTimer>
#include <QWidget>

#include <functional>

class QAction;
class QLabel;
class QMenu;
class QPushButton;
class QSplitter;
class QStackedWidget;
class SidePane;
class FindBar;
class ViewerBackend;
class ViewerToolBar;

// The viewer's control: its toolbar above the backend's page view, or, in
// the view's place, the note that a document is being opened or the message
// that it cannot be shown. It holds the viewer's commands; their keys act
// while the focus is anywhere in the control, the pages included:
// Home/End, PgUp/PgDn/Space, Ctrl++/Ctrl+-/Ctrl+0, Ctrl+Left/Ctrl+Right
// (turning the pages), Ctrl+F, F3/Shift+F3, F9; Ctrl+A in the pages; and
// in the whole window Ctrl+I (night), F11 (the whole screen), F5 (presentation).
// Beside the pages, the side pane of thumbnails and outline, shown or
// hidden by F9 and kept so, with its width, from one run to the next.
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

    // Opens the find bar and finds any of `texts` (the field shows them one
    // after another): every hit is marked, and the first one from
    // `fromPage` on becomes the current one.
    void findTexts(const QStringList &texts, int fromPage);
    void closeFind();
    bool isFinding() const;
    FindBar *findBar() const { return m_findBar; }
    // The hit shown (an index into the finder's hits), or -1.
    qsizetype currentHit() const { return m_currentHit; }

    QAction *firstPageAction() const { return m_firstPage; }
    QAction *previousPageAction() const { return m_previousPage; }
    QAction *nextPageAction() const { return m_nextPage; }
    QAction *lastPageAction() const { return m_lastPage; }
    QAction *fitWidthAction() const { return m_fitWidth; }
    QAction *fitPageAction() const { return m_fitPage; }
    QAction *zoomInAction() const { return m_zoomIn; }
    QAction *zoomOutAction() const { return m_zoomOut; }
    QAction *zoomResetAction() const { return m_zoomReset; }
    // A quarter turn of every page, anticlockwise and clockwise.
    QAction *rotateLeftAction() const { return m_rotateLeft; }
    QAction *rotateRightAction() const { return m_rotateRight; }
    QAction *findAction() const { return m_find; }
    QAction *findNextAction() const { return m_findNext; }
    QAction *findPreviousAction() const { return m_findPrevious; }
    QAction *copyAction() const { return m_copy; }
    QAction *selectAllAction() const { return m_selectAll; }
    QAction *printAction() const { return m_print; }
    QAction *saveCopyAction() const { return m_saveCopy; }
    // The layouts of the pages, one of them checked: one below the other,
    // one at a time, two side by side, two as a book opens.
    QAction *continuousAction() const { return m_continuous; }
    QAction *singlePageAction() const { return m_singlePage; }
    QAction *twoPagesAction() const { return m_twoPages; }
    QAction *bookAction() const { return m_book; }
    // Ctrl+I: the pages inverted for the dark; F11: the window to the whole
    // screen and back; F5: the presentation, a page to the screen.
    QAction *nightModeAction() const { return m_nightMode; }
    QAction *fullScreenAction() const { return m_fullScreen; }
    QAction *presentationAction() const { return m_presentation; }
    // The presentation on show, or none.
    PresentationView *presentation() const { return m_presentationView; }
    // Checked while the side pane is wanted; it shows beside a document.
    QAction *sidePaneAction() const { return m_sidePaneAction; }
    SidePane *sidePane() const { return m_sidePane; }
    // Stores whether the side pane is wanted and its width, for the next run.
    void storeSidePane() const;
    // Shows the side pane with the document's outline in front.
    void showOutline();
    // The page's context menu: copy, select all, find, turn, print, save a copy.
    QMenu *contextMenu() const { return m_contextMenu; }
    ViewerToolBar *toolBar() const { return m_toolBar; }
    QPushButton *cancelOpeningButton() const { return m_cancelOpening; }

signals:
    void cancelRequested();
    void printRequested();
    void saveCopyRequested();

protected:
    void changeEvent(QEvent *event) override;

private:
    QAction *addCommand(const QString &icon, const QString &text, const QList<QKeySequence> &keys);
    void setUpIcons();
    void showPane(QWidget *pane);
    void updatePage();
    void restoreSidePane();
    void restoreView();
    void storeView() const;
    void toggleFullScreen();
    void startPresentation();
    void updateSidePane();
    void updateZoom();
    void updateCommands();
    bool isShowingDocument() const;
    void zoomTo(qreal factor);
    void rotate(int quarterTurns);
    void keepingPage(const std::function<void()> &changeZoom);
    void openFind();
    void searchFor(const QStringList &texts, int fromPage);
    void hitsArrived();
    void stepHit(int step);
    void showHit(qsizetype index, const QString &note);
    void updateFindCount();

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
    QAction *m_rotateLeft;
    QAction *m_rotateRight;
    QAction *m_find;
    QAction *m_findNext;
    QAction *m_findPrevious;
    QAction *m_copy;
    QAction *m_selectAll;
    QAction *m_print;
    QAction *m_saveCopy;
    QAction *m_sidePaneAction;
    QAction *m_continuous;
    QAction *m_singlePage;
    QAction *m_twoPages;
    QAction *m_book;
    QAction *m_nightMode;
    QAction *m_fullScreen;
    QAction *m_presentation;
    QPointer<PresentationView> m_presentationView;
    // The window's state before it went to the whole screen.
    Qt::WindowStates m_stateBeforeFullScreen;
    QMenu *m_contextMenu;
    QList<QPair<QAction *, QString>> m_icons;
    ViewerToolBar *m_toolBar;
    QSplitter *m_splitter;
    SidePane *m_sidePane;
    // The pane's width while it is shown, kept also while it is hidden.
    int m_sidePaneWidth;
    QTimer m_sidePaneChanged; // stores the pane shortly after a change (a drag writes once)
    QStackedWidget *m_pages;
    QWidget *m_view;
    QLabel *m_failure;
    QWidget *m_opening;
    QLabel *m_openingText;
    QPushButton *m_cancelOpening;
    FindBar *m_findBar;
    // The texts of the last search, sought again when find is reopened.
    QStringList m_soughtTexts;
    qsizetype m_currentHit = -1;
    // The page from which the first hit of a new search is taken; -1 once taken.
    int m_firstHitFrom = -1;
};
