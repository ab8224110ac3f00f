/*
 * Shows a document between a tool bar, a side pane and a find bar, and turns commands, keys and
 * clicks into calls on the backend. A stack of three panes (pages, failure message, opening
 * message) holds the viewer's state, and the current pane together with the page count decides
 * which commands work. Changes made here or signalled by the backend come back through
 * updatePage() and updateCommands(), which read the backend afresh and keep no copy of page or
 * zoom. A search runs in the finder, whose signals lead to hitsArrived(), where the first hit to
 * show is picked. The pane's width and state, the layout and the night mode are read from the
 * settings at construction and written back when they change.
 */
#include "viewer/ViewerControl.h"

#include "viewer/DocumentFinder.h"
#include "base/SettingsStore.h"
#include "viewer/FindBar.h"
#include "viewer/PresentationView.h"
#include "viewer/SidePane.h"
#include "viewer/ViewerBackend.h"
#include "viewer/ViewerIcons.h"
#include "viewer/ViewerToolBar.h"
#include "viewer/ZoomLevels.h"

#include <QAction>
#include <QActionGroup>
#include <QScreen>
#include <QClipboard>
#include <QGuiApplication>
#include <QMenu>
#include <QComboBox>
#include <QEvent>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSplitter>
#include <QStackedWidget>
#include <QTreeView>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <iterator>

namespace {

// "Подсказка (Ctrl++)": the tooltip names the command's first key.
QString hintWithKey(const QString &text, const QList<QKeySequence> &keys)
{
    // A command without keys keeps its plain text, with no empty brackets behind it.
    if (keys.isEmpty())
        return text;
    // For the side pane this gives "Боковая панель (F9)"; the previous page names PgUp and leaves
    // out Shift+Space, its second key.
    return QStringLiteral("%1 (%2)").arg(text, keys.first().toString(QKeySequence::NativeText));
}

// The side pane's width when none is stored: the thumbnails, or both tabs' titles.
constexpr int DefaultSidePaneWidth = 190;

} // namespace

// The first line of the failure text; showFailure() adds the file's name and the reason, each on a
// line of its own.
const QString ViewerControl::FailureCaption = QStringLiteral("Не удалось открыть документ");
const QString ViewerControl::OpeningText = QStringLiteral("Открывается…");

// The order of the steps counts. The commands come first, since the menu, the tool bar and the
// find bar are built from them; the panes come before the settings are restored into them; and the
// connections that store settings come last, so that restoring does not write.
ViewerControl::ViewerControl(ViewerBackend &backend)
    : QWidget(nullptr), m_backend(backend)
{
    setObjectName(QStringLiteral("ViewerControl"));
    setAccessibleName(QStringLiteral("Документ"));

    m_firstPage = addCommand(QStringLiteral("first-page"), QStringLiteral("Первая страница"), {Qt::Key_Home});
    m_previousPage = addCommand(QStringLiteral("prev-page"), QStringLiteral("Предыдущая страница"),
                                {Qt::Key_PageUp, QKeySequence(Qt::SHIFT | Qt::Key_Space)});
    m_nextPage = addCommand(QStringLiteral("next-page"), QStringLiteral("Следующая страница"),
                            {Qt::Key_PageDown, Qt::Key_Space});
    m_lastPage = addCommand(QStringLiteral("last-page"), QStringLiteral("Последняя страница"), {Qt::Key_End});
    // Ctrl+= as well: on most keyboards "+" is Shift and "=".
    m_zoomIn = addCommand(QStringLiteral("zoom-in"), QStringLiteral("Увеличить"),
                          {QKeySequence(Qt::CTRL | Qt::Key_Plus), QKeySequence(Qt::CTRL | Qt::Key_Equal)});
    m_zoomOut = addCommand(QStringLiteral("zoom-out"), QStringLiteral("Уменьшить"),
                           {QKeySequence(Qt::CTRL | Qt::Key_Minus)});
    m_zoomReset = addCommand(QString(), QStringLiteral("Обычный масштаб (по ширине)"),
                             {QKeySequence(Qt::CTRL | Qt::Key_0)});
    m_fitWidth = addCommand(QStringLiteral("fit-width"), ViewerToolBar::FitWidthText, {});
    m_fitPage = addCommand(QStringLiteral("fit-page"), ViewerToolBar::FitPageText, {});
    // Checked while in effect, so that menus and readers say which fit is on;
    // a chosen percentage leaves both unchecked.
    auto *fits = new QActionGroup(this);
    // An exclusive group: checking one fit unchecks the other without further code.
    for (QAction *action : {m_fitWidth, m_fitPage}) {
        action->setCheckable(true);
        fits->addAction(action);
    }
    // Ctrl and an arrow turn the pages, as in other PDF readers; a text
    // field keeps these keys for moving by words.
    m_rotateLeft = addCommand(QStringLiteral("rotate-left"), QStringLiteral("Повернуть влево"),
                              {QKeySequence(Qt::CTRL | Qt::Key_Left)});
    m_rotateRight = addCommand(QStringLiteral("rotate-right"), QStringLiteral("Повернуть вправо"),
                               {QKeySequence(Qt::CTRL | Qt::Key_Right)});
    m_find = addCommand(QStringLiteral("find"), QStringLiteral("Найти в документе"), {QKeySequence::Find});
    m_findNext = addCommand(QStringLiteral("next-page"), QStringLiteral("Найти далее"), {QKeySequence::FindNext});
    m_findPrevious = addCommand(QStringLiteral("prev-page"), QStringLiteral("Найти ранее"),
                                {QKeySequence::FindPrevious});
    m_copy = addCommand(QString(), QStringLiteral("Копировать"), {QKeySequence::Copy});
    // No Ctrl+A here: in the main window it opens the document in a new
    // window; the page takes it for itself while it has the keyboard.
    m_selectAll = addCommand(QString(), QStringLiteral("Выделить всё"), {});
    m_print = addCommand(QString(), QStringLiteral("Печать…"), {});
    m_saveCopy = addCommand(QString(), QStringLiteral("Сохранить копию как…"), {});
    m_sidePaneAction = addCommand(QStringLiteral("side-pane"), QStringLiteral("Боковая панель"), {Qt::Key_F9});
    m_sidePaneAction->setCheckable(true);
    m_continuous = addCommand(QString(), QStringLiteral("Непрерывно"), {});
    m_singlePage = addCommand(QString(), QStringLiteral("По одной странице"), {});
    m_twoPages = addCommand(QString(), QStringLiteral("Две страницы рядом"), {});
    m_book = addCommand(QString(), QStringLiteral("Разворот книги"), {});
    auto *layouts = new QActionGroup(this);
    for (QAction *action : {m_continuous, m_singlePage, m_twoPages, m_book}) {
        action->setCheckable(true);
        layouts->addAction(action);
    }
    m_nightMode = addCommand(QString(), QStringLiteral("Ночной режим"), {QKeySequence(Qt::CTRL | Qt::Key_I)});
    m_nightMode->setCheckable(true);
    m_fullScreen = addCommand(QString(), QStringLiteral("Во весь экран"), {Qt::Key_F11});
    m_fullScreen->setCheckable(true);
    m_presentation = addCommand(QString(), QStringLiteral("Презентация"), {Qt::Key_F5});
    // The window's own keys: they act wherever the focus is.
    for (QAction *action : {m_nightMode, m_fullScreen, m_presentation})
        action->setShortcutContext(Qt::WindowShortcut);
    // Walks the icons that addCommand() has gathered, so it must come after the last command is
    // made.
    setUpIcons();

    connect(m_copy, &QAction::triggered, this, [this] { m_backend.copySelection(); });
    connect(m_selectAll, &QAction::triggered, this, [this] { m_backend.selectAll(); });
    connect(m_print, &QAction::triggered, this, &ViewerControl::printRequested);
    connect(m_saveCopy, &QAction::triggered, this, &ViewerControl::saveCopyRequested);
    // The selection decides whether copying is enabled, so a change of it runs the whole update.
    connect(&m_backend, &ViewerBackend::selectionChanged, this, &ViewerControl::updateCommands);
    m_contextMenu = new QMenu(this);
    m_contextMenu->setObjectName(QStringLiteral("documentMenu"));
    // The menu holds the same action objects as the tool bar and the keys, so updateCommands()
    // enables and disables its entries too.
    m_contextMenu->addActions({m_copy, m_selectAll});
    m_contextMenu->addSeparator();
    m_contextMenu->addAction(m_find);
    m_contextMenu->addSeparator();
    m_contextMenu->addActions({m_rotateLeft, m_rotateRight});
    m_contextMenu->addSeparator();
    m_contextMenu->addActions({m_print, m_saveCopy});
    // A right click on the view while it has no document opens no menu, as its commands would have
    // nothing to act on.
    connect(&m_backend, &ViewerBackend::contextMenuRequested, this, [this](QPoint at) {
        if (isShowingDocument())
            m_contextMenu->popup(at);
    });

    connect(m_firstPage, &QAction::triggered, this, [this] { goToPage(0); });
    // No check for the ends here: from page 0 this asks for -1, which goToPage() ignores.
    connect(m_previousPage, &QAction::triggered, this, [this] { goToPage(m_backend.currentPage() - 1); });
    connect(m_nextPage, &QAction::triggered, this, [this] { goToPage(m_backend.currentPage() + 1); });
    connect(m_lastPage, &QAction::triggered, this, [this] { goToPage(m_backend.pageCount() - 1); });
    connect(m_zoomIn, &QAction::triggered, this, [this] { zoomTo(ZoomLevels::larger(m_backend.zoomFactor())); });
    connect(m_zoomOut, &QAction::triggered, this, [this] { zoomTo(ZoomLevels::smaller(m_backend.zoomFactor())); });
    // Shared by Ctrl+0 and the fit-width button. Ctrl+0 has no check mark of its own; updateZoom()
    // moves the mark to the fit-width command.
    const auto fitWidth = [this] { keepingPage([this] { m_backend.setZoomMode(ViewerBackend::ZoomMode::FitWidth); }); };
    connect(m_zoomReset, &QAction::triggered, this, fitWidth);
    connect(m_fitWidth, &QAction::triggered, this, fitWidth);
    connect(m_fitPage, &QAction::triggered, this,
            [this] { keepingPage([this] { m_backend.setZoomMode(ViewerBackend::ZoomMode::FitPage); }); });
    connect(m_rotateLeft, &QAction::triggered, this, [this] { rotate(-1); });
    connect(m_rotateRight, &QAction::triggered, this, [this] { rotate(1); });
    connect(m_find, &QAction::triggered, this, &ViewerControl::openFind);
    connect(m_findNext, &QAction::triggered, this, [this] { stepHit(1); });
    connect(m_findPrevious, &QAction::triggered, this, [this] { stepHit(-1); });

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_toolBar = new ViewerToolBar({m_sidePaneAction, m_firstPage, m_previousPage, m_nextPage, m_lastPage, m_zoomOut, m_zoomIn,
                                   m_fitWidth, m_fitPage, m_rotateRight, m_find},
                                  this);
    connect(m_toolBar, &ViewerToolBar::pageRequested, this, &ViewerControl::goToPage);
    connect(m_toolBar, &ViewerToolBar::zoomRequested, this, &ViewerControl::zoomTo);
    layout->addWidget(m_toolBar);

    m_splitter = new QSplitter(Qt::Horizontal, this);
    m_splitter->setObjectName(QStringLiteral("splitSidePane"));
    // Hidden by F9 or the button, never by dragging it away to nothing.
    m_splitter->setChildrenCollapsible(false);
    m_sidePane = new SidePane(m_backend, m_splitter);
    m_splitter->addWidget(m_sidePane);
    connect(m_sidePane, &SidePane::pageRequested, this, &ViewerControl::goToPage);
    // A hit chosen by hand is no wrap-around, so any note left in the find bar is cleared.
    connect(m_sidePane, &SidePane::hitRequested, this, [this](qsizetype index) { showHit(index, QString()); });
    // Holds the three panes. Which of them is current is the state itself: the isShowing...
    // methods ask the stack, and no separate flag has to be kept in step.
    m_pages = new QStackedWidget(m_splitter);
    m_splitter->addWidget(m_pages);
    m_splitter->setStretchFactor(0, 0);
    m_splitter->setStretchFactor(1, 1);
    // Dragging the splitter moves it many times a second. Each move starts the timer again, so the
    // settings are written once, 250 ms after the last move.
    m_sidePaneChanged.setSingleShot(true);
    m_sidePaneChanged.setInterval(250);
    connect(&m_sidePaneChanged, &QTimer::timeout, this, &ViewerControl::storeSidePane);
    connect(m_splitter, &QSplitter::splitterMoved, this, [this] {
        // Kept in a field because the pane's size is of no use while it is hidden;
        // updateSidePane() gives it this width again.
        m_sidePaneWidth = m_splitter->sizes().constFirst();
        m_sidePaneChanged.start();
    });
    m_view = backend.view();
    // The stack becomes the view's parent, and so takes over from the backend the duty of keeping
    // it alive. Added first, the view is also the current pane from the start, before there is a
    // document.
    m_pages->addWidget(m_view);
    m_failure = new QLabel(m_pages);
    m_failure->setObjectName(QStringLiteral("failureLabel"));
    m_failure->setAlignment(Qt::AlignCenter);
    m_failure->setWordWrap(true);
    m_failure->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    // Focusable, so that Tab from the list reaches the message and a screen
    // reader reads it.
    m_failure->setFocusPolicy(Qt::StrongFocus);
    m_pages->addWidget(m_failure);

    m_opening = new QWidget(m_pages);
    auto *opening = new QVBoxLayout(m_opening);
    opening->addStretch(1);
    m_openingText = new QLabel(m_opening);
    m_openingText->setObjectName(QStringLiteral("openingLabel"));
    m_openingText->setAlignment(Qt::AlignCenter);
    m_openingText->setWordWrap(true);
    opening->addWidget(m_openingText);
    m_cancelOpening = new QPushButton(QStringLiteral("Отмена"), m_opening);
    m_cancelOpening->setObjectName(QStringLiteral("cancelOpeningButton"));
    m_cancelOpening->setToolTip(QStringLiteral("Не открывать документ"));
    opening->addWidget(m_cancelOpening, 0, Qt::AlignHCenter);
    opening->addStretch(1);
    connect(m_cancelOpening, &QPushButton::clicked, this, &ViewerControl::cancelRequested);
    m_pages->addWidget(m_opening);
    layout->addWidget(m_splitter, 1);

    m_findBar = new FindBar(m_findPrevious, m_findNext, this);
    m_findBar->hide();
    // What is typed is sought as one text, spaces included, from the page in sight; findTexts()
    // can pass several texts instead.
    connect(m_findBar, &FindBar::textEdited, this,
            [this](const QString &text) { searchFor({text}, m_backend.currentPage()); });
    connect(m_findBar, &FindBar::closeRequested, this, &ViewerControl::closeFind);
    // An engine without search gives no finder, and updateCommands() then keeps the find commands
    // off. Both signals lead to hitsArrived(): more hits may bring the one awaited, and only the
    // end of the search tells that none will follow.
    if (DocumentFinder *finder = m_backend.finder()) {
        connect(finder, &DocumentFinder::hitsChanged, this, &ViewerControl::hitsArrived);
        connect(finder, &DocumentFinder::finished, this, &ViewerControl::hitsArrived);
    }
    layout->addWidget(m_findBar);
    setFocusProxy(m_view);

    connect(&backend, &ViewerBackend::currentPageChanged, this, &ViewerControl::updatePage);
    connect(&backend, &ViewerBackend::outlineWanted, this, &ViewerControl::showOutline);
    connect(&backend, &ViewerBackend::zoomChanged, this, &ViewerControl::updateCommands);
    // The factor grows by a constant ratio, not a constant amount: two notches multiply it by
    // WheelStep squared, and minus one divides it by WheelStep, so turning back the same way
    // returns to the old zoom unless a bound was met.
    connect(&backend, &ViewerBackend::wheelZoomRequested, this, [this](qreal notches, QPointF anchor) {
        if (isShowingDocument())
            m_backend.zoomAround(ZoomLevels::bounded(m_backend.zoomFactor() * std::pow(ZoomLevels::WheelStep, notches)),
                                 anchor);
    });
    // Connected before restoreSidePane(), whose setChecked() may already change the pane.
    connect(m_sidePaneAction, &QAction::toggled, this, &ViewerControl::updateSidePane);
    restoreSidePane();
    restoreView();
    // Listens to triggered, which setChecked() does not emit, so only a choice made through the
    // command reaches the backend and the settings.
    const QList<QPair<QAction *, ViewerBackend::PageLayout>> layoutOf{
        {m_continuous, ViewerBackend::PageLayout::Continuous},
        {m_singlePage, ViewerBackend::PageLayout::SinglePage},
        {m_twoPages, ViewerBackend::PageLayout::TwoPages},
        {m_book, ViewerBackend::PageLayout::Book}};
    for (const auto &[action, layout] : layoutOf)
        connect(action, &QAction::triggered, this, [this, layout = layout] {
            m_backend.setPageLayout(layout);
            storeView();
            updateCommands();
        });
    // Connected after restoreView(), which has already told the backend and the side pane;
    // earlier, restoring the night mode would have run storeView() as well.
    connect(m_nightMode, &QAction::toggled, this, [this](bool on) {
        m_backend.setNightMode(on);
        m_sidePane->setNightMode(on);
        storeView();
    });
    connect(m_fullScreen, &QAction::triggered, this, &ViewerControl::toggleFullScreen);
    connect(m_presentation, &QAction::triggered, this, &ViewerControl::startPresentation);
    // Connected last for the same reason: restoring the pane's state must not start the timer that
    // stores it.
    connect(m_sidePaneAction, &QAction::toggled, &m_sidePaneChanged, qOverload<>(&QTimer::start));
    updatePage();
    updateCommands();
}

// Makes a command that the viewer owns. Its first key is named in the tooltip and all of them
// work. With an icon name it is also noted in m_icons for setUpIcons(); an empty name means a
// command without a picture, as for those found only in menus or under a key.
QAction *ViewerControl::addCommand(const QString &icon, const QString &text, const QList<QKeySequence> &keys)
{
    auto *action = new QAction(text, this);
    action->setToolTip(hintWithKey(text, keys));
    action->setShortcuts(keys);
    // The keys act only while the focus is in the viewer: elsewhere in the
    // window Home, Space or PgDn belong to the list or a text box.
    action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    // A key works only for an action that belongs to a widget; this makes it the viewer's even
    // when no menu or button shows it.
    addAction(action);
    if (!icon.isEmpty())
        m_icons.append({action, icon});
    return action;
}

// Draws the icons in the palette's text colour, so that they stand out on a light and a dark theme
// alike. Can be run again at any time: it replaces the icons and leaves the actions as they are.
void ViewerControl::setUpIcons()
{
    const QColor ink = palette().color(QPalette::WindowText);
    for (const auto &[action, icon] : m_icons)
        action->setIcon(ViewerIcons::icon(icon, ink));
}

void ViewerControl::changeEvent(QEvent *event)
{
    // A theme changed from light to dark, or back: the icons take its ink.
    if (event->type() == QEvent::PaletteChange)
        setUpIcons();
    QWidget::changeEvent(event);
}

// Puts the viewer's widgets after `previous` in the Tab order, pair by pair: previous to view,
// view to failure label, and so on. Qt links only widgets of the same window, so the viewer must
// already stand in the window of `previous`.
void ViewerControl::followInTabOrder(QWidget *previous)
{
    // Only the pane on show takes the focus; Tab passes over the hidden ones.
    QWidget *chain[] = {previous, m_view, m_failure, m_cancelOpening, m_findBar->field(), m_toolBar->pageField(),
                        m_toolBar->zoomBox(), m_sidePane->thumbnails(), m_sidePane->outlineView()};
    for (std::size_t i = 1; i < std::size(chain); ++i)
        setTabOrder(chain[i - 1], chain[i]);
}

// The one way to change the pane on show. It also makes the pane the viewer's focus proxy, so that
// setFocus() on the viewer reaches what is visible. Callers update the side pane, page and
// commands afterwards, since these depend on the current pane.
void ViewerControl::showPane(QWidget *pane)
{
    // The focus, when it was in the pane going away, follows to the new one.
    const bool hadFocus = m_pages->currentWidget() && m_pages->currentWidget()->hasFocus();
    m_pages->setCurrentWidget(pane);
    setFocusProxy(pane);
    if (hadFocus)
        pane->setFocus();
}

void ViewerControl::restoreSidePane()
{
    const int width = SettingsStore::value(Settings::ViewerPaneWidth);
    // No stored width, or one that is zero or negative, gives the default of 190.
    m_sidePaneWidth = width > 0 ? width : DefaultSidePaneWidth;
    m_sidePaneAction->setChecked(SettingsStore::value(Settings::ViewerPaneState) == 0);
    // Needed besides the check above: when the stored state is "hidden" the check does not change,
    // toggled is not emitted, and the pane would stay visible.
    updateSidePane();
}

void ViewerControl::restoreView()
{
    const int stored = SettingsStore::value(Settings::ViewerPageLayout);
    // The setting is an index into this list and is cast to PageLayout below, so the list must
    // keep the order of the enum's values.
    const QList<QAction *> layouts{m_continuous, m_singlePage, m_twoPages, m_book};
    // A value outside the list falls back to 0, the continuous layout: with four layouts, 3 is the
    // book, while 4 or -1 gives 0.
    const int layout = stored >= 0 && stored < layouts.size() ? stored : 0;
    layouts.at(layout)->setChecked(true);
    m_backend.setPageLayout(ViewerBackend::PageLayout(layout));
    const bool night = SettingsStore::value(Settings::ViewerNightMode);
    // Nothing listens to this action yet, so the backend and the side pane are told directly
    // below.
    m_nightMode->setChecked(night);
    m_backend.setNightMode(night);
    m_sidePane->setNightMode(night);
}

// Written as it changes: a layout or the night chosen is kept for the next run.
void ViewerControl::storeView() const
{
    // Taken from the backend, so what is stored is the layout in effect, whichever command led to
    // it.
    const int layout = int(m_backend.pageLayout());
    const bool night = m_nightMode->isChecked();
    if (layout == SettingsStore::value(Settings::ViewerPageLayout) && night == SettingsStore::value(Settings::ViewerNightMode))
        return;
    // Settings that cannot be written are no error: the choice holds for this run and is not kept.
    // The same goes for storeSidePane().
    SettingsStore::Writer writer(Settings::ViewerPageLayout.scope);
    if (!writer.isWritable())
        return;
    writer.write(Settings::ViewerPageLayout, layout);
    writer.write(Settings::ViewerNightMode, night);
    writer.commit();
}

void ViewerControl::toggleFullScreen()
{
    QWidget *top = window();
    if (top->isFullScreen()) {
        // Gives back the state from before, so a maximized window is maximized again. The
        // full-screen bit is masked out in case the remembered state carries it.
        top->setWindowState(m_stateBeforeFullScreen & ~Qt::WindowFullScreen);
    } else {
        m_stateBeforeFullScreen = top->windowState();
        top->setWindowState(top->windowState() | Qt::WindowFullScreen);
    }
    // Triggering the action has already flipped its check mark; this sets it by what the window
    // reports.
    m_fullScreen->setChecked(top->isFullScreen());
}

void ViewerControl::startPresentation()
{
    // While a presentation view exists F5 does nothing, so two cannot run at once.
    if (!isShowingDocument() || m_presentationView)
        return;
    m_presentationView = new PresentationView(m_backend, m_backend.currentPage(), m_nightMode->isChecked());
    // The view follows to the page where the presentation ended. goToPage() ignores it if the
    // document has gone meanwhile or has fewer pages.
    connect(m_presentationView, &PresentationView::finished, this, [this](int page) {
        goToPage(page);
        window()->activateWindow();
        m_view->setFocus();
    });
    // On the screen of the window.
    if (QScreen *screen = window()->screen())
        m_presentationView->setGeometry(screen->geometry());
    m_presentationView->showFullScreen();
    m_presentationView->activateWindow();
    m_presentationView->setFocus();
}

void ViewerControl::storeSidePane() const
{
    // 0 means shown and 1 hidden, as restoreSidePane() reads it.
    const int state = m_sidePaneAction->isChecked() ? 0 : 1;
    // A run that changed nothing writes nothing.
    if (state == SettingsStore::value(Settings::ViewerPaneState)
        && m_sidePaneWidth == SettingsStore::stored(Settings::ViewerPaneWidth).value_or(DefaultSidePaneWidth))
        return;
    SettingsStore::Writer writer(Settings::ViewerPaneState.scope);
    if (!writer.isWritable())
        return;
    writer.write(Settings::ViewerPaneState, state);
    writer.write(Settings::ViewerPaneWidth, m_sidePaneWidth);
    writer.commit();
}

// Brings the outline into sight, opening the pane if it is closed. The check works through
// toggled: it shows the pane at once and starts the timer, so a pane opened this way is also
// stored as shown. A document without an outline leaves everything as it was.
void ViewerControl::showOutline()
{
    if (!m_sidePane->hasOutline())
        return;
    m_sidePaneAction->setChecked(true);
    m_sidePane->showOutline();
}

// The pane shows beside a document only: beside a message it would be empty.
void ViewerControl::updateSidePane()
{
    // The check mark is the user's wish and outlives the document: with a message on show the pane
    // hides but the mark stays, and the next document brings the pane back.
    const bool shown = m_sidePaneAction->isChecked() && isShowingDocument();
    // isVisibleTo() tells whether the pane would show once the viewer does, so this also works
    // before the window is on screen. Returning here spares the reader a jump to the top of the
    // page when nothing changes.
    if (shown == m_sidePane->isVisibleTo(this))
        return;
    // Asked before the pane is hidden, since hiding a widget moves the focus off it.
    const bool hadFocus = m_sidePane->isAncestorOf(focusWidget());
    // The view, wider or narrower now, lays its pages out anew: stay on the page.
    const int page = m_backend.currentPage();
    // Showing it also divides the width anew: 190 stored in a splitter of 900 asks for 190 and
    // 710. The pages get at least 1 when the splitter is still narrower than the pane.
    m_sidePane->setVisible(shown);
    if (shown)
        m_splitter->setSizes({m_sidePaneWidth, qMax(m_splitter->width() - m_sidePaneWidth, 1)});
    else if (hadFocus)
        m_pages->currentWidget()->setFocus();
    if (isShowingDocument()) {
        // Applies the new widths now, so that showPage() scrolls in a view that already has its
        // new size.
        m_splitter->refresh();
        m_backend.showPage(page);
    }
}

// Shows that a file is being opened. Closing the backend drops an opening under way, so load()
// must be called after this, not before.
void ViewerControl::showOpening(const QString &path)
{
    closeFind();
    m_backend.close();
    m_openingText->setText(OpeningText + QLatin1Char('\n') + QFileInfo(path).fileName());
    m_openingText->setToolTip(path);
    showPane(m_opening);
    m_sidePane->clear();
    updateSidePane();
    updatePage();
    updateCommands();
}

void ViewerControl::showDocument()
{
    // The search of the document before goes with it.
    closeFind();
    // Must come before the updates below: they ask isShowingDocument(), which is false until the
    // view is the current pane.
    showPane(m_view);
    m_backend.showPage(0);
    m_sidePane->showDocument();
    updateSidePane();
    updatePage();
    updateCommands();
}

// Shows why a file could not be opened. The backend is closed too, so neither the former document
// nor a late opening stays behind the message.
void ViewerControl::showFailure(const QString &path, const QString &reason)
{
    closeFind();
    m_backend.close();
    m_failure->setText(FailureCaption + QLatin1Char('\n') + QFileInfo(path).fileName() + QLatin1Char('\n') + reason);
    m_failure->setToolTip(path);
    showPane(m_failure);
    m_sidePane->clear();
    updateSidePane();
    updatePage();
    updateCommands();
}

bool ViewerControl::isShowingOpening() const
{
    return m_pages->currentWidget() == m_opening;
}

bool ViewerControl::isShowingFailure() const
{
    return m_pages->currentWidget() == m_failure;
}

bool ViewerControl::isShowingDocument() const
{
    // The view is the current pane before the first document as well, so the page count has to be
    // asked too.
    return m_pages->currentWidget() == m_view && m_backend.pageCount() > 0;
}

QString ViewerControl::failureText() const
{
    return isShowingFailure() ? m_failure->text() : QString();
}

QString ViewerControl::openingText() const
{
    return isShowingOpening() ? m_openingText->text() : QString();
}

QString ViewerControl::pageText() const
{
    if (!isShowingDocument())
        return QString();
    return m_toolBar->pageField()->text() + QLatin1Char(' ') + m_toolBar->pageCountLabel()->text();
}

// Every command, the tool bar and the side pane go through this check, so they may ask for a page
// outside the document: it is ignored, not moved to the nearest one.
void ViewerControl::goToPage(int page)
{
    if (isShowingDocument() && page >= 0 && page < m_backend.pageCount())
        m_backend.showPage(page);
}

void ViewerControl::updatePage()
{
    // A count of 0 tells the tool bar that there is no document.
    m_toolBar->showPage(m_backend.currentPage(), isShowingDocument() ? m_backend.pageCount() : 0);
    m_sidePane->showCurrentPage(m_backend.currentPage());
    updateCommands();
}

void ViewerControl::updateZoom()
{
    const ViewerBackend::ZoomMode mode = m_backend.zoomMode();
    m_toolBar->showZoom(mode, m_backend.zoomFactor(), isShowingDocument());
    // setChecked() can leave both actions of the group unchecked, which a click cannot; a custom
    // zoom needs that. It emits toggled and not triggered, so the zoom is not set a second time.
    m_fitWidth->setChecked(mode == ViewerBackend::ZoomMode::FitWidth);
    m_fitPage->setChecked(mode == ViewerBackend::ZoomMode::FitPage);
}

// Sets what can be done now from the pane on show and the backend's state. It changes nothing in
// the document, so it can be called after any change, and must be after one that no signal
// reports.
void ViewerControl::updateCommands()
{
    const bool shown = isShowingDocument();
    const int page = m_backend.currentPage();
    // With 5 pages this is 4, and "next" goes off there.
    const int last = m_backend.pageCount() - 1;
    // First and last stay on: they also bring a page's top back into view.
    m_firstPage->setEnabled(shown);
    m_previousPage->setEnabled(shown && page > 0);
    m_nextPage->setEnabled(shown && page < last);
    m_lastPage->setEnabled(shown);
    const bool canFind = shown && m_backend.finder();
    for (QAction *action : {m_fitWidth, m_fitPage, m_zoomReset, m_rotateLeft, m_rotateRight})
        action->setEnabled(shown);
    m_find->setEnabled(canFind);
    m_copy->setEnabled(shown && m_backend.hasSelection());
    for (QAction *action : {m_selectAll, m_print, m_saveCopy, m_sidePaneAction, m_presentation})
        action->setEnabled(shown);
    // Enabled even while the find bar is closed: stepHit() then opens it.
    m_findNext->setEnabled(canFind);
    m_findPrevious->setEnabled(canFind);
    const qreal factor = m_backend.zoomFactor();
    // The margin of 0.001 lets a factor that rounding left just short of the limit count as being
    // at it; otherwise the command would stay on with no visible effect.
    m_zoomIn->setEnabled(shown && factor < ZoomLevels::Maximum - 0.001);
    m_zoomOut->setEnabled(shown && factor > ZoomLevels::Minimum + 0.001);
    updateZoom();
}

void ViewerControl::zoomTo(qreal factor)
{
    if (!isShowingDocument())
        return;
    // A percentage typed outside the limits is brought to the nearest one by bounded(), not
    // refused.
    m_backend.setZoomFactor(ZoomLevels::bounded(factor));
    updateCommands();
}

// A fit mode lays the pages out anew under a fixed scroll position: go back
// to the page that was shown.
void ViewerControl::keepingPage(const std::function<void()> &changeZoom)
{
    if (!isShowingDocument())
        return;
    // Read before the change, because the new layout may put another page under the old scroll
    // position.
    const int page = m_backend.currentPage();
    changeZoom();
    m_backend.showPage(page);
    updateCommands();
}

void ViewerControl::rotate(int quarterTurns)
{
    if (!isShowingDocument())
        return;
    m_backend.setRotation(m_backend.rotation() + quarterTurns);
    updateCommands();
}

// ---------------------------------------------------------------------------
// Finding in the document

bool ViewerControl::isFinding() const
{
    // Asks whether the bar itself was hidden, not whether it can be seen: a search stays open
    // while the whole window is out of sight.
    return !m_findBar->isHidden();
}

void ViewerControl::openFind()
{
    if (!m_find->isEnabled())
        return;
    // Read before show(), which would make the answer always "open". With the bar already open the
    // key only selects the text again, and the search is not restarted.
    const bool reopened = !isFinding();
    m_findBar->show();
    m_findBar->field()->setFocus();
    m_findBar->field()->selectAll();
    // Closing took the hits away, the text stays: the hits come back, and
    // the next is taken from the page in sight.
    if (reopened && !m_findBar->field()->text().trimmed().isEmpty())
        searchFor(m_soughtTexts, m_backend.currentPage());
}

// Starts a search for several texts at once from outside the find bar. An enabled find command
// stands for "a document is shown and its engine can search", so updateCommands() must have run
// since the document came.
void ViewerControl::findTexts(const QStringList &texts, int fromPage)
{
    if (!m_find->isEnabled())
        return;
    m_findBar->show();
    m_findBar->field()->setText(texts.join(u' '));
    // Passes the list and not the field's text: {"акт", "счёт"} shows as "акт счёт" but is sought
    // as two texts. searchFor() keeps the list, so reopening the bar seeks the same two.
    searchFor(texts, fromPage);
}

void ViewerControl::closeFind()
{
    // Asked before hiding the bar, which would move the focus away; the focus then goes to the
    // pane on show.
    const bool hadFocus = m_findBar->isAncestorOf(focusWidget());
    m_findBar->hide();
    m_findBar->showNote(QString());
    // Both are reset before the finder is cleared, so that a hitsChanged arriving from it finds no
    // first hit awaited.
    m_currentHit = -1;
    m_firstHitFrom = -1;
    if (DocumentFinder *finder = m_backend.finder())
        finder->clear();
    m_backend.showHit(-1);
    m_sidePane->showHits(false);
    if (hadFocus)
        m_pages->currentWidget()->setFocus();
}

// Starts a new search and forgets the hit of the one before. The first hit is not shown here but
// in hitsArrived(), once the finder has it.
void ViewerControl::searchFor(const QStringList &texts, int fromPage)
{
    DocumentFinder *finder = m_backend.finder();
    if (!finder)
        return;
    m_soughtTexts = texts;
    m_currentHit = -1;
    // From 0 up it is the page from which the first hit is awaited, and -1 means none is awaited;
    // hence a negative start is raised to 0. Set before find(), so that hits reported at once are
    // met.
    m_firstHitFrom = qMax(fromPage, 0);
    m_findBar->showNote(QString());
    m_backend.showHit(-1);
    // A blank field gives no tab of hits; one text among several with more than spaces in it is
    // enough to show it.
    m_sidePane->showHits(std::any_of(texts.cbegin(), texts.cend(), [](const QString &text) { return !text.trimmed().isEmpty(); }));
    finder->find(texts);
    updateFindCount();
}

// A new search shows its first hit from the page it started on as soon as
// that is found; when the document has none from there, the first of all.
void ViewerControl::hitsArrived()
{
    DocumentFinder *finder = m_backend.finder();
    if (m_firstHitFrom >= 0 && finder) {
        const QList<TextHit> &hits = finder->hits();
        // For a search begun on page 4 with hits on pages 1, 2 and 7, this finds the third, index
        // 2. With hits on 1 and 2 alone nothing is shown until the search ends; then index 0 is,
        // with the note that it went round to the start.
        const auto first = std::find_if(hits.cbegin(), hits.cend(),
                                        [this](const TextHit &hit) { return hit.page >= m_firstHitFrom; });
        if (first != hits.cend()) {
            showHit(first - hits.cbegin(), QString());
        } else if (!finder->isSearching() && !hits.isEmpty()) {
            showHit(0, m_firstHitFrom > 0 ? FindBar::WrappedToStartText : QString());
        }
    }
    // Runs also when no hit was chosen, so the count grows while the search goes on.
    updateFindCount();
}

// Moves to the next (1) or previous (-1) hit. With the find bar closed the first press only opens
// it, which repeats the last search if its text is still there.
void ViewerControl::stepHit(int step)
{
    DocumentFinder *finder = m_backend.finder();
    if (!finder || !m_find->isEnabled())
        return;
    if (!isFinding()) {
        openFind();
        return;
    }
    const qsizetype count = finder->hits().size();
    if (count == 0)
        return;
    // Hits are there but none is marked: begin from the page in sight as a new search would, in
    // whichever direction was asked.
    if (m_currentHit < 0) {
        m_firstHitFrom = m_backend.currentPage();
        hitsArrived();
        return;
    }
    const qsizetype next = m_currentHit + step;
    if (next >= count) {
        // Hits beyond the last one may still come: wrap only over a whole search.
        if (!finder->isSearching())
            showHit(0, FindBar::WrappedToStartText);
    } else if (next < 0) {
        // With 5 hits, a step back from index 0 gives -1 and goes to 4. While the search runs the
        // last hit is not yet known, so the step does nothing.
        if (!finder->isSearching())
            showHit(count - 1, FindBar::WrappedToEndText);
    } else {
        showHit(next, QString());
    }
}

void ViewerControl::showHit(qsizetype index, const QString &note)
{
    // The awaited hit is settled, by the search or by the user; without this, the next batch of
    // hits would pull the view back to the first one.
    m_firstHitFrom = -1;
    m_currentHit = index;
    m_findBar->showNote(note);
    m_backend.showHit(index);
    m_sidePane->showCurrentHit(index);
    updateFindCount();
}

void ViewerControl::updateFindCount()
{
    const DocumentFinder *finder = m_backend.finder();
    if (!finder)
        return;
    // The index is -1 while no hit is marked; the bar also learns whether the count may still
    // grow.
    m_findBar->showCount(int(m_currentHit), int(finder->hits().size()), finder->isSearching());
}
