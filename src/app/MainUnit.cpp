/*
 * Runs the main window: it opens the catalogue, places the search panels, loads the book list a
 * search asks for and shows the current row's PDF. A panel's query goes through RunBookQuery(),
 * which serves the message queue while it works, so a newer search can start inside an older one;
 * m_searchToken tells the older one to give up. Showing a document mostly goes through a posted
 * message. Reconnect() reopens the catalogue and has the panels, dialogs and list refresh
 * themselves. FormCreate() must succeed before the window is of use, as it makes the viewer and
 * opens the catalogue.
 */
#include "app/MainUnit.h"

#include "ui_MainUnit.h"

#include "booklist/BookComposer.h"
#include "booklist/BookLoader.h"
#include "app/CatalogueMenu.h"
#include "app/CommandIcons.h"
#include "app/ImportProgress.h"
#include "app/IndexingStatus.h"
#include "booklist/DocumentNoun.h"
#include "booklist/EmptyListHint.h"
#include "booklist/FavouriteMarks.h"
#include "booklist/MissingFileCheck.h"
#include "booklist/ReferenceExport.h"
#include "base/GeneralErrorReport.h"
#include "base/MessageBoxes.h"
#include "base/PathSettings.h"
#include "base/PrivateMessages.h"
#include "base/SettingsStore.h"
#include "search/SearchPanelFactory.h"
#include "support/AboutUnit.h"
#include "support/DesktopLinks.h"
#include "support/UpgradeUnit.h"
#include "catalogue/DocumentFile.h"
#include "fulltext/FullTextCatalogue.h"
#include "fulltext/FullTextResult.h"
#include "viewer/FileDialogs.h"
#include "viewer/FileLocUnit.h"
#include "viewer/PDFLocUnit.h"
#include "viewer/SuperPDF.h"

#include <QApplication>
#include <QCloseEvent>
#include <QAbstractItemView>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QFontDatabase>
#include <QLabel>
#include <QMenu>
#include <QProgressBar>
#include <QScreen>
#include <QScopeGuard>
#include <QShortcut>
#include <QStatusBar>
#include <QToolBar>
#include <QToolButton>
#include <QWindow>

namespace {

const QString OpenFailedQuestion =
    QStringLiteral("Ошибка открытия файла БД.\rХотите ли Вы указать другой файл?");
const QString SearchingText = QStringLiteral("Поиск…");
const QString LoadingText = QStringLiteral("Загрузка…");
const QString SearchFailedText = QStringLiteral("Поиск не выполнен");
const QString StoppedText = QStringLiteral("Загрузка прервана");
const QString NothingFoundText = QStringLiteral("Документы не найдены");

QWidget *createRealPanel(SearchType type, SearchPanelHost &host, QWidget *owner)
{
    return createSearchPanel(type, host, owner);
}

TSuperPDF *createRealViewer(QWidget *owner)
{
    return new TSuperPDF(owner);
}

// The factory lives in a function-local static, made on first use and shared by the windows of the
// program.
TfrmMain::PanelFactory &panelFactory()
{
    static TfrmMain::PanelFactory factory = createRealPanel;
    return factory;
}

TfrmMain::ViewerFactory &viewerFactory()
{
    static TfrmMain::ViewerFactory factory = createRealViewer;
    return factory;
}

} // namespace

// An empty function puts the real factory back. The factory is asked when a search type is first
// chosen, so a change does not touch panels that exist already.
void TfrmMain::setPanelFactory(PanelFactory factory)
{
    panelFactory() = factory ? std::move(factory) : PanelFactory(createRealPanel);
}

// The factory is asked once in FormCreate(), so it has to be set before that call to have an
// effect on a window.
void TfrmMain::setViewerFactory(ViewerFactory factory)
{
    viewerFactory() = factory ? std::move(factory) : ViewerFactory(createRealViewer);
}

// Builds and connects the widgets only. The catalogue is not opened and the viewer not made until
// FormCreate(), so FViewer is still null here.
TfrmMain::TfrmMain(QWidget *parent) : QMainWindow(parent), m_ui(std::make_unique<Ui::TfrmMain>())
{
    m_ui->setupUi(this);
    setFont(QFontDatabase::systemFont(QFontDatabase::GeneralFont));
    m_composer = std::make_unique<BookComposer>(adoBooks);

    m_ui->cxSplitter1->setStretchFactor(0, 0);
    m_ui->cxSplitter1->setStretchFactor(1, 1);
    // The splitter is not laid out yet: it remembers this size and applies it when first shown,
    // unless LoadViewSettings() has put a stored one in its place.
    m_ui->cxSplitter1->setControlledSize(216);
    m_ui->cxSplitter2->setStretchFactor(0, 0);
    m_ui->cxSplitter2->setStretchFactor(1, 1);
    m_ui->cxSplitter2->setControlledSize(276);

    // This comes before setUpSelector(), which fills the combo box made here, and before the
    // shortcut context of the copy command is set further down.
    setUpCommands();
    m_catalogueMenu = new CatalogueMenu(*this, m_ui->bbOpenCatalogue, m_ui->bbRecentCatalogues);
    setUpSelector();
    setUpStatusBar();

    BookListView *grid = m_ui->gridList;
    // A change of row counts only in the Books state. While a list is loading the state is another
    // one, so that arriving rows do not open documents.
    connect(grid, &BookListView::currentRowChanged, this, [this] {
        if (m_afterScroll == AfterScrollHandler::Books)
            qryBooksAfterScroll();
    });
    connect(grid, &BookListView::rowDoubleClicked, this, &TfrmMain::tvListDblClick);
    connect(grid, &BookListView::enterPressed, this, &TfrmMain::tvListKeyPress);
    connect(grid, &BookListView::contextMenuRequestedAt, this, &TfrmMain::tvListMouseDown);
    connect(grid, &BookListView::focusEntered, this, &TfrmMain::gridListEnter);
    grid->setShowAnnotations(m_ui->bbShowAnnot->isChecked());
    // Until a search type is chosen, the empty list says what to do, as
    // the empty search pane does.
    m_listHint = new EmptyListHint(grid);
    m_listHint->setText(m_ui->lblSearchHint->text());

    // The loaded rows whose PDF file is missing, found in the background.
    m_missingFiles = new MissingFileCheck(m_books);
    connect(m_missingFiles, &MissingFileCheck::finished, this, [this](int missing) {
        m_statusPanel2->setText(missing == 0 ? QString() : QStringLiteral("из них без файла: %1").arg(missing));
    });

    // The stars of the starred documents, and the command that sets them.
    m_favouriteMarks = new FavouriteMarks(m_books, *grid, m_favourites);
    connect(grid, &BookListView::currentRowChanged, this, &TfrmMain::followFavourite);
    connect(&m_favourites, &Favourites::changed, this, &TfrmMain::followFavourite);
    connect(&m_books, &QAbstractItemModel::modelReset, this, &TfrmMain::followFavourite);
    // None of the signals above has been emitted yet, so the command's first state is set by hand.
    followFavourite();

    // The list's export; Ctrl+C copies references only while the list has
    // the focus, so that the text boxes keep their own.
    m_export = new ReferenceExport(*grid, *m_composer, this);
    using Format = ReferenceExport::Format;
    connect(m_ui->bbExportGost, &QAction::triggered, this, [this] { m_export->exportToFile(Format::GostText); });
    connect(m_ui->bbExportGostHtml, &QAction::triggered, this, [this] { m_export->exportToFile(Format::GostHtml); });
    connect(m_ui->bbExportCsv, &QAction::triggered, this, [this] { m_export->exportToFile(Format::Csv); });
    connect(m_ui->bbExportBibTeX, &QAction::triggered, this, [this] { m_export->exportToFile(Format::BibTeX); });
    connect(m_ui->bbExportRis, &QAction::triggered, this, [this] { m_export->exportToFile(Format::Ris); });
    connect(m_ui->bbCopyReferences, &QAction::triggered, m_export, &ReferenceExport::copyReferences);
    // Has to follow setUpCommands(), which gives the window's actions a window-wide context; set
    // earlier, this narrower one would be overwritten.
    m_ui->bbCopyReferences->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    grid->addAction(m_ui->bbCopyReferences);

    // Esc while a list loads stops it; the rows shown so far stay.
    m_stopLoading = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    m_stopLoading->setContext(Qt::WindowShortcut);
    // Enabled by loadBooks() only while rows are being read. Left on, it would take Esc from the
    // widgets and from the stopping of an index build.
    m_stopLoading->setEnabled(false);
    // Only raises a flag: the progress callback in loadBooks() reads it and ends the loading
    // between two steps.
    connect(m_stopLoading, &QShortcut::activated, this, [this] { m_stopRequested = true; });
    new ImportProgress(adoBooks, this);
    m_fullText = std::make_unique<FullTextCatalogue>();
    m_indexingStatus = new IndexingStatus(*m_fullText, m_ui->barStatus);

    // Closing the connection closes the book list on it as well.
    connect(&adoBooks, &CatalogueConnection::closed, this, &TfrmMain::detachBookList);

}

// Defined here, where Ui::TfrmMain is a complete type, as the unique_ptr needs in order to delete
// it.
TfrmMain::~TfrmMain() = default;

void TfrmMain::setUpCommands()
{
    Ui::TfrmMain &ui = *m_ui;
    // The commands that carry an icon in the menus and on the toolbar.
    for (QAction *action : {ui.bbShowDoc, ui.bbNewWindow, ui.bbPrint, ui.bbFirstPage, ui.bbPrevPage, ui.bbNextPage,
                            ui.bbLastPage, ui.bbAbout})
        action->setIcon(CommandIcons::command(action->objectName()));

    // The toolbar: the selector, then the document, print and page commands.
    QToolBar *bar = ui.barCommands;
    bar->setAllowedAreas(Qt::AllToolBarAreas);
    bar->setToolButtonStyle(Qt::ToolButtonIconOnly);
    bar->setContextMenuPolicy(Qt::PreventContextMenu);
    auto *caption = new QLabel(QStringLiteral("Тип поиска:"), bar);
    caption->setContentsMargins(4, 0, 4, 0);
    bar->addWidget(caption);
    m_searchType = new QComboBox(bar);
    m_searchType->setObjectName(QStringLiteral("bbSearchType"));
    m_searchType->setFixedWidth(152);
    m_searchType->setToolTip(QStringLiteral("Выберите тип поиска документов"));
    m_searchType->setAccessibleName(QStringLiteral("Тип поиска:"));
    caption->setBuddy(m_searchType);
    bar->addWidget(m_searchType);
    bar->addSeparator();
    bar->addAction(ui.bbShowDoc);
    // The toolbar makes the button when the action is added, so it can be looked up only after
    // that.
    if (auto *button = qobject_cast<QToolButton *>(bar->widgetForAction(ui.bbShowDoc)))
        button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    bar->addSeparator();
    bar->addAction(ui.bbPrint);
    bar->addSeparator();
    bar->addAction(ui.bbFirstPage);
    bar->addAction(ui.bbPrevPage);
    bar->addAction(ui.bbNextPage);
    bar->addAction(ui.bbLastPage);
    setContextMenuPolicy(Qt::NoContextMenu);

    m_pmList = new QMenu(this);
    m_pmList->addAction(ui.bbShowDoc);
    m_pmList->addAction(ui.bbNewWindow);
    m_pmList->addSeparator();
    m_pmList->addAction(ui.bbFavourite);

    // Shortcuts work wherever the focus is in the window.
    for (QAction *action : findChildren<QAction *>())
        action->setShortcutContext(Qt::WindowShortcut);
    // Added to the window as well, so that their shortcuts do not depend on a menu or toolbar that
    // carries them.
    addActions({ui.bbShowDoc, ui.bbNewWindow, ui.bbFavourite, ui.bbPrint, ui.bbExit});

    connect(ui.bbShowDoc, &QAction::triggered, this, &TfrmMain::bbShowDocClick);
    connect(ui.bbNewWindow, &QAction::triggered, this, &TfrmMain::bbNewWindowClick);
    connect(ui.bbFavourite, &QAction::triggered, this, &TfrmMain::bbFavouriteClick);
    connect(ui.bbShowAnnot, &QAction::triggered, this, &TfrmMain::bbShowAnnotClick);
    connect(ui.bbShowAuthors, &QAction::triggered, this, &TfrmMain::bbShowAuthorsClick);
    // The text panels read this option from the store at every search.
    ui.bbIgnoreYo->setChecked(SettingsStore::value(Settings::IgnoreYo));
    connect(ui.bbIgnoreYo, &QAction::toggled, this, [](bool on) {
        // Stored at once, unlike the view options, which wait for SaveViewSettings() at the
        // window's close.
        SettingsStore::Writer writer(SettingsStore::Scope::User);
        writer.write(Settings::IgnoreYo, on);
        writer.commit();
    });
    connect(ui.bbFileLocation, &QAction::triggered, this, &TfrmMain::bbFileLocationClick);
    connect(ui.bbAbout, &QAction::triggered, this, &TfrmMain::bbAboutClick);
    connect(ui.bbUpgrade, &QAction::triggered, this, &TfrmMain::bbUpgradeClick);
    connect(ui.bbExit, &QAction::triggered, this, &TfrmMain::bbExitClick);
    connect(ui.bbPrint, &QAction::triggered, this, [this] { viewerCommand(&TSuperPDF::PrintWithDialog); });
    connect(ui.bbFirstPage, &QAction::triggered, this, [this] { viewerCommand(&TSuperPDF::GotoFirstPage); });
    connect(ui.bbPrevPage, &QAction::triggered, this, [this] { viewerCommand(&TSuperPDF::GotoPreviousPage); });
    connect(ui.bbNextPage, &QAction::triggered, this, [this] { viewerCommand(&TSuperPDF::GotoNextPage); });
    connect(ui.bbLastPage, &QAction::triggered, this, [this] { viewerCommand(&TSuperPDF::GotoLastPage); });
}

void TfrmMain::setUpSelector()
{
    // The items follow the order of SearchTypes, so an item's index is the search type's number.
    // The index of m_panels and the stored setting rely on this.
    for (const SearchTypeInfo &info : SearchTypes)
        m_searchType->addItem(CommandIcons::searchType(info.type), QString::fromUtf8(info.caption));
    // The drop-down list is as wide as its longest caption, the box itself 152.
    int widest = 0;
    for (int index = 0; index < SearchTypeCount; ++index)
        widest = qMax(widest, m_searchType->fontMetrics().horizontalAdvance(m_searchType->itemText(index)));
    // Room for the style's check mark column and the icon beside the text.
    m_searchType->view()->setMinimumWidth(widest + m_searchType->iconSize().width() + 64);
    m_searchType->view()->setTextElideMode(Qt::ElideNone);
    // Adding the first item to an empty combo box selects it, so the choice is taken back. This is
    // done before connecting, so that no panel is created during set-up.
    m_searchType->setCurrentIndex(-1);
    connect(m_searchType, &QComboBox::currentIndexChanged, this, &TfrmMain::bbSearchTypeChange);
}

void TfrmMain::setUpStatusBar()
{
    QStatusBar *bar = m_ui->barStatus;
    // A font height of 12 gives 18 and so the minimum of 20; a height of 18 gives 24.
    bar->setFixedHeight(qMax(20, fontMetrics().height() + 6));
    bar->setSizeGripEnabled(true);
    m_statusPanel0 = new QLabel(bar);
    m_statusPanel0->setObjectName(QStringLiteral("barStatusPanel0"));
    m_statusPanel0->setFixedWidth(200);
    bar->addWidget(m_statusPanel0);
    auto *container = new QWidget(bar);
    container->setObjectName(QStringLiteral("barStatusContainer1"));
    // The fixed width belongs to the container and not to the progress bar, so that the panels
    // beside it stay in place when the bar is hidden.
    container->setFixedWidth(150);
    auto *layout = new QHBoxLayout(container);
    layout->setContentsMargins(1, 1, 1, 1);
    m_barProgress = new QProgressBar(container);
    m_barProgress->setObjectName(QStringLiteral("barProgress"));
    m_barProgress->setTextVisible(false);
    // A row of separate segments, as the classic desktop progress bar draws it.
    m_barProgress->setStyleSheet(QStringLiteral(
        "QProgressBar { border: 1px solid palette(mid); background: palette(base); }"
        "QProgressBar::chunk { background: palette(highlight); width: 7px; margin: 1px; }"));
    m_barProgress->setRange(0, 100);
    m_barProgress->setValue(0);
    m_barProgress->setAccessibleName(QStringLiteral("Ход загрузки"));
    m_barProgress->hide();
    layout->addWidget(m_barProgress);
    bar->addWidget(container);
    m_statusPanel2 = new QLabel(bar);
    m_statusPanel2->setObjectName(QStringLiteral("barStatusPanel2"));
    bar->addWidget(m_statusPanel2, 1);
}

// ---------------------------------------------------------------------------
// Start-up and end

bool TfrmMain::FormCreate()
{
    // Without a viewer the start-up ends here. FEndRequested then keeps closeEvent() from storing
    // settings that were never loaded.
    try {
        FViewer.reset(viewerFactory()(this));
    } catch (const std::exception &error) {
        MessageBoxes::error(this, GeneralErrorReport::textOf(error));
        FEndRequested = true;
        return false;
    }

    // An absent or empty stored value leaves the path that PathSettings already has.
    if (SettingsStore::keyExists(SettingsStore::Scope::Machine)) {
        PathSettings &paths = PathSettings::current();
        if (const auto pdf = SettingsStore::stored(Settings::PDFPath);
            pdf && !pdf->isEmpty())
            paths.pdfFolder = *pdf;
        if (const auto db = SettingsStore::stored(Settings::DBFile);
            db && !db->isEmpty())
            paths.databaseFile = *db;
    }
    // Applied after the stored paths, so that a catalogue named for this start wins over them.
    if (!m_startCatalogue.isEmpty())
        PathSettings::current().useCatalogue(m_startCatalogue);

    if (!openCatalogue()) {
        FEndRequested = true;
        return false;
    }

    setFont(QFontDatabase::systemFont(QFontDatabase::GeneralFont));
    // Restoring the search type creates its panel at once through bbSearchTypeChange(), so this
    // waits until the catalogue is open.
    LoadViewSettings();
    return true;
}

bool TfrmMain::openCatalogue()
{
    // Goes round until a file opens or the user gives up, either by answering no or by leaving the
    // file dialog without a choice. Each picked file becomes the path tried on the next round.
    for (;;) {
        adoBooks.setDatabaseFile(PathSettings::current().databaseFile);
        try {
            adoBooks.open();
            // Stored only once the file has opened, so a wrong pick is not kept for the next
            // start. A path that came from the settings or from the start is not written back.
            if (m_userPickedDatabase)
                storeDatabaseFile();
            return true;
        } catch (const CatalogueError &) {
            // The engine's own text is not shown: the question says it all.
        }
        if (!MessageBoxes::askErrorYesNo(this, OpenFailedQuestion))
            return false;
        const QString picked = FileDialogs::openDatabaseFile(this, PathSettings::current().databaseFile);
        if (picked.isEmpty())
            return false;
        PathSettings::current().databaseFile = picked;
        m_userPickedDatabase = true;
    }
}

void TfrmMain::storeDatabaseFile()
{
    SettingsStore::storeMachineText(Settings::DBFile, PathSettings::current().databaseFile, this);
}

void TfrmMain::LoadViewSettings()
{
    using Scope = SettingsStore::Scope;
    // On a first start there is no key yet, and the states set in the constructor and the form
    // stay.
    if (!SettingsStore::keyExists(Scope::User))
        return;

    m_ui->bbShowAnnot->setChecked(SettingsStore::stored(Settings::ShowAnnotations).value_or(true));
    // setChecked() does not emit triggered(), so the handler is called by hand. The authors option
    // needs no such call: loadBooks() reads it when it fills the list.
    bbShowAnnotClick();
    m_ui->bbShowAuthors->setChecked(SettingsStore::stored(Settings::ShowAuthors).value_or(false));
    m_ui->bbAutoShow->setChecked(SettingsStore::stored(Settings::AutoShow).value_or(false));

    const int searchType = SettingsStore::stored(Settings::SearchType).value_or(0);
    // A number outside the known types selects nothing; one that was never stored counts as 0, the
    // first type.
    m_searchType->setCurrentIndex(searchTypeOfNumber(searchType) ? searchType : -1);

    // Each splitter's size is applied only together with its state.
    const auto applyPair = [](CollapsibleSplitter *splitter, const SettingKey<int> &stateKey, const SettingKey<int> &sizeKey) {
        // Without a stored state the size is ignored too. A state other than 0 or 1 leaves the
        // splitter as it is, but the size still counts.
        const auto state = SettingsStore::stored(stateKey);
        if (!state)
            return;
        if (*state == 0 || *state == 1)
            splitter->setCollapsed(*state == 1);
        // The state goes first: a splitter just collapsed only remembers the size, so state 1 with
        // size 216 stays closed and opens at 216 later.
        if (const auto size = SettingsStore::stored(sizeKey))
            splitter->setControlledSize(*size);
    };
    applyPair(m_ui->cxSplitter1, Settings::SearchState, Settings::SearchWidth);
    applyPair(m_ui->cxSplitter2, Settings::ListState, Settings::ListHeight);
}

void TfrmMain::SaveViewSettings()
{
    SettingsStore::Writer writer(SettingsStore::Scope::User);
    if (!writer.isWritable())
        return;
    writer.write(Settings::ShowAnnotations, m_ui->bbShowAnnot->isChecked());
    writer.write(Settings::ShowAuthors, m_ui->bbShowAuthors->isChecked());
    writer.write(Settings::AutoShow, m_ui->bbAutoShow->isChecked());
    // With no type chosen this is -1, which LoadViewSettings() turns back into no choice.
    writer.write(Settings::SearchType, m_searchType->currentIndex());
    writer.write(Settings::ListState, m_ui->cxSplitter2->isCollapsed() ? 1 : 0);
    // For a collapsed splitter controlledSize() answers the remembered open size, so a zero height
    // is not stored in its place.
    writer.write(Settings::ListHeight, m_ui->cxSplitter2->controlledSize());
    writer.write(Settings::SearchState, m_ui->cxSplitter1->isCollapsed() ? 1 : 0);
    writer.write(Settings::SearchWidth, m_ui->cxSplitter1->controlledSize());
    writer.commit();
}

void TfrmMain::FormClose()
{
    // The settings are saved while the widgets still hold their state. Resetting the viewer comes
    // last and also marks the work as done: a second close event finds FViewer null and does not
    // save again.
    m_catalogueMenu->rememberOpened();
    SaveViewSettings();
    FViewer.reset();
}

void TfrmMain::closeEvent(QCloseEvent *event)
{
    // A copy that never finished its start-up stores nothing.
    if (!FEndRequested && FViewer)
        FormClose();
    event->accept();
}

void TfrmMain::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    // Watch for the window's first exposure, when a window manager has
    // already given a maximised window its size.
    if (!m_firstExposeSeen && windowHandle())
        windowHandle()->installEventFilter(this);
}

bool TfrmMain::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == windowHandle() && event->type() == QEvent::Expose && windowHandle()->isExposed()
        && !m_firstExposeSeen) {
        // The filter serves one exposure only. The flag also keeps showEvent() from installing it
        // again when the window is hidden and shown later.
        m_firstExposeSeen = true;
        windowHandle()->removeEventFilter(this);
        // Without a window manager nothing maximises the window: it fills
        // the desktop's free area then, and stays maximised for the program.
        const QRect desktop = screen()->availableGeometry();
        // A maximised window 1000 wide on a desktop 1920 wide was not sized by anyone and is
        // stretched; one that already has the full width is left alone.
        if (isMaximized() && windowHandle()->geometry().width() < desktop.width())
            windowHandle()->setGeometry(desktop);
    }
    return QMainWindow::eventFilter(watched, event);
}

// ---------------------------------------------------------------------------
// Search panels

QWidget *TfrmMain::searchPanel(int index) const
{
    // Null for a number that is no search type and for a type whose panel has not been created or
    // has been deleted.
    return searchTypeOfNumber(index) ? m_panels[index].data() : nullptr;
}

void TfrmMain::bbSearchTypeChange(int index)
{
    // The index is -1 when nothing is selected; the panel on show then stays.
    const std::optional<SearchType> type = searchTypeOfNumber(index);
    if (!type)
        return;
    try {
        QWidget *panel = m_panels[index];
        // A panel is made when its type is first chosen and kept afterwards, so going back to a
        // type finds its panel as it was left.
        if (!panel) {
            panel = panelFactory()(*type, *this, this);
            m_panels[index] = panel;
            // Kept beside m_panels, which is ordered by type, because Reconnect() refreshes the
            // panels in the order they were created.
            m_panelsInCreationOrder.append(panel);
        }
        ShowSearchPanel(panel);
    } catch (const std::exception &) {
        // Creating or placing a panel failed: the catalogue is reopened,
        // silently; when even that fails, the user is told and the window
        // goes on without the panel.
        try {
            Reconnect();
        } catch (const std::exception &error) {
            GeneralErrorReport::report(error);
        }
    }
}

void TfrmMain::ShowSearchPanel(QWidget *panel)
{
    // A new panel has the window as its parent. It moves into the search pane the first time it is
    // shown, as a plain child widget and not a window of its own.
    if (panel->parentWidget() != m_ui->pnlPlace) {
        panel->setParent(m_ui->pnlPlace);
        panel->setWindowFlags(Qt::Widget);
        m_ui->pnlPlace->layout()->addWidget(panel);
    }
    for (const QPointer<QWidget> &each : m_panels)
        if (each && each != panel)
            each->setVisible(false);
    panel->setVisible(true);
    m_ui->lblSearchHint->hide();
    // Before the first search the hint still asks for a search type, which has now been chosen.
    // After a search the hint belongs to its result and is left.
    if (FLastSql.isEmpty())
        m_listHint->setText(QString());
}

void TfrmMain::Reconnect()
{
    // Closing also empties the book list, through the closed signal connected to detachBookList().
    // If open() throws, nothing below runs: no form is told to refresh and the caller has to
    // report the failure.
    adoBooks.close();
    adoBooks.open();
    // The receivers are gathered first, as guarded pointers, because handling one refresh may
    // delete a form further on; such a form turns null and is passed over.
    QList<QPointer<QObject>> forms;
    for (const QPointer<QWidget> &panel : m_panelsInCreationOrder)
        forms.append(panel.data());
    for (QDialog *dialog : findChildren<QDialog *>(Qt::FindDirectChildrenOnly))
        forms.append(dialog);
    for (const QPointer<QObject> &form : forms)
        if (form)
            PrivateMessages::send(form, PrivateMessages::Refresh);
    // The window comes last, so that its own query runs again after the panels and dialogs have
    // refreshed.
    PrivateMessages::send(this, PrivateMessages::Refresh);
}

bool TfrmMain::event(QEvent *event)
{
    const int type = event->type();
    if (type == PrivateMessages::ShowDocument) {
        // A request that arrives while a document is being shown is dropped, not kept for later.
        if (!FShowing)
            ShowDocument();
        return true;
    }
    if (type == PrivateMessages::LoadingFinished) {
        m_afterScroll = AfterScrollHandler::Books;
        return true;
    }
    if (type == PrivateMessages::Refresh) {
        // RunBookQuery() ignores a text equal to FLastSql, so that is cleared to make the same
        // query run again. If no query was run yet, both are empty and nothing happens.
        const QString text = FLastSql;
        FLastSql.clear();
        RunBookQuery(text);
        return true;
    }
    return QMainWindow::event(event);
}

// ---------------------------------------------------------------------------
// The book list

void TfrmMain::RunBookQuery(const QString &text)
{
    // The text already shown or being loaded is not run again; Refresh and RunRankedBookQuery()
    // clear FLastSql first to get past this.
    if (text == FLastSql)
        return;
    FLastSql = text;
    // Marks this search as the newest. If this one takes 5 and the message queue, served below,
    // starts another, that one takes 6; on return this one sees 5 against 6 and leaves without
    // touching the newer list.
    const quint64 token = ++m_searchToken;

    m_afterScroll = AfterScrollHandler::None;
    m_listHint->setText(QString());
    m_statusPanel2->clear();
    detachBookList();
    // The check by text keeps snippets of an earlier ranked search out of an ordinary one. The
    // function holds its own copy of the result pointer, so it does not depend on m_foundText
    // staying the same. It follows detachBookList(), which clears the model.
    if (text == m_rankedSql)
        m_books.setSnippetSource([found = m_foundText](qint64 bookId) { return found->snippet(bookId); });

    CatalogueResult result;
    try {
        // This serves the message queue, so the token is checked before the query is spent on a
        // search already replaced.
        qryBooksBeforeOpen();
        if (token != m_searchToken)
            return;
        result = adoBooks.query(text);
        m_composer->bindColumns(result);
    } catch (const CatalogueError &) {
        searchFailed(text);
        return;
    }
    qryBooksAfterOpen(result);
    // qryBooksAfterOpen() has served the queue too, so a newer search may have filled the list by
    // now.
    if (token != m_searchToken)
        return;

    // A list folded away by the user is opened again, so that the result is seen.
    if (m_ui->cxSplitter2->isCollapsed())
        m_ui->cxSplitter2->setCollapsed(false);

    // The model is attached while still empty: rows then show as they are read, and remain if the
    // loading is stopped.
    m_ui->gridList->setBookModel(&m_books);
    m_bookListAttached = true;
    try {
        if (!loadBooks(result, token))
            return; // a newer search replaced this one
    } catch (const CatalogueError &) {
        detachBookList();
        searchFailed(text);
        return;
    }
    // Reached by a stopped load as well. Forgetting the failed text gives it a fresh reconnect if
    // it fails again later.
    m_failedSql.clear();
    m_barProgress->setRange(0, 100);
    m_barProgress->setValue(0);
    m_barProgress->hide();
}

void TfrmMain::RunRankedBookQuery(const QString &text, std::shared_ptr<FullTextResult> result)
{
    // Always run: the same documents found by other words show other snippets.
    m_rankedSql = text;
    // Both the text and the result must be in place before RunBookQuery(), which compares the text
    // with m_rankedSql to decide whether the list gets snippets.
    m_foundText = std::move(result);
    FLastSql.clear();
    RunBookQuery(text);
}

void TfrmMain::qryBooksBeforeOpen()
{
    m_afterScroll = AfterScrollHandler::None;
    // At most one wait cursor is pushed. A search that replaces another takes over the cursor
    // already set, and loadingFinished() takes it off once.
    if (!QApplication::overrideCursor())
        QApplication::setOverrideCursor(Qt::WaitCursor);
    m_statusPanel0->setText(SearchingText);
    serveMessageQueue();
}

void TfrmMain::qryBooksAfterOpen(const CatalogueResult &result)
{
    const int count = int(result.rows.size());
    // A range from 0 to 0 would turn the bar into a busy indicator, so an empty result gets a
    // range of 1.
    m_barProgress->setRange(0, qMax(count, 1));
    m_barProgress->setValue(0);
    m_barProgress->show();
    // Set before the queue is served, so that a row change during loading is not taken for the
    // user's own move in the list.
    m_afterScroll = AfterScrollHandler::Progress;
    m_ui->bbShowDoc->setEnabled(count > 0);
    m_ui->bbNewWindow->setEnabled(count > 0);
    m_statusPanel0->setText(LoadingText);
    serveMessageQueue();
}

// Fills the model from the result. Returns false only when a newer search has taken over; a load
// stopped with Esc returns true and keeps the rows read so far.
bool TfrmMain::loadBooks(CatalogueResult &result, quint64 token)
{
    BookLoader loader(*m_composer, m_books);
    m_stopRequested = false;
    m_stopLoading->setEnabled(true);
    // Gives Esc back on every way out, an exception from the loader included.
    const auto stopListening = qScopeGuard([this] { m_stopLoading->setEnabled(false); });
    const bool loaded = loader.load(result, m_ui->bbShowAuthors->isChecked(), [&](int rowsRead) {
        m_barProgress->setValue(rowsRead);
        serveMessageQueue();
        // Asked after the queue was served, since that is when a newer search or Esc can have come
        // in. False ends the loading.
        return token == m_searchToken && !m_stopRequested;
    });
    // A replaced search must not finish here: the sorting, cursor and status now belong to the
    // newer one.
    if (token != m_searchToken)
        return false;
    loadingFinished(m_books.count(), !loaded);
    return true;
}

void TfrmMain::loadingFinished(int count, bool stopped)
{
    // A ranked result keeps the order in which it was read, as sorting by title would lose the
    // ranking.
    if (m_books.hasSnippets())
        m_ui->gridList->showReadOrder();
    else
        m_ui->gridList->sortByTitle();
    m_listHint->setText(NothingFoundText);
    m_missingFiles->start(PathSettings::current().pdfFolder);
    m_barProgress->setValue(0);
    // Takes off the wait cursor set in qryBooksBeforeOpen().
    QApplication::restoreOverrideCursor();
    if (stopped)
        m_statusPanel0->setText(StoppedText);
    else
        m_statusPanel0->setText(count == 0 ? QString() : QString::number(count) + QLatin1Char(' ') + DocumentNoun(count));
    PrivateMessages::post(this, PrivateMessages::LoadingFinished);
    m_afterScroll = AfterScrollHandler::Books;
}

void TfrmMain::searchFailed(const QString &text)
{
    // Removes whatever override cursors are left, so that an error box does not come up under a
    // wait cursor.
    while (QApplication::overrideCursor())
        QApplication::restoreOverrideCursor();
    m_afterScroll = AfterScrollHandler::None;
    // A text is retried once after a successful reconnect, and then left.
    if (m_failedSql == text) {
        m_statusPanel0->setText(SearchFailedText);
        return;
    }
    // Noted before Reconnect(), whose refresh runs the same text again. If that fails too, the
    // check above ends the matter; otherwise failing and reconnecting would go on without end.
    m_failedSql = text;
    try {
        Reconnect();
    } catch (const std::exception &error) {
        m_statusPanel0->setText(SearchFailedText);
        GeneralErrorReport::report(error);
    }
}

void TfrmMain::detachBookList()
{
    m_afterScroll = AfterScrollHandler::None;
    m_bookListAttached = false;
    // The view lets go of the model before the rows are cleared.
    m_ui->gridList->setBookModel(nullptr);
    m_books.clear();
}

void TfrmMain::serveMessageQueue()
{
    QElapsedTimer serving;
    serving.start();
    // Any handler can run in here, a new search or the window's close among them. Callers in a
    // search must compare their token again afterwards and not count on the list being as they
    // left it.
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    m_servingNanoseconds += serving.nsecsElapsed();
}

void TfrmMain::bbShowAnnotClick()
{
    m_ui->gridList->setShowAnnotations(m_ui->bbShowAnnot->isChecked());
}

void TfrmMain::bbShowAuthorsClick()
{
    try {
        // Changes the rows already loaded without running the query again. The composer may need
        // the catalogue for this, hence the error caught here.
        m_books.recompose(*m_composer, m_ui->bbShowAuthors->isChecked());
    } catch (const CatalogueError &error) {
        GeneralErrorReport::report(error);
    }
}

// ---------------------------------------------------------------------------
// The list's own handlers

void TfrmMain::tvListDblClick()
{
    ShowDocument();
}

void TfrmMain::tvListKeyPress()
{
    ShowDocument();
}

void TfrmMain::tvListMouseDown(const QPoint &globalPos)
{
    m_pmList->popup(globalPos);
}

void TfrmMain::gridListEnter()
{
    // Posted and not called directly, so that the change of focus is complete before a document
    // loads or a dialog opens.
    if (m_bookListAttached && m_ui->bbAutoShow->isChecked() && m_books.count() > 0)
        PrivateMessages::post(this, PrivateMessages::ShowDocument);
}

void TfrmMain::qryBooksAfterScroll()
{
    if (m_ui->bbAutoShow->isChecked())
        PrivateMessages::post(this, PrivateMessages::ShowDocument);
}

// ---------------------------------------------------------------------------
// Showing a document

void TfrmMain::bbShowDocClick()
{
    PrivateMessages::post(this, PrivateMessages::ShowDocument);
}

void TfrmMain::bbFavouriteClick()
{
    if (const BookRecord *record = m_ui->gridList->currentRecord())
        m_favouriteMarks->toggle(*record);
}

// The favourite command shows the current document's star.
void TfrmMain::followFavourite()
{
    // Runs on a change of row, of the favourites and of the whole model. setChecked() does not
    // emit triggered(), so following the star here does not toggle it.
    const BookRecord *record = m_ui->gridList->currentRecord();
    m_ui->bbFavourite->setEnabled(record && FavouriteMarks::canBeStarred(*record));
    m_ui->bbFavourite->setChecked(record && m_favouriteMarks->isFavourite(*record));
}

void TfrmMain::ShowDocument()
{
    if (FShowing || !m_bookListAttached || !FViewer)
        return;
    QWidget *control = FViewer->Control();
    // The viewer's widget has no parent until the first document is asked for. It is placed in the
    // document pane then and stays there.
    if (!control->parentWidget()) {
        control->setParent(m_ui->ListView1);
        m_ui->ListView1->layout()->addWidget(control);
        FViewer->Control()->followInTabOrder(m_ui->gridList);
        control->show();
    }
    const BookRecord *record = m_ui->gridList->currentRecord();
    if (!record)
        return;
    const QString base = DocumentFile::baseName(record->pdfName, record->regNo);
    // The record names no file, so there is nothing to look for, and the document shown before
    // stays.
    if (base.isEmpty())
        return;

    // The dialog below runs an event loop of its own, in which another ShowDocument message can
    // arrive. The flag turns it away, and the guard clears it on every way out.
    FShowing = true;
    const auto clearShowing = qScopeGuard([this] { FShowing = false; });

    QString path = DocumentFile::path(PathSettings::current().pdfFolder, base);
    if (DocumentFile::isPresent(path)) {
        control->setVisible(true);
    } else {
        TfrmPDFLoc dialog(this);
        dialog.FileName = base + QStringLiteral(".pdf");
        if (dialog.exec() == QDialog::Accepted) {
            m_missingFiles->start(PathSettings::current().pdfFolder);
            // The path is built anew, since the accepted dialog may have changed the PDF folder.
            path = DocumentFile::path(PathSettings::current().pdfFolder, base);
            control->setVisible(true);
        } else {
            // Refusing to locate the file hides the page, so that the previous document does not
            // pass for the current row's.
            control->setVisible(false);
        }
    }
    // The focus stays where it was, in the list as a mail reader's preview
    // leaves it, so that Down goes on to the next row; Tab or a click takes
    // it into the page.
    if (control->isVisibleTo(m_ui->ListView1) && path != FLoadedFile) {
        // Reached only for another file than the one loaded, so asking for the same document again
        // keeps the page being read.
        FLoadedFile = path;
        loadDocument(path, record->bookId);
    }
    // isVisibleTo() asks whether the widget would show if the pane did, so the commands do not go
    // off merely because the pane itself is hidden.
    const bool shown = control->isVisibleTo(m_ui->ListView1);
    for (QAction *command : {m_ui->bbPrint, m_ui->bbFirstPage, m_ui->bbLastPage, m_ui->bbNextPage, m_ui->bbPrevPage})
        command->setEnabled(shown);
}

void TfrmMain::loadDocument(const QString &path, qint64 bookId)
{
    // A document found in its text opens at its first page with a hit, the
    // words found there marked (F3 goes on to the next).
    const FullTextHit *hit = m_books.hasSnippets() && m_foundText ? m_foundText->hit(bookId) : nullptr;
    // Without a hit or without words to mark, the file is loaded in the ordinary way. The page of
    // a hit counts from 1 and the viewer's from 0: page 5 is passed as 4.
    const QStringList words = hit ? m_foundText->foundWords(bookId) : QStringList();
    if (hit && !words.isEmpty())
        FViewer->LoadFileAt(path, hit->page - 1, words);
    else
        FViewer->LoadFile(path);
}

// The document of the current row in the desktop's own PDF program, found
// (or located) as for showing it here.
void TfrmMain::bbNewWindowClick()
{
    ShowDocument();
    // FLoadedFile keeps its name when the user declines to locate a file. The viewer is hidden
    // then, and this check keeps the earlier document from being opened instead.
    if (FLoadedFile.isEmpty() || !FViewer || !FViewer->Control()->isVisibleTo(m_ui->ListView1))
        return;
    if (!DesktopLinks::open(QUrl::fromLocalFile(FLoadedFile)))
        MessageBoxes::error(this, QStringLiteral("Не удалось открыть документ %1 в программе просмотра PDF.")
                                      .arg(QDir::toNativeSeparators(FLoadedFile)));
}

void TfrmMain::viewerCommand(void (TSuperPDF::*operation)())
{
    // The print and page commands come through here as pointers to viewer methods, so that one
    // check covers them: they do nothing before a document is loaded or after the viewer is gone.
    if (!FLoadedFile.isEmpty() && FViewer)
        (FViewer.get()->*operation)();
}

// ---------------------------------------------------------------------------
// Dialogs and end

void TfrmMain::bbFileLocationClick()
{
    TfrmSettings dialog(this);
    // The accepted settings may name another PDF folder, so the search for rows without a file
    // starts again.
    if (dialog.exec() == QDialog::Accepted)
        m_missingFiles->start(PathSettings::current().pdfFolder);
}

void TfrmMain::bbAboutClick()
{
    // The box reads the catalogue's years; when even a reconnect does not
    // bring them, the user is told why and the window goes on.
    try {
        // The box is handed Reconnect() as a callback, so that it can have the catalogue reopened
        // and the list refreshed with it.
        TfrmAbout dialog(this, adoBooks, [this] { Reconnect(); });
        dialog.exec();
    } catch (const std::exception &error) {
        GeneralErrorReport::report(error);
    }
}

void TfrmMain::bbUpgradeClick()
{
    TfrmCheckUpgrade dialog(this);
    dialog.exec();
}

void TfrmMain::bbExitClick()
{
    // Goes through closeEvent(), so leaving by this command stores the settings just as closing
    // the window does.
    close();
}
