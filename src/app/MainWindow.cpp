/*
 * Builds the program's main window and connects the search panels, the book list and the document
 * viewer. The constructor makes the widgets and helpers; initialize then creates the viewer, opens
 * the catalogue and restores the stored view, and has to succeed before closing the window saves
 * anything. A search panel receives the window as its host and sends queries through it to the
 * book list controller, whose current row can in turn make the document controller show a file.
 * All of them share one catalogue connection, which reconnect closes and opens again before the
 * list repeats its last query.
 */
#include "app/MainWindow.h"

#include "ui_MainWindow.h"

#include "booklist/BookComposer.h"
#include "app/BookListController.h"
#include "app/CatalogueMenu.h"
#include "app/CollapsibleSplitter.h"
#include "app/CommandIcons.h"
#include "app/ImportProgress.h"
#include "app/IndexingStatus.h"
#include "app/MenuAccelerators.h"
#include "app/ShownDocumentController.h"
#include "app/ViewerMenus.h"
#include "booklist/DocumentNoun.h"
#include "booklist/EmptyListHint.h"
#include "booklist/FavouriteMarks.h"
#include "booklist/MissingFileCheck.h"
#include "booklist/ReferenceExport.h"
#include "widgets/GeneralErrorReport.h"
#include "widgets/MessageBoxes.h"
#include "widgets/Announcer.h"
#include "widgets/ReadableColours.h"
#include "widgets/ToolBarOverflow.h"
#include "base/PathSettings.h"
#include "base/SettingsStore.h"
#include "widgets/MachineSettings.h"
#include "search/SearchPanelFactory.h"
#include "support/AboutDialog.h"
#include "support/DesktopLinks.h"
#include "support/UpdateDialog.h"
#include "catalogue/BookQuerySql.h"
#include "catalogue/DocumentFile.h"
#include "catalogue/RegularFile.h"
#include "fulltext/FullTextCatalogue.h"
#include "fulltext/FullTextResult.h"
#include "viewer/FileDialogs.h"
#include "viewer/FileLocationDialog.h"
#include "viewer/MissingFileDialog.h"
#include "viewer/DocumentViewer.h"
#include "viewer/ViewerControl.h"

#include <QApplication>
#include <QCloseEvent>
#include <QAbstractItemView>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QFontDatabase>
#include <QLabel>
#include <QMenu>
#include <QProgressBar>
#include <QScreen>
#include <QShortcut>
#include <QScopeGuard>
#include <QStatusBar>
#include <QToolBar>
#include <QToolButton>
#include <QWindow>

namespace {

// Between its two sentences, the file and what is wrong with it.
const QString OpenFailedQuestion = QStringLiteral("Ошибка открытия файла БД.\r%1.\rХотите ли Вы указать другой файл?");

// Adapts createSearchPanel, which takes the owner last and the host second, to the signature of
// PanelFactory.
QWidget *createRealPanel(SearchType type, SearchPanelHost &host, QWidget *owner)
{
    return createSearchPanel(type, host, owner);
}

DocumentViewer *createRealViewer(QWidget *owner)
{
    return new DocumentViewer(owner);
}

// The function-local static is made at first use, so a factory can be set before any window
// exists. It is shared by all windows of the process.
MainWindow::PanelFactory &panelFactory()
{
    static MainWindow::PanelFactory factory = createRealPanel;
    return factory;
}

MainWindow::ViewerFactory &viewerFactory()
{
    static MainWindow::ViewerFactory factory = createRealViewer;
    return factory;
}

} // namespace

// A new factory affects only panels not made yet: each window keeps a panel it has already created
// and does not ask the factory for it again.
void MainWindow::setPanelFactory(PanelFactory factory)
{
    panelFactory() = factory ? std::move(factory) : PanelFactory(createRealPanel);
}

// Has to be called before initialize, the one place where the viewer is made. An empty
// std::function converts to false, which selects the real factory.
void MainWindow::setViewerFactory(ViewerFactory factory)
{
    viewerFactory() = factory ? std::move(factory) : ViewerFactory(createRealViewer);
}

// The order of the steps matters: setUpCommands makes the selector that setUpSelector fills, and
// the status bar, the hint and the missing-file check must exist before the book list controller
// is given their pointers. No viewer exists yet and the catalogue is not opened here; both wait
// for initialize.
MainWindow::MainWindow(QWidget *parent)
    : QMainWindow(parent), m_ui(std::make_unique<Ui::MainWindow>())
{
    m_ui->setupUi(this);
    setFont(QFontDatabase::systemFont(QFontDatabase::GeneralFont));
    m_composer = std::make_unique<BookComposer>(m_catalogue);

    // With stretch 0 and 1 the first pane keeps its size and the second takes the room when the
    // window grows. The sizes 216 and 276 are defaults, which loadViewSettings replaces when sizes
    // are stored.
    m_ui->searchSplitter->setStretchFactor(0, 0);
    m_ui->searchSplitter->setStretchFactor(1, 1);
    m_ui->searchSplitter->setControlledSize(216);
    m_ui->listSplitter->setStretchFactor(0, 0);
    m_ui->listSplitter->setStretchFactor(1, 1);
    m_ui->listSplitter->setControlledSize(276);

    setUpCommands();
    m_catalogueMenu = new CatalogueMenu(m_catalogue, this, m_ui->actionOpenCatalogue, m_ui->menuRecentCatalogues);
    // reconnect can throw, and an exception must not leave a slot and enter Qt's event loop, so it
    // is caught and reported here.
    connect(m_catalogueMenu, &CatalogueMenu::reopenRequested, this, [this] {
        try {
            reconnect();
        } catch (const std::exception &error) {
            GeneralErrorReport::report(error);
        }
    });
    setUpSelector();
    setUpStatusBar();

    BookListView *grid = m_ui->bookListView;
    connect(grid, &BookListView::rowDoubleClicked, this, &MainWindow::onBookListDoubleClicked);
    connect(grid, &BookListView::enterPressed, this, &MainWindow::onBookListKeyPressed);
    connect(grid, &BookListView::contextMenuRequestedAt, this, &MainWindow::onBookListPressed);
    connect(grid, &BookListView::focusEntered, this, &MainWindow::onBookListEntered);
    // Brings the grid in line with the form's initial check mark, since loadViewSettings returns
    // without touching either when the user has no stored settings.
    grid->setShowAnnotations(m_ui->actionShowAnnotations->isChecked());
    // Until a search type is chosen, the empty list says what to do, as
    // the empty search pane does.
    m_listHint = new EmptyListHint(grid);
    m_listHint->setText(m_ui->searchHintLabel->text());
    ReadableColours::useHintColour(m_ui->searchHintLabel);

    // The loaded rows whose PDF file is missing, found in the background.
    m_missingFiles = new MissingFileCheck(m_books);
    // Zero missing files clear the label instead of showing a count; three give «из них без файла:
    // 3».
    connect(m_missingFiles, &MissingFileCheck::finished, this, [this](int missing) {
        m_missingFilesText->setText(missing == 0 ? QString() : QStringLiteral("из них без файла: %1").arg(missing));
    });

    // The stars of the starred documents, and the command that sets them.
    m_favouriteMarks = new FavouriteMarks(m_books, *grid, m_favourites);
    // The command must follow three sources: another row becoming current, a star changing
    // anywhere, and the model being reset with new rows. The direct call afterwards sets the state
    // for the list as it is now.
    connect(grid, &BookListView::currentRowChanged, this, &MainWindow::followFavourite);
    connect(&m_favourites, &Favourites::changed, this, &MainWindow::followFavourite);
    connect(&m_books, &QAbstractItemModel::modelReset, this, &MainWindow::followFavourite);
    followFavourite();

    // The list's export; Ctrl+C copies references only while the list has
    // the focus, so that the text boxes keep their own.
    m_export = new ReferenceExport(*grid, *m_composer, this);
    using Format = ReferenceExport::Format;
    connect(m_ui->actionExportGost, &QAction::triggered, this, [this] { m_export->exportToFile(Format::GostText); });
    connect(m_ui->actionExportGostHtml, &QAction::triggered, this, [this] { m_export->exportToFile(Format::GostHtml); });
    connect(m_ui->actionExportCsv, &QAction::triggered, this, [this] { m_export->exportToFile(Format::Csv); });
    connect(m_ui->actionExportBibTeX, &QAction::triggered, this, [this] { m_export->exportToFile(Format::BibTeX); });
    connect(m_ui->actionExportRis, &QAction::triggered, this, [this] { m_export->exportToFile(Format::Ris); });
    connect(m_ui->actionCopyReferences, &QAction::triggered, m_export, &ReferenceExport::copyReferences);
    // This must come after setUpCommands, which gives every action of the window the window-wide
    // context and would undo the narrower one. The shortcut is then live only through the grid, to
    // which the next line adds the action.
    m_ui->actionCopyReferences->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    grid->addAction(m_ui->actionCopyReferences);

    new ImportProgress(m_catalogue, this);
    // Search panels reach this object through fullText(), which dereferences the pointer, so it
    // has to be made before a search type can be chosen.
    m_fullText = std::make_unique<FullTextCatalogue>();
    m_indexingStatus = new IndexingStatus(*m_fullText, m_ui->mainStatusBar);

    // The folder is passed as a function because initialize fills PathSettings only later and the
    // user can change the folder while the program runs; each call reads the current value.
    m_bookList = new BookListController({m_catalogue, m_books, grid, m_statusText, m_missingFilesText, m_progressBar,
                                         m_ui->actionShowDocument, m_ui->actionNewWindow, m_ui->actionShowAuthors,
                                         m_ui->listSplitter, m_listHint, m_missingFiles,
                                         [] { return PathSettings::current().pdfFolder; }, [this] { reconnect(); }},
                                        this);
    connect(m_bookList, &BookListController::currentBookChanged, this, &MainWindow::currentBookChanged);
    // The viewer is passed as a getter, not as a pointer: it is null until initialize creates it
    // and null again after finish has released it.
    m_document = new ShownDocumentController({this, m_ui->viewerPlace, grid, m_books, *m_bookList, m_missingFiles, {m_ui->actionPrint, m_ui->actionFirstPage, m_ui->actionLastPage, m_ui->actionNextPage, m_ui->actionPreviousPage}, [this] { return m_viewer.get(); }},
                                             this);
    // The copy's pages are checked while the window starts; a damaged copy
    // is imported again and what was shown from it is read anew.
    m_catalogue.setPageCheck(CatalogueConnection::PageCheck::Background);
    connect(&m_catalogue, &CatalogueConnection::copyDamaged, this, [this] {
        try {
            reconnect();
        } catch (const std::exception &error) {
            GeneralErrorReport::report(error);
        }
    });
}

// Defined here and not in the header, because the unique_ptr members hold types that are only
// forward-declared there and need their full definitions to be deleted.
MainWindow::~MainWindow() = default;

// Sets up the toolbar, the list's context menu, the shortcuts and the command handlers. Icons are
// looked up by the action's object name, so renaming an action in the form also changes which icon
// is asked for.
void MainWindow::setUpCommands()
{
    Ui::MainWindow &ui = *m_ui;
    // The commands that carry an icon in the menus and on the toolbar.
    for (QAction *action : {ui.actionShowDocument, ui.actionNewWindow, ui.actionPrint, ui.actionFirstPage, ui.actionPreviousPage, ui.actionNextPage,
                            ui.actionLastPage, ui.actionAbout})
        action->setIcon(CommandIcons::command(action->objectName()));

    // The toolbar: the selector, then the document, print and page commands.
    QToolBar *bar = ui.commandsToolBar;
    bar->setAllowedAreas(Qt::AllToolBarAreas);
    bar->setToolButtonStyle(Qt::ToolButtonIconOnly);
    bar->setContextMenuPolicy(Qt::PreventContextMenu);
    auto *caption = new QLabel(QStringLiteral("Тип поиска:"), bar);
    caption->setContentsMargins(4, 0, 4, 0);
    bar->addWidget(caption);
    // Created empty here because the toolbar fixes its place between the caption and the commands;
    // setUpSelector adds the rows later.
    m_searchType = new QComboBox(bar);
    m_searchType->setObjectName(QStringLiteral("searchTypeBox"));
    m_searchType->setFixedWidth(152);
    m_searchType->setToolTip(QStringLiteral("Выберите тип поиска документов"));
    m_searchType->setAccessibleName(QStringLiteral("Тип поиска:"));
    caption->setBuddy(m_searchType);
    bar->addWidget(m_searchType);
    bar->addSeparator();
    bar->addAction(ui.actionShowDocument);
    // The bar shows icons only; this one button is switched to text beside its icon. The cast
    // guards against an action that is represented by some other widget.
    if (auto *button = qobject_cast<QToolButton *>(bar->widgetForAction(ui.actionShowDocument)))
        button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    bar->addSeparator();
    bar->addAction(ui.actionPrint);
    bar->addSeparator();
    bar->addAction(ui.actionFirstPage);
    bar->addAction(ui.actionPreviousPage);
    bar->addAction(ui.actionNextPage);
    bar->addAction(ui.actionLastPage);
    nameToolBarOverflow(bar);
    // Turns off the window's own context menu, in which QMainWindow offers to hide toolbars. The
    // search type selector sits on the toolbar and would vanish with it.
    setContextMenuPolicy(Qt::NoContextMenu);
    // A button's tip names its key as well: «Печатать документ (Ctrl+P)».
    for (QAction *action : bar->actions())
        if (!action->shortcut().isEmpty())
            action->setToolTip(QStringLiteral("%1 (%2)").arg(action->toolTip(),
                                                             action->shortcut().toString(QKeySequence::NativeText)));

    // The menu shares its actions with the menu bar and the toolbar, so enabling or checking an
    // action shows in every place at once.
    m_listMenu = new QMenu(this);
    m_listMenu->addAction(ui.actionShowDocument);
    m_listMenu->addAction(ui.actionNewWindow);
    m_listMenu->addSeparator();
    m_listMenu->addAction(ui.actionFavourite);

    // Shortcuts work wherever the focus is in the window.
    for (QAction *action : findChildren<QAction *>())
        action->setShortcutContext(Qt::WindowShortcut);
    // A shortcut works only through a widget that holds its action. Adding these to the window
    // itself keeps their keys live whatever menu or toolbar shows them.
    addActions({ui.actionShowDocument, ui.actionNewWindow, ui.actionFavourite, ui.actionPrint, ui.actionExit});
    // Ctrl+Q quits as on every desktop; Ctrl+F4 stays for those used to it.
    ui.actionExit->setShortcuts({QKeySequence(Qt::CTRL | Qt::Key_F4), QKeySequence(Qt::CTRL | Qt::Key_Q)});
    // F10 opens the menu bar, as in GNOME and KDE programs.
    auto *openMenuBar = new QShortcut(QKeySequence(Qt::Key_F10), this);
    openMenuBar->setContext(Qt::WindowShortcut);
    connect(openMenuBar, &QShortcut::activated, this,
            [this] { m_ui->mainMenuBar->setActiveAction(m_ui->menuFile->menuAction()); });

    connect(ui.actionShowDocument, &QAction::triggered, this, &MainWindow::onShowDocumentTriggered);
    connect(ui.actionNewWindow, &QAction::triggered, this, &MainWindow::onNewWindowTriggered);
    connect(ui.actionFavourite, &QAction::triggered, this, &MainWindow::onFavouriteTriggered);
    connect(ui.actionShowAnnotations, &QAction::triggered, this, &MainWindow::onShowAnnotationsTriggered);
    connect(ui.actionShowAuthors, &QAction::triggered, this, &MainWindow::onShowAuthorsTriggered);
    // The text panels read this option from the store at every search.
    ui.actionIgnoreYo->setChecked(SettingsStore::value(Settings::IgnoreYo));
    // Connected after the check mark is set, so start-up does not write the option back. Unlike
    // the view settings it is stored at once, with no timer, and the next search finds the new
    // value.
    connect(ui.actionIgnoreYo, &QAction::toggled, this, [](bool on) {
        SettingsStore::Writer writer(SettingsStore::Scope::User);
        writer.write(Settings::IgnoreYo, on);
        writer.commit();
    });
    connect(ui.actionFileLocation, &QAction::triggered, this, &MainWindow::onFileLocationTriggered);
    connect(ui.actionAbout, &QAction::triggered, this, &MainWindow::onAboutTriggered);
    connect(ui.actionCheckUpdate, &QAction::triggered, this, &MainWindow::onCheckUpdateTriggered);
    connect(ui.actionExit, &QAction::triggered, this, &MainWindow::onExitTriggered);
    // The print and page commands all pass through viewerCommand, which ignores them while no
    // document is loaded.
    connect(ui.actionPrint, &QAction::triggered, this, [this] { viewerCommand(&DocumentViewer::printWithDialog); });
    connect(ui.actionFirstPage, &QAction::triggered, this, [this] { viewerCommand(&DocumentViewer::goToFirstPage); });
    connect(ui.actionPreviousPage, &QAction::triggered, this, [this] { viewerCommand(&DocumentViewer::goToPreviousPage); });
    connect(ui.actionNextPage, &QAction::triggered, this, [this] { viewerCommand(&DocumentViewer::goToNextPage); });
    connect(ui.actionLastPage, &QAction::triggered, this, [this] { viewerCommand(&DocumentViewer::goToLastPage); });
}

// Rows are added in the order of SearchTypes, so a row's index serves as the number of its type,
// as the key of its panel in m_panels and as the stored setting.
void MainWindow::setUpSelector()
{
    for (const SearchTypeInfo &info : SearchTypes)
        m_searchType->addItem(CommandIcons::searchType(info.type), QString::fromUtf8(info.caption));
    // The drop-down list is as wide as its longest caption, the box itself 152.
    int widest = 0;
    // The widest caption is measured with the box's own font. With a caption of 200 pixels and
    // icons of 16, the list becomes at least 200 + 16 + 64 = 280 pixels wide.
    for (int index = 0; index < SearchTypeCount; ++index)
        widest = qMax(widest, m_searchType->fontMetrics().horizontalAdvance(m_searchType->itemText(index)));
    // Room for the style's check mark column and the icon beside the text.
    m_searchType->view()->setMinimumWidth(widest + m_searchType->iconSize().width() + 64);
    m_searchType->view()->setTextElideMode(Qt::ElideNone);
    // A combo box selects its first row when items are added to an empty one, so the choice is
    // cleared again. The connection is made only afterwards, otherwise filling the box would
    // already create a search panel.
    m_searchType->setCurrentIndex(-1);
    connect(m_searchType, &QComboBox::currentIndexChanged, this, &MainWindow::onSearchTypeChanged);
}

void MainWindow::setUpStatusBar()
{
    QStatusBar *bar = m_ui->mainStatusBar;
    // The bar grows with the system font but is never lower than 20: a font height of 17 gives 23,
    // one of 12 gives 20 instead of 18.
    bar->setFixedHeight(qMax(20, fontMetrics().height() + 6));
    bar->setSizeGripEnabled(true);
    m_statusText = new QLabel(bar);
    m_statusText->setObjectName(QStringLiteral("barStatusPanel0"));
    m_statusText->setFixedWidth(200);
    bar->addWidget(m_statusText);
    auto *container = new QWidget(bar);
    container->setObjectName(QStringLiteral("barStatusContainer1"));
    // The progress bar sits in a container of fixed width, so hiding and showing it does not move
    // the label to its right.
    container->setFixedWidth(150);
    auto *layout = new QHBoxLayout(container);
    layout->setContentsMargins(1, 1, 1, 1);
    m_progressBar = new QProgressBar(container);
    m_progressBar->setObjectName(QStringLiteral("barProgress"));
    m_progressBar->setTextVisible(false);
    // A row of separate segments, as the classic desktop progress bar draws it.
    m_progressBar->setStyleSheet(QStringLiteral(
        "QProgressBar { border: 1px solid palette(mid); background: palette(base); }"
        "QProgressBar::chunk { background: palette(highlight); width: 7px; margin: 1px; }"));
    m_progressBar->setRange(0, 100);
    m_progressBar->setValue(0);
    m_progressBar->setAccessibleName(QStringLiteral("Ход загрузки"));
    m_progressBar->hide();
    layout->addWidget(m_progressBar);
    bar->addWidget(container);
    m_missingFilesText = new QLabel(bar);
    m_missingFilesText->setObjectName(QStringLiteral("barStatusPanel2"));
    // The stretch of 1 gives this label the width left over by the two fixed fields before it.
    bar->addWidget(m_missingFilesText, 1);
}

// ---------------------------------------------------------------------------
// Start-up and end

bool MainWindow::initialize()
{
    // The window is passed as owner and m_viewer owns the viewer as well. This works because
    // members are destroyed before the QWidget base deletes its children, and a deleted child has
    // already left its parent's list.
    try {
        m_viewer.reset(viewerFactory()(this));
    } catch (const std::exception &error) {
        MessageBoxes::error(this, GeneralErrorReport::textOf(error));
        // Marks the start-up as failed, so that closeEvent does not save settings that were never
        // loaded.
        m_endRequested = true;
        return false;
    }
    // The document and view menus are built from the viewer's control and therefore need the
    // viewer first. Accelerators are assigned after that, when the menu bar holds these entries
    // too.
    ViewerMenus::fill(*m_viewer->control(), m_ui->menuDocument, m_ui->menuView);
    MenuAccelerators::assign(m_ui->mainMenuBar);

    // Stored paths replace the defaults only when they are present and not empty. The catalogue
    // set by setStartCatalogue is applied after them and so wins over the stored one.
    if (SettingsStore::keyExists(SettingsStore::Scope::Machine)) {
        PathSettings &paths = PathSettings::current();
        if (const auto pdf = SettingsStore::stored(Settings::PDFPath);
            pdf && !pdf->isEmpty())
            paths.pdfFolder = *pdf;
        if (const auto db = SettingsStore::stored(Settings::DBFile);
            db && !db->isEmpty())
            paths.databaseFile = *db;
    }
    if (!m_startCatalogue.isEmpty())
        PathSettings::current().useCatalogue(m_startCatalogue);

    if (!openCatalogue()) {
        m_endRequested = true;
        return false;
    }

    setFont(QFontDatabase::systemFont(QFontDatabase::GeneralFont));
    // Restoring the search type can create a panel, which may use the catalogue through its host,
    // so the catalogue is opened first. Saving on change is connected only after loading, or the
    // restored values would start the save timer themselves.
    loadViewSettings();
    saveViewSettingsOnChange();
    // The catalogue of this run is among the recent ones from its start.
    m_catalogueMenu->rememberOpened();
    return true;
}

// Tries the current file until one opens or the user gives up. There are three ways out: a
// successful open returns true, while declining the question or cancelling the file dialog returns
// false. Each file picked becomes the current path and is tried in the next round.
bool MainWindow::openCatalogue()
{
    for (;;) {
        m_catalogue.setDatabaseFile(PathSettings::current().databaseFile);
        QString reason;
        try {
            m_catalogue.open();
            // The path is stored only if the user picked it in the dialog, and only once it has
            // opened. A catalogue from the settings or from setStartCatalogue that opens at the
            // first attempt is not written.
            if (m_userPickedDatabase)
                storeDatabaseFile();
            return true;
        } catch (const CatalogueError &error) {
            reason = error.message();
        }
        if (!MessageBoxes::askErrorYesNo(this, OpenFailedQuestion.arg(reason)))
            return false;
        const QString picked = FileDialogs::openDatabaseFile(this, PathSettings::current().databaseFile);
        if (picked.isEmpty())
            return false;
        PathSettings::current().databaseFile = picked;
        m_userPickedDatabase = true;
    }
}

void MainWindow::storeDatabaseFile()
{
    MachineSettings::storeText(Settings::DBFile, PathSettings::current().databaseFile, this);
}

// Without the user's settings key the defaults of the form and the constructor stay, with no
// search type chosen. With the key, each missing value gets its own default, and a missing search
// type means the first one.
void MainWindow::loadViewSettings()
{
    using Scope = SettingsStore::Scope;
    if (!SettingsStore::keyExists(Scope::User))
        return;

    m_ui->actionShowAnnotations->setChecked(SettingsStore::stored(Settings::ShowAnnotations).value_or(true));
    // setChecked emits toggled but not triggered, to which this handler is connected, so it is
    // called by hand to pass the value on to the grid.
    onShowAnnotationsTriggered();
    m_ui->actionShowAuthors->setChecked(SettingsStore::stored(Settings::ShowAuthors).value_or(false));
    m_ui->actionAutoShow->setChecked(SettingsStore::stored(Settings::AutoShow).value_or(false));

    const int searchType = SettingsStore::stored(Settings::SearchType).value_or(0);
    // Choosing the row runs onSearchTypeChanged, which creates and shows the panel. A number that
    // belongs to no type leaves the selector empty.
    m_searchType->setCurrentIndex(searchTypeOfNumber(searchType) ? searchType : -1);

    // Each splitter's size is applied only together with its state.
    const auto applyPair = [](CollapsibleSplitter *splitter, const SettingKey<int> &stateKey, const SettingKey<int> &sizeKey) {
        // Without a stored state the size is ignored too. A state other than 0 or 1, such as 5,
        // leaves the pane collapsed or open as it is, yet a stored size is still applied.
        const auto state = SettingsStore::stored(stateKey);
        if (!state)
            return;
        if (*state == 0 || *state == 1)
            splitter->setCollapsed(*state == 1);
        if (const auto size = SettingsStore::stored(sizeKey))
            splitter->setControlledSize(*size);
    };
    applyPair(m_ui->searchSplitter, Settings::SearchState, Settings::SearchWidth);
    applyPair(m_ui->listSplitter, Settings::ListState, Settings::ListHeight);
}

// Writes the whole view in one commit, and quietly does nothing if the user's settings cannot be
// written. It serves both the save timer and finish.
void MainWindow::saveViewSettings()
{
    SettingsStore::Writer writer(SettingsStore::Scope::User);
    if (!writer.isWritable())
        return;
    writer.write(Settings::ShowAnnotations, m_ui->actionShowAnnotations->isChecked());
    writer.write(Settings::ShowAuthors, m_ui->actionShowAuthors->isChecked());
    writer.write(Settings::AutoShow, m_ui->actionAutoShow->isChecked());
    // The row index itself is stored, -1 when nothing is chosen. Reordering SearchTypes would
    // therefore make values already stored select a different type.
    writer.write(Settings::SearchType, m_searchType->currentIndex());
    writer.write(Settings::ListState, m_ui->listSplitter->isCollapsed() ? 1 : 0);
    writer.write(Settings::ListHeight, m_ui->listSplitter->controlledSize());
    writer.write(Settings::SearchState, m_ui->searchSplitter->isCollapsed() ? 1 : 0);
    writer.write(Settings::SearchWidth, m_ui->searchSplitter->controlledSize());
    writer.commit();
}

// Each change restarts a single-shot timer of 250 ms, so a burst ends in one write: changes at 0,
// 100 and 200 ms are saved once at about 450 ms. To be called once, since every call would add the
// connections again.
void MainWindow::saveViewSettingsOnChange()
{
    m_viewSettingsChanged.setSingleShot(true);
    m_viewSettingsChanged.setInterval(250);
    connect(&m_viewSettingsChanged, &QTimer::timeout, this, &MainWindow::saveViewSettings);
    const auto changed = [this] { m_viewSettingsChanged.start(); };
    for (QAction *option : {m_ui->actionShowAnnotations, m_ui->actionShowAuthors, m_ui->actionAutoShow})
        connect(option, &QAction::toggled, this, changed);
    connect(m_searchType, &QComboBox::currentIndexChanged, this, changed);
    connect(m_ui->searchSplitter, &CollapsibleSplitter::changed, this, changed);
    connect(m_ui->listSplitter, &CollapsibleSplitter::changed, this, changed);
}

// The timer is stopped first because the settings are saved directly below and a pending save is
// no longer needed. Releasing the viewer comes last; from then on m_viewer is null, which makes a
// second closeEvent skip this method.
void MainWindow::finish()
{
    m_viewSettingsChanged.stop();
    m_catalogueMenu->rememberOpened();
    saveViewSettings();
    m_viewer.reset();
}

void MainWindow::closeEvent(QCloseEvent *event)
{
    // A copy that never finished its start-up stores nothing.
    if (!m_endRequested && m_viewer)
        finish();
    event->accept();
}

// The native window handle may not exist before the window is shown, hence the check. Repeated
// shows before the first exposure do no harm: Qt moves a filter that is already installed instead
// of adding it twice.
void MainWindow::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    // Watch for the window's first exposure, when a window manager has
    // already given a maximised window its size.
    if (!m_firstExposeSeen && windowHandle())
        windowHandle()->installEventFilter(this);
}

bool MainWindow::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == windowHandle() && event->type() == QEvent::Expose && windowHandle()->isExposed()
        && !m_firstExposeSeen) {
        // The flag is set and the filter removed before the geometry changes, so the exposure this
        // may cause is not handled again.
        m_firstExposeSeen = true;
        windowHandle()->removeEventFilter(this);
        // Without a window manager nothing maximises the window: it fills
        // the desktop's free area then, and stays maximised for the program.
        const QRect desktop = screen()->availableGeometry();
        // A maximised window narrower than the free area was not sized by a window manager: 1280
        // pixels on a desktop of 1920 is enlarged, while 1920 on 1920 is left alone.
        if (isMaximized() && windowHandle()->geometry().width() < desktop.width())
            windowHandle()->setGeometry(desktop);
    }
    return QMainWindow::eventFilter(watched, event);
}

// ---------------------------------------------------------------------------
// Search panels

QWidget *MainWindow::searchPanel(int index) const
{
    // Null means either that the index belongs to no type or that this type's panel has not been
    // created yet. The check also keeps -1 from indexing the array.
    return searchTypeOfNumber(index) ? m_panels[index].data() : nullptr;
}

// Creates a panel the first time its type is chosen and reuses it afterwards, so its contents
// survive a change of type. Clearing the selector gives index -1 and leaves the panel on view as
// it is.
void MainWindow::onSearchTypeChanged(int index)
{
    const std::optional<SearchType> type = searchTypeOfNumber(index);
    if (!type)
        return;
    try {
        QWidget *panel = m_panels[index];
        if (!panel) {
            panel = panelFactory()(*type, *this, this);
            // Remembered only after the factory has returned: if it throws, the slot stays empty
            // and choosing the type again makes a new attempt.
            m_panels[index] = panel;
        }
        showSearchPanel(panel);
    } catch (const std::exception &) {
        // Creating or placing a panel failed: the catalogue is reopened,
        // silently; when even that fails, the user is told and the window
        // goes on without the panel.
        try {
            reconnect();
        } catch (const std::exception &error) {
            GeneralErrorReport::report(error);
        }
    }
}

void MainWindow::showSearchPanel(QWidget *panel)
{
    // A panel is made with the window as its parent and moves into the search pane the first time
    // it is shown. Changing the parent hides a widget, which is why it is made visible explicitly
    // further down.
    if (panel->parentWidget() != m_ui->searchPanelPlace) {
        panel->setParent(m_ui->searchPanelPlace);
        panel->setWindowFlags(Qt::Widget);
        m_ui->searchPanelPlace->layout()->addWidget(panel);
    }
    for (const QPointer<QWidget> &each : m_panels)
        if (each && each != panel)
            each->setVisible(false);
    panel->setVisible(true);
    m_ui->searchHintLabel->hide();
    // The list's hint is cleared only while no search has been run. After a search its text is
    // left as it is.
    if (m_bookList->lastQuery().isNone())
        m_listHint->setText(QString());
}

// Throws when the catalogue cannot be opened, in which case the list is not refreshed; callers
// have to catch this. The list keeps its last query, so the refresh needs nothing from the caller.
void MainWindow::reconnect()
{
    m_catalogue.close();
    // The panels reopen their lists as the connection opens (they follow its
    // opened()); the book list runs its search again after them.
    m_catalogue.open();
    m_bookList->refresh();
}

void MainWindow::requestShowDocument()
{
    m_document->requestShow();
}

// ---------------------------------------------------------------------------
// The book list

const BookQuery &MainWindow::lastQuery() const
{
    return m_bookList->lastQuery();
}

void MainWindow::runBookQuery(const BookQuery &query)
{
    m_bookList->run(query);
}

// Takes the full-text result by shared pointer and moves it on, so that it stays alive for the
// list after the calling panel has let it go.
void MainWindow::runRankedBookQuery(const BookQuery &query, std::shared_ptr<FullTextResult> result)
{
    m_bookList->runRanked(query, std::move(result));
}

void MainWindow::onShowAnnotationsTriggered()
{
    m_ui->bookListView->setShowAnnotations(m_ui->actionShowAnnotations->isChecked());
}

void MainWindow::onShowAuthorsTriggered()
{
    // Recomposing reads through the composer, which works on the catalogue; a catalogue error is
    // reported and the window goes on.
    try {
        m_books.recompose(*m_composer, m_ui->actionShowAuthors->isChecked());
    } catch (const CatalogueError &error) {
        GeneralErrorReport::report(error);
    }
}

// ---------------------------------------------------------------------------
// The list's own handlers

void MainWindow::onBookListDoubleClicked()
{
    showDocument();
}

void MainWindow::onBookListKeyPressed()
{
    showDocument();
}

// Runs when the grid asks for a context menu, despite its name; an ordinary press does not come
// here.
void MainWindow::onBookListPressed(const QPoint &globalPos)
{
    m_listMenu->popup(globalPos);
}

// Entering the list shows the current document without a change of row, which currentBookChanged
// would not notice. It does so only with automatic showing on, the list attached and at least one
// row loaded.
void MainWindow::onBookListEntered()
{
    if (m_bookList->isAttached() && m_ui->actionAutoShow->isChecked() && m_books.count() > 0)
        requestShowDocument();
}

// Asks for the document instead of showing it directly, so that moving through the rows is not
// held up inside the list's own signal.
void MainWindow::currentBookChanged()
{
    if (m_ui->actionAutoShow->isChecked())
        requestShowDocument();
}

// ---------------------------------------------------------------------------
// Showing a document

void MainWindow::onShowDocumentTriggered()
{
    requestShowDocument();
}

void MainWindow::onFavouriteTriggered()
{
    // With no current row there is no record and nothing happens. The command's check mark is not
    // set here: followFavourite does that when the favourites report a change.
    if (const BookRecord *record = m_ui->bookListView->currentRecord())
        m_favouriteMarks->toggle(*record);
}

// The favourite command shows the current document's star.
void MainWindow::followFavourite()
{
    // No current row gives a null record, which both disables and unchecks the command.
    const BookRecord *record = m_ui->bookListView->currentRecord();
    m_ui->actionFavourite->setEnabled(record && FavouriteMarks::canBeStarred(*record));
    m_ui->actionFavourite->setChecked(record && m_favouriteMarks->isFavourite(*record));
}

// Shows the document within the call, so that a caller can look at the result right after it, as
// onNewWindowTriggered does. requestShowDocument is the deferred way.
void MainWindow::showDocument()
{
    m_document->show();
}

QString MainWindow::loadedFile() const
{
    return m_document->loadedFile();
}

// The document of the current row in the desktop's own PDF program, found
// (or located) as for showing it here.
void MainWindow::onNewWindowTriggered()
{
    // Must be the direct call: with requestShowDocument the next line would test the state before
    // the document had been handled. If it is not shown, nothing is opened outside.
    showDocument();
    if (!m_document->isShown())
        return;
    const QString file = m_document->loadedFile();
    if (!DesktopLinks::open(QUrl::fromLocalFile(file)))
        MessageBoxes::error(this, QStringLiteral("Не удалось открыть документ %1 в программе просмотра PDF.").arg(QDir::toNativeSeparators(file)));
}

// Takes the viewer's operation as a member pointer, so that one check serves every print and page
// command. The viewer is tested as well because it is null before initialize and after finish.
void MainWindow::viewerCommand(void (DocumentViewer::*operation)())
{
    if (!m_document->loadedFile().isEmpty() && m_viewer)
        (m_viewer.get()->*operation)();
}

// ---------------------------------------------------------------------------
// Dialogs and end

void MainWindow::onFileLocationTriggered()
{
    FileLocationDialog dialog(this);
    // Accepting the dialog may have changed the document folder, so the loaded rows are checked
    // for missing files again. Cancelling starts no check.
    if (dialog.exec() == QDialog::Accepted)
        m_missingFiles->start(PathSettings::current().pdfFolder);
}

void MainWindow::onAboutTriggered()
{
    // The box reads the catalogue's years; when even a reconnect does not
    // bring them, the user is told why and the window goes on.
    try {
        AboutDialog dialog(this, m_catalogue, [this] { reconnect(); });
        dialog.exec();
    } catch (const std::exception &error) {
        GeneralErrorReport::report(error);
    }
}

void MainWindow::onCheckUpdateTriggered()
{
    UpdateDialog dialog(this);
    dialog.exec();
}

void MainWindow::onExitTriggered()
{
    // Goes through closeEvent, so leaving by the menu saves the settings just as closing the
    // window does.
    close();
}
