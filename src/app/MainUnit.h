#pragma once

#include "base/Favourites.h"
#include "booklist/BookListModel.h"
#include "catalogue/CatalogueConnection.h"
#include "search/SearchPanelHost.h"
#include "search/SearchType.h"

#include <QMainWindow>
#include <QPointer>

#include <array>
#include <functional>
#include <memory>

class BookComposer;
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
class QShortcut;
class TSuperPDF;

namespace Ui {
class TfrmMain;
}

// The main window: search pane on the left, the book list on the upper
// right, the document viewer below it, menus and the "Команды" toolbar.
class TfrmMain : public QMainWindow, public SearchPanelHost
{
    Q_OBJECT

public:
    static constexpr int SearchTypeCount = int(SearchTypes.size());

    // Creates a search panel of a type; the default makes the real ones.
    using PanelFactory = std::function<QWidget *(SearchType type, SearchPanelHost &host, QWidget *owner)>;
    // Creates the document viewer; the default makes the real one.
    using ViewerFactory = std::function<TSuperPDF *(QWidget *owner)>;

    explicit TfrmMain(QWidget *parent = nullptr);
    ~TfrmMain() override;

    // Start-up after the window's components exist. Returns false when the
    // program is to end at once (no viewer, or no catalogue file chosen).
    bool FormCreate();
    // A catalogue named on the command line: FormCreate opens it, with the
    // folder PDF beside it, instead of the settings' one, and stores neither.
    void setStartCatalogue(const QString &file) { m_startCatalogue = file; }
    void LoadViewSettings();
    void SaveViewSettings();
    void FormClose();

    void ShowSearchPanel(QWidget *panel);
    void Reconnect();
    void ShowDocument();

    // SearchPanelHost
    CatalogueConnection &catalogue() override { return adoBooks; }
    void RunBookQuery(const QString &text) override;
    Favourites &favourites() override { return m_favourites; }
    FullTextCatalogue &fullText() override { return *m_fullText; }
    void RunRankedBookQuery(const QString &text, std::shared_ptr<FullTextResult> result) override;

    // An empty factory brings back the real one.
    static void setPanelFactory(PanelFactory factory);
    static void setViewerFactory(ViewerFactory factory);

    // State that tests and the other parts look at.
    QString lastSql() const { return FLastSql; }
    QString loadedFile() const { return FLoadedFile; }
    bool endRequested() const { return FEndRequested; }
    QWidget *searchPanel(int index) const;
    QComboBox *searchTypeSelector() const { return m_searchType; }
    QLabel *statusText() const { return m_statusPanel0; }
    QProgressBar *progressBar() const { return m_barProgress; }
    BookListModel &bookList() { return m_books; }
    IndexingStatus &indexingStatus() const { return *m_indexingStatus; }
    TSuperPDF *viewer() const { return FViewer.get(); }
    Ui::TfrmMain *ui() const { return m_ui.get(); }
    CatalogueMenu &catalogueMenu() const { return *m_catalogueMenu; }
    EmptyListHint &listHint() const { return *m_listHint; }
    MissingFileCheck &missingFiles() const { return *m_missingFiles; }
    FavouriteMarks &favouriteMarks() const { return *m_favouriteMarks; }
    ReferenceExport &referenceExport() const { return *m_export; }
    QLabel *missingFilesText() const { return m_statusPanel2; }
    // Time the loading of book lists has spent serving the message queue.
    qint64 servingNanoseconds() const { return m_servingNanoseconds; }

protected:
    bool event(QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    enum class AfterScrollHandler { None, Progress, Books };

    void setUpCommands();
    void setUpSelector();
    void setUpStatusBar();
    bool openCatalogue();
    void storeDatabaseFile();

    void bbSearchTypeChange(int index);
    void bbShowDocClick();
    void bbNewWindowClick();
    void bbFavouriteClick();
    void followFavourite();
    void bbShowAnnotClick();
    void bbShowAuthorsClick();
    void bbFileLocationClick();
    void bbAboutClick();
    void bbUpgradeClick();
    void bbExitClick();
    void loadDocument(const QString &path, qint64 bookId);
    void viewerCommand(void (TSuperPDF::*operation)());

    void tvListDblClick();
    void tvListKeyPress();
    void tvListMouseDown(const QPoint &globalPos);
    void gridListEnter();
    void qryBooksAfterScroll();

    void qryBooksBeforeOpen();
    void qryBooksAfterOpen(const CatalogueResult &result);
    bool loadBooks(CatalogueResult &result, quint64 token);
    void loadingFinished(int count, bool stopped);
    void searchFailed(const QString &text);
    void serveMessageQueue();
    void detachBookList();

    std::unique_ptr<Ui::TfrmMain> m_ui;
    CatalogueConnection adoBooks;
    BookListModel m_books;
    std::unique_ptr<BookComposer> m_composer;
    std::unique_ptr<TSuperPDF> FViewer;

    QComboBox *m_searchType = nullptr;
    QLabel *m_statusPanel0 = nullptr;
    QLabel *m_statusPanel2 = nullptr;
    QProgressBar *m_barProgress = nullptr;
    QMenu *m_pmList = nullptr;
    QShortcut *m_stopLoading = nullptr;
    CatalogueMenu *m_catalogueMenu = nullptr;
    EmptyListHint *m_listHint = nullptr;
    MissingFileCheck *m_missingFiles = nullptr;
    Favourites m_favourites;
    FavouriteMarks *m_favouriteMarks = nullptr;
    ReferenceExport *m_export = nullptr;
    QString m_startCatalogue;

    std::array<QPointer<QWidget>, SearchTypeCount> m_panels;
    QList<QPointer<QWidget>> m_panelsInCreationOrder;

    QString FLastSql;
    QString FLoadedFile;
    bool FShowing = false;
    bool FEndRequested = false;
    bool m_firstExposeSeen = false; // the window's first exposure, see showEvent
    bool m_userPickedDatabase = false;
    bool m_bookListAttached = false;
    AfterScrollHandler m_afterScroll = AfterScrollHandler::None;
    // Each search takes a new token; a loading whose token is no longer the
    // newest has been replaced by a later search and stops at once.
    quint64 m_searchToken = 0;
    // The text that failed once and was retried after a reconnect.
    QString m_failedSql;
    qint64 m_servingNanoseconds = 0;
    bool m_stopRequested = false; // Esc was pressed while the list loaded

    // The full-text index, and the last ranked list's query and what it found.
    std::unique_ptr<FullTextCatalogue> m_fullText;
    IndexingStatus *m_indexingStatus = nullptr;
    QString m_rankedSql;
    std::shared_ptr<FullTextResult> m_foundText;
};
