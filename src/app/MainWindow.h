#pragma once

#include "base/Favourites.h"
#include "booklist/BookListModel.h"
#include "catalogue/CatalogueConnection.h"
#include "search/SearchPanelHost.h"
#include "search/SearchType.h"

#include <QMainWindow>
#include <QPointer>
#include <QTimer>

#include <array>
#include <functional>
#include <memory>

class BookComposer;
class BookListController;
class ShownDocumentController;
class CatalogueMenu;
class EmptyListHint;
class FavouriteMarks;
class ReferenceExport;
class MissingFileCheck;
class FullTextCatalogue;
class FullTextResult;
class IndexingStatus;
class QComboBox;
class QLabel;
class QMenu;
class QProgressBar;
class DocumentViewer;

namespace Ui {
class MainWindow;
}

// The main window: search pane on the left, the book list on the upper
// right, the document viewer below it, menus and the "Команды" toolbar.
class MainWindow : public QMainWindow, public SearchPanelHost
{
    Q_OBJECT

public:
    static constexpr int SearchTypeCount = int(SearchTypes.size());

    // Creates a search panel of a type; the default makes the real ones.
    using PanelFactory = std::function<QWidget *(SearchType type, SearchPanelHost &host, QWidget *owner)>;
    // Creates the document viewer; the default makes the real one.
    using ViewerFactory = std::function<DocumentViewer *(QWidget *owner)>;

    explicit MainWindow(QWidget *parent = nullptr);
    ~MainWindow() override;

    // Start-up after the window's components exist. Returns false when the
    // program is to end at once (no viewer, or no catalogue file chosen).
    bool initialize();
    // A catalogue named on the command line: initialize opens it, with the
    // folder PDF beside it, instead of the settings' one, and stores neither.
    void setStartCatalogue(const QString &file) { m_startCatalogue = file; }
    void loadViewSettings();
    void saveViewSettings();
    void finish();

    void showSearchPanel(QWidget *panel);
    void reconnect();
    void showDocument();
    // Shows the current row's document once the event loop comes back to
    // the window (the show-document command, automatic showing).
    void requestShowDocument();

    // SearchPanelHost
    CatalogueConnection &catalogue() override { return m_catalogue; }
    void runBookQuery(const BookQuery &query) override;
    Favourites &favourites() override { return m_favourites; }
    FullTextCatalogue &fullText() override { return *m_fullText; }
    void runRankedBookQuery(const BookQuery &query, std::shared_ptr<FullTextResult> result) override;

    // An empty factory brings back the real one.
    static void setPanelFactory(PanelFactory factory);
    static void setViewerFactory(ViewerFactory factory);

    // State that tests and the other parts look at.
    const BookQuery &lastQuery() const;
    BookListController &bookListController() const { return *m_bookList; }
    QString loadedFile() const;
    bool endRequested() const { return m_endRequested; }
    QWidget *searchPanel(int index) const;
    QComboBox *searchTypeSelector() const { return m_searchType; }
    QLabel *statusText() const { return m_statusText; }
    QProgressBar *progressBar() const { return m_progressBar; }
    BookListModel &bookList() { return m_books; }
    IndexingStatus &indexingStatus() const { return *m_indexingStatus; }
    DocumentViewer *viewer() const { return m_viewer.get(); }
    Ui::MainWindow *ui() const { return m_ui.get(); }
    CatalogueMenu &catalogueMenu() const { return *m_catalogueMenu; }
    EmptyListHint &listHint() const { return *m_listHint; }
    MissingFileCheck &missingFiles() const { return *m_missingFiles; }
    FavouriteMarks &favouriteMarks() const { return *m_favouriteMarks; }
    ReferenceExport &referenceExport() const { return *m_export; }
    QLabel *missingFilesText() const { return m_missingFilesText; }

protected:
    void closeEvent(QCloseEvent *event) override;
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void setUpCommands();
    void setUpSelector();
    void setUpStatusBar();
    bool openCatalogue();
    void storeDatabaseFile();
    void saveViewSettingsOnChange();

    void onSearchTypeChanged(int index);
    void onShowDocumentTriggered();
    void onNewWindowTriggered();
    void onFavouriteTriggered();
    void followFavourite();
    void onShowAnnotationsTriggered();
    void onShowAuthorsTriggered();
    void onFileLocationTriggered();
    void onAboutTriggered();
    void onCheckUpdateTriggered();
    void onExitTriggered();
    void viewerCommand(void (DocumentViewer::*operation)());

    void onBookListDoubleClicked();
    void onBookListKeyPressed();
    void onBookListPressed(const QPoint &globalPos);
    void onBookListEntered();
    void currentBookChanged();

    std::unique_ptr<Ui::MainWindow> m_ui;
    CatalogueConnection m_catalogue;
    BookListModel m_books;
    std::unique_ptr<BookComposer> m_composer;
    std::unique_ptr<DocumentViewer> m_viewer;

    QComboBox *m_searchType = nullptr;
    QLabel *m_statusText = nullptr;
    QLabel *m_missingFilesText = nullptr;
    QProgressBar *m_progressBar = nullptr;
    QMenu *m_listMenu = nullptr;
    CatalogueMenu *m_catalogueMenu = nullptr;
    EmptyListHint *m_listHint = nullptr;
    MissingFileCheck *m_missingFiles = nullptr;
    Favourites m_favourites;
    FavouriteMarks *m_favouriteMarks = nullptr;
    ReferenceExport *m_export = nullptr;
    QString m_startCatalogue;
    // A change of the view settings is stored shortly after it, so that a
    // drag of a splitter writes once and a killed program keeps it.
    QTimer m_viewSettingsChanged;

    std::array<QPointer<QWidget>, SearchTypeCount> m_panels;

    bool m_endRequested = false;
    bool m_firstExposeSeen = false; // the window's first exposure, see showEvent
    bool m_userPickedDatabase = false;
    BookListController *m_bookList = nullptr;
    ShownDocumentController *m_document = nullptr;

    // The full-text index.
    std::unique_ptr<FullTextCatalogue> m_fullText;
    IndexingStatus *m_indexingStatus = nullptr;
};
