/*
 * Runs MainWindow through start-up, stored settings, panel choice, reconnection and long imports,
 * against a temporary copy of the fixture catalogue. Panels come from a factory installed once for
 * the class and steered by m_panelFails; init() resets that flag, the panel count and the path
 * defaults before each test and data row. A test writes its settings files before it builds a
 * window, so that start-up finds them. Where a modal box or dialog is expected, its answer is
 * arranged first, because the call that opens it does not return until it is closed.
 */
#include "app/ImportProgress.h"
#include "BookQueryText.h"
#include "app/BookListController.h"
#include "app/MainWindow.h"
#include "MainWindowFixture.h"
#include "TestMain.h"
#include "base/PathSettings.h"
#include "base/SettingsStore.h"
#include "ui_MainWindow.h"

#include "HostileFiles.h"
#include "TestEnvironment.h"

#include <QComboBox>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QAbstractButton>
#include <QMessageBox>
#include <QProgressBar>
#include <QtTest>

// A search panel that only records what the main window does with it.
class RecordingPanel : public QWidget
{
public:
    explicit RecordingPanel(int index, QWidget *owner)
        : QWidget(owner), index(index) {}
    int index;
    int refreshes = 0;
    int refreshesWhileTheListSearched = 0; // the book list had begun its search again first
};

class TestMainWindow : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    // Shared by the tests of this class, so it must stay intact: a test that deletes its catalogue
    // works on a copy of its own.
    QString m_goodCatalogue;
    int m_panelsMade = 0;
    // Makes the factory throw before it counts, so a failed attempt does not show up in
    // m_panelsMade.
    bool m_panelFails = false;

    // Replaces the whole file, so all the values a test needs in one file must go into a single
    // call. Calling it twice for the same path keeps just the second content.
    static void writeSettings(const QString &path, const QByteArray &content)
    {
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write("[General]\n" + content);
    }

    // The machine-wide values point at a catalogue; nothing else is stored.
    void useCatalogue(const ScopedSettings &scoped, const QString &catalogue)
    {
        writeSettings(scoped.machineFile(), "DBFile=" + catalogue.toUtf8() + "\n");
    }

private slots:
    void initTestCase()
    {
        m_goodCatalogue = m_dir.filePath(QStringLiteral("books.mdb"));
        QVERIFY(QFile::copy(fixturePath(QStringLiteral("books-edge.mdb")), m_goodCatalogue));
        // The factory belongs to the MainWindow class, not to one window, so a single installation
        // serves the windows of all tests. It captures this test object, which therefore has to
        // outlive them.
        MainWindow::setPanelFactory([this](SearchType type, SearchPanelHost &host, QWidget *owner) -> QWidget * {
            if (m_panelFails)
                throw CatalogueError(QStringLiteral("panel failed"));
            ++m_panelsMade;
            // The panel is also the context object of the connection below, so the connection ends
            // with the panel and the lambda cannot run on a deleted one.
            auto *panel = new RecordingPanel(searchTypeNumber(type), owner);
            // As the list panels do: a refresh each time the catalogue opens again.
            QObject::connect(&host.catalogue(), &CatalogueConnection::opened, panel, [panel, owner] {
                // The captured owner is the main window. The panel's current parent would not do
                // for the cast, because the window moves its panels into searchPanelPlace.
                ++panel->refreshes;
                if (static_cast<MainWindow *>(owner)->bookListController().isLoading())
                    ++panel->refreshesWhileTheListSearched;
            });
            return panel;
        });
    }

    void init()
    {
        // The path settings are shared by the whole process and initialize() writes into them.
        // Without this reset a test would start with the catalogue and folder of the one before
        // it.
        PathSettings::current().setDefaults();
        m_panelsMade = 0;
        m_panelFails = false;
    }

    void defaultsLieBesideTheProgram()
    {
        // The trailing slash is part of the expected values: the default PDF folder ends in one
        // too, whereas a stored folder such as /srv/docs is kept without it.
        const QString folder = QCoreApplication::applicationDirPath() + QLatin1Char('/');
        QCOMPARE(PathSettings::current().databaseFile, folder + QStringLiteral("books.mdb"));
        QCOMPARE(PathSettings::current().pdfFolder, folder + QStringLiteral("PDF/"));
    }

    void machineValues_data()
    {
        QTest::addColumn<QByteArray>("pdfLine");
        QTest::addColumn<bool>("pdfDefault");
        QTest::newRow("stored folder used as stored") << QByteArray("PDFPath=/srv/docs") << false;
        QTest::newRow("empty value keeps the default") << QByteArray("PDFPath=") << true;
        QTest::newRow("wrong type keeps the default") << QByteArray("PDFPath=a, b") << true;
        QTest::newRow("absent keeps the default") << QByteArray() << true;
    }

    void machineValues()
    {
        QFETCH(QByteArray, pdfLine);
        QFETCH(bool, pdfDefault);
        // Declared before the window, so it is destroyed after it: the scoped settings are still
        // in place while the window is being torn down.
        ScopedSettings scoped;
        writeSettings(scoped.machineFile(), "DBFile=" + m_goodCatalogue.toUtf8() + "\n" + pdfLine + "\n");
        // Taken before the window starts, because initialize() may replace the value. For the row
        // "PDFPath=" the folder must still equal this one afterwards; for "PDFPath=/srv/docs" it
        // must not.
        const QString defaultFolder = PathSettings::current().pdfFolder;
        MainWindow window;
        QVERIFY(window.initialize());
        QCOMPARE(PathSettings::current().databaseFile, m_goodCatalogue);
        QCOMPARE(PathSettings::current().pdfFolder, pdfDefault ? defaultFolder : QStringLiteral("/srv/docs"));
    }

    void firstStartShowsTheInitialState()
    {
        ScopedSettings scoped;
        useCatalogue(scoped, m_goodCatalogue);
        MainWindow window;
        QVERIFY(window.initialize());
        Ui::MainWindow &ui = *window.ui();
        QVERIFY(ui.actionShowAnnotations->isChecked());
        QVERIFY(!ui.actionShowAuthors->isChecked());
        QVERIFY(!ui.actionAutoShow->isChecked());
        // With no user values stored, no search type is chosen. Panels are made on choice, so none
        // exists yet either.
        QCOMPARE(window.searchTypeSelector()->currentIndex(), -1);
        QCOMPARE(m_panelsMade, 0);
        QVERIFY(!ui.searchSplitter->isCollapsed());
        // These two sizes are the ones in force when nothing usable is stored, and the rows of
        // viewValuesAndPairs_data() expect them again wherever a stored size is ignored.
        QCOMPARE(ui.searchSplitter->controlledSize(), 216);
        QCOMPARE(ui.listSplitter->controlledSize(), 276);
        // Commands as they start.
        for (QAction *disabled : {ui.actionShowDocument, ui.actionNewWindow, ui.actionPrint, ui.actionFirstPage, ui.actionPreviousPage,
                                  ui.actionNextPage, ui.actionLastPage})
            QVERIFY2(!disabled->isEnabled(), qPrintable(disabled->objectName()));
        for (QAction *enabled : {ui.actionExit, ui.actionAutoShow, ui.actionShowAnnotations, ui.actionShowAuthors, ui.actionFileLocation,
                                 ui.actionAbout, ui.actionCheckUpdate})
            QVERIFY2(enabled->isEnabled(), qPrintable(enabled->objectName()));
        QCOMPARE(ui.actionShowDocument->shortcut(), QKeySequence(QStringLiteral("Ctrl+O")));
        QCOMPARE(ui.actionPrint->toolTip(), QStringLiteral("Печатать документ (Ctrl+P)"));
        QCOMPARE(ui.actionExit->text(), QStringLiteral("Вы&ход"));
        QCOMPARE(window.windowTitle(), QStringLiteral("Фолиоскоп"));
        QVERIFY(!window.progressBar()->isVisible());
    }

    void viewValuesAndPairs_data()
    {
        QTest::addColumn<QByteArray>("stored");
        QTest::addColumn<int>("searchType");
        QTest::addColumn<bool>("searchCollapsed");
        QTest::addColumn<int>("searchWidth");
        QTest::addColumn<int>("listHeight");
        // A single stored user value is enough to change the starting choice: the selector goes to
        // 0, where a start without user values leaves it at -1.
        QTest::newRow("key without SearchType chooses rubrics") << QByteArray("AutoShow=1") << 0 << false << 216 << 276;
        QTest::newRow("state and width") << QByteArray("SearchType=2\nSearchState=1\nSearchWidth=300") << 2 << true << 300 << 276;
        QTest::newRow("state without width") << QByteArray("SearchState=0") << 0 << false << 216 << 276;
        // A size counts only together with its state. Here 300 and 100 are both stored without
        // one, so the splitters stay at 216 and 276.
        QTest::newRow("width without state is not applied") << QByteArray("SearchWidth=300\nListHeight=100") << 0 << false << 216 << 276;
        QTest::newRow("list pair") << QByteArray("ListState=0\nListHeight=150") << 0 << false << 216 << 150;
        // A number other than 0 or 1 is still a valid state as far as the pair goes: 7 leaves the
        // panel open, and the width of 250 is applied.
        QTest::newRow("other state numbers change nothing") << QByteArray("SearchState=7\nSearchWidth=250") << 0 << false << 250 << 276;
        // Unlike 7, x is not a number at all, so the pair is dropped as a whole and the width
        // stays 216 although 250 is stored.
        QTest::newRow("wrong-typed state skips the pair") << QByteArray("SearchState=x\nSearchWidth=250") << 0 << false << 216 << 276;
        // An index outside the selector's range ends as no choice, not as the nearest type or as
        // rubrics, and so no panel is made.
        QTest::newRow("type out of range") << QByteArray("SearchType=9") << -1 << false << 216 << 276;
    }

    void viewValuesAndPairs()
    {
        QFETCH(QByteArray, stored);
        QFETCH(int, searchType);
        QFETCH(bool, searchCollapsed);
        QFETCH(int, searchWidth);
        QFETCH(int, listHeight);
        ScopedSettings scoped;
        useCatalogue(scoped, m_goodCatalogue);
        // The catalogue path sits in the machine file and the view values in the user file, so
        // this call does not overwrite the one above.
        writeSettings(scoped.userFile(), stored + "\n");
        MainWindow window;
        QVERIFY(window.initialize());
        QCOMPARE(window.searchTypeSelector()->currentIndex(), searchType);
        QCOMPARE(window.ui()->searchSplitter->isCollapsed(), searchCollapsed);
        QCOMPARE(window.ui()->searchSplitter->controlledSize(), searchWidth);
        QCOMPARE(window.ui()->listSplitter->controlledSize(), listHeight);
        // Restoring a stored type creates that one panel during start-up; the others wait for
        // their first use.
        QCOMPARE(m_panelsMade, searchType >= 0 ? 1 : 0);
    }

    // «Не различать е и ё» is on for a new user, and a change is kept at once.
    void ignoreYoIsOnAndKept()
    {
        ScopedSettings scoped;
        useCatalogue(scoped, m_goodCatalogue);
        {
            // The inner block destroys the first window before the second one starts, so the
            // second can know the choice only from the settings.
            MainWindow window;
            QVERIFY(window.initialize());
            QAction *option = window.ui()->actionIgnoreYo;
            QCOMPARE(option->text(), QStringLiteral("&Не различать е и ё"));
            QVERIFY(option->isCheckable());
            QVERIFY(option->isChecked());
            QVERIFY(window.ui()->menuSettings->actions().contains(option));
            option->trigger();
            // Read while the window is still open, which shows that the change is stored by the
            // action itself and not on closing.
            QCOMPARE(SettingsStore::stored(Settings::IgnoreYo), std::optional<bool>(false));
        }
        MainWindow again;
        QVERIFY(again.initialize());
        QVERIFY(!again.ui()->actionIgnoreYo->isChecked());
    }

    void closingStoresTheViewValues()
    {
        ScopedSettings scoped;
        useCatalogue(scoped, m_goodCatalogue);
        // An out-of-range type leaves the selector at -1, and closing must write that over the
        // stored 9. Without a stored 9 the check could not tell an overwritten value from an
        // untouched one.
        writeSettings(scoped.userFile(), "SearchType=9\n");
        {
            MainWindow window;
            QVERIFY(window.initialize());
            window.show();
            window.ui()->actionShowAuthors->setChecked(true);
            // Collapsing must not lose the height: state 1 is stored together with 276, the size
            // the list takes when it is opened again.
            window.ui()->listSplitter->setCollapsed(true);
            window.close();
        }
        QCOMPARE(SettingsStore::stored(Settings::SearchType), std::optional<int>(-1));
        QCOMPARE(SettingsStore::stored(Settings::ShowAuthors), std::optional<bool>(true));
        QCOMPARE(SettingsStore::stored(Settings::ShowAnnotations), std::optional<bool>(true));
        QCOMPARE(SettingsStore::stored(Settings::ListState), std::optional<int>(1));
        QCOMPARE(SettingsStore::stored(Settings::ListHeight), std::optional<int>(276));
        QCOMPARE(SettingsStore::stored(Settings::SearchState), std::optional<int>(0));

        // The next start brings them back.
        MainWindow again;
        QVERIFY(again.initialize());
        QVERIFY(again.ui()->actionShowAuthors->isChecked());
        QVERIFY(again.ui()->listSplitter->isCollapsed());
        // A stored -1 is kept as no choice. It differs from an absent SearchType beside other user
        // values, which selects 0.
        QCOMPARE(again.searchTypeSelector()->currentIndex(), -1);
    }

    void decliningTheQuestionEndsAndStoresNothing()
    {
        ScopedSettings scoped;
        useCatalogue(scoped, m_dir.filePath(QStringLiteral("missing.mdb")));
        QString question;
        // The question appears inside initialize(), which blocks on it, so the answer has to be
        // waiting beforehand.
        answerNextMessageBox(QStringLiteral("Нет"), &question);
        {
            MainWindow window;
            QVERIFY(!window.initialize());
            QVERIFY(window.endRequested());
            // Closing normally stores the view values. After a refused start it must not, or the
            // next start would find user values and no longer count as a first one.
            window.close();
        }
        QCOMPARE(question, QStringLiteral("Ошибка открытия файла БД.\nКаталог %1 не открыт: файл не найден.\nХотите ли Вы указать другой файл?").arg(QDir::toNativeSeparators(m_dir.filePath(QStringLiteral("missing.mdb")))));
        // The test itself writes only the machine file, so a user file found here could come only
        // from the window.
        QVERIFY(!QFile::exists(scoped.userFile()));
    }

    // Whatever lies in the catalogue's place, the question comes at once and
    // says which file and what is wrong with it.
    void theQuestionNamesTheFileAndWhatIsWrong_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("reason");
        QTest::newRow("named pipe") << QStringLiteral("fifo") << QStringLiteral("это именованный канал (FIFO), а не файл");
        QTest::newRow("socket") << QStringLiteral("socket") << QStringLiteral("это сокет, а не файл");
        QTest::newRow("device") << QStringLiteral("device") << QStringLiteral("это устройство, а не файл");
        QTest::newRow("folder") << QStringLiteral("folder") << QStringLiteral("это папка, а не файл");
        QTest::newRow("text") << QStringLiteral("text") << QStringLiteral("файл не является базой данных Access (Jet)");
        // An empty file gets another reason than a text file: the complaint is about its list of
        // tables, not about its format.
        QTest::newRow("empty file") << QStringLiteral("empty") << QStringLiteral("не читается список таблиц");
    }

    void theQuestionNamesTheFileAndWhatIsWrong()
    {
        QFETCH(QString, kind);
        QFETCH(QString, reason);
        ScopedSettings scoped;
        // Each row gets a fresh folder, since the file has the same name every time and some kinds
        // are not ordinary files that could simply be rewritten.
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("books.mdb"));
        if (kind == QLatin1String("text") || kind == QLatin1String("empty")) {
            // The block's end closes the file, so its content is written out before the window
            // tries to open it.
            QFile text(file);
            QVERIFY(text.open(QIODevice::WriteOnly));
            if (kind == QLatin1String("text"))
                text.write("Это не каталог.\n");
        } else {
            QVERIFY(HostileFiles::make(kind, file));
        }
        useCatalogue(scoped, file);
        QString question;
        answerNextMessageBox(QStringLiteral("Нет"), &question);
        MainWindow window;
        QVERIFY(!window.initialize());
        // Beginning, end, path and reason are checked separately, so a row fails on the part that
        // differs and the wording between them stays free.
        QVERIFY2(question.startsWith(QStringLiteral("Ошибка открытия файла БД.\n")), qPrintable(question));
        QVERIFY2(question.endsWith(QStringLiteral("\nХотите ли Вы указать другой файл?")), qPrintable(question));
        QVERIFY2(question.contains(QDir::toNativeSeparators(file)), qPrintable(question));
        QVERIFY2(question.contains(reason), qPrintable(question));
    }

    void cancellingTheFileDialogEnds()
    {
        ScopedSettings scoped;
        useCatalogue(scoped, m_dir.filePath(QStringLiteral("missing.mdb")));
        answerNextMessageBox(QStringLiteral("Да"));
        // The delay lets the first answer take the question before this one starts waiting, so the
        // rejection goes to the file dialog. The timer can fire although initialize() has not
        // returned, because a modal dialog runs an event loop of its own.
        QTimer::singleShot(300, [] { answerNextModal([](QWidget *dialog) { qobject_cast<QDialog *>(dialog)->reject(); }); });
        MainWindow window;
        QVERIFY(!window.initialize());
        QVERIFY(window.endRequested());
    }

    void aBadPickIsAskedAgainAndAGoodPickIsStored()
    {
        ScopedSettings scoped;
        useCatalogue(scoped, m_dir.filePath(QStringLiteral("missing.mdb")));
        // The subfolder lets the bad file bear the same name as the good catalogue without
        // overwriting it.
        const QString bad = m_dir.filePath(QStringLiteral("bad/books.mdb"));
        QDir().mkpath(QFileInfo(bad).absolutePath());
        QFile junk(bad);
        QVERIFY(junk.open(QIODevice::WriteOnly));
        junk.write("not a database");
        // Closed by hand because the object lives until the end of the test, while the window has
        // to read the finished content long before that.
        junk.close();

        int questions = 0;
        // Question, pick the bad file, question again, pick the good one.
        QStringList picks{bad, m_goodCatalogue};
        // Answers one modal widget and then arms itself for the next. The four turns are: question
        // 1, pick bad, question 2, pick good. After the second question one pick is left, so it
        // goes on; after the last pick the list is empty and questions is 2, so it stops. A
        // std::function is used because the lambda has to refer to itself.
        std::function<void()> step = [&] {
            answerNextModal([&](QWidget *modal) {
                if (auto *box = qobject_cast<QMessageBox *>(modal)) {
                    ++questions;
                    box->button(QMessageBox::Yes)->click();
                } else if (auto *dialog = qobject_cast<QFileDialog *>(modal)) {
                    const QFileInfo pick(picks.takeFirst());
                    dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"))->setText(pick.absoluteFilePath());
                    // QFileDialog makes accept() protected, while it is public in QDialog. The
                    // call is virtual, so the file dialog's own version still runs.
                    static_cast<QDialog *>(dialog)->accept();
                }
                if (!picks.isEmpty() || questions < 2)
                    QTimer::singleShot(50, step);
            });
        };
        step();
        MainWindow window;
        QVERIFY(window.initialize());
        QCOMPARE(questions, 2);
        QCOMPARE(PathSettings::current().databaseFile, m_goodCatalogue);
        QCOMPARE(SettingsStore::stored(Settings::DBFile).value_or(QString()),
                 m_goodCatalogue);
    }

    void noViewerEndsStartUp()
    {
        ScopedSettings scoped;
        useCatalogue(scoped, m_goodCatalogue);
        MainWindow::ViewerFactory failing = [](QWidget *) -> DocumentViewer * {
            // The text of the exception is what the user gets to see; the last check looks for it
            // in the message box.
            throw std::runtime_error("Для работы программы необходимо установить");
        };
        MainWindow::setViewerFactory(failing);
        QString text;
        answerNextMessageBox(QStringLiteral("ОК"), &text);
        MainWindow window;
        const bool started = window.initialize();
        // The viewer factory is shared by all windows, so it is put back before any check. A
        // failing QVERIFY leaves the function at once, and the tests after this one would then
        // start with the failing factory.
        MainWindow::setViewerFactory({});
        QVERIFY(!started);
        QVERIFY(text.startsWith(QStringLiteral("Для работы программы")));
    }

    void panelsAreCreatedOnFirstUseAndKept()
    {
        ScopedSettings scoped;
        useCatalogue(scoped, m_goodCatalogue);
        MainWindow window;
        QVERIFY(window.initialize());
        // A widget counts as visible only if its window is shown, so the isVisible() checks below
        // depend on this call.
        window.show();
        QComboBox *selector = window.searchTypeSelector();
        selector->setCurrentIndex(1);
        QWidget *authors = window.searchPanel(1);
        QVERIFY(authors && authors->isVisible());
        QCOMPARE(authors->parentWidget(), window.ui()->searchPanelPlace);
        selector->setCurrentIndex(3);
        QVERIFY(!authors->isVisible());
        QVERIFY(window.searchPanel(3)->isVisible());
        selector->setCurrentIndex(1);
        QCOMPARE(window.searchPanel(1), authors); // kept while hidden
        QVERIFY(authors->isVisible());
        QVERIFY(!window.searchPanel(3)->isVisible());
        // Three choices, 1, 3 and 1 again, but two panels: the third choice shows the existing
        // one.
        QCOMPARE(m_panelsMade, 2);
        QVERIFY(window.lastQuery().isNone()); // choosing a panel runs no search
    }

    void reconnectBeforeAnySearchRefreshesPanelsOnly()
    {
        ScopedSettings scoped;
        useCatalogue(scoped, m_goodCatalogue);
        MainWindow window;
        QVERIFY(window.initialize());
        window.searchTypeSelector()->setCurrentIndex(0);
        window.searchTypeSelector()->setCurrentIndex(4);
        window.reconnect();
        // One refresh, not two: the panel was made after initialize() had opened the catalogue, so
        // it hears only the opening done by reconnect().
        QCOMPARE(static_cast<RecordingPanel *>(window.searchPanel(0))->refreshes, 1);
        QCOMPARE(static_cast<RecordingPanel *>(window.searchPanel(4))->refreshes, 1);
        QVERIFY(window.lastQuery().isNone());
        QVERIFY(window.statusText()->text().isEmpty());
        QVERIFY(window.catalogue().isOpen());
    }

    void reconnectRefreshesEveryPanelBeforeTheBookList()
    {
        ScopedSettings scoped;
        useCatalogue(scoped, m_goodCatalogue);
        MainWindow window;
        QVERIFY(window.initialize());
        window.searchTypeSelector()->setCurrentIndex(0);
        window.searchTypeSelector()->setCurrentIndex(4);
        // The list must have finished a search first, so that reconnect() has a query to repeat.
        // Without one it would leave the book list alone, as the test above shows.
        QVERIFY(loadList(window, BookQuery::year(2003)));
        window.reconnect();
        // The repeated search is still running when reconnect() returns, which is why the final
        // text is checked only after waitForList().
        QVERIFY(window.bookListController().isLoading()); // the last search runs again
        for (const int index : {0, 4}) {
            const auto *panel = static_cast<RecordingPanel *>(window.searchPanel(index));
            QCOMPARE(panel->refreshes, 1);
            // Each panel noted, at the moment of its refresh, whether the list was loading. Zero
            // means the panels came first.
            QCOMPARE(panel->refreshesWhileTheListSearched, 0);
        }
        QVERIFY(waitForList(window));
        QCOMPARE(window.statusText()->text(), QStringLiteral("2 документа"));
    }

    void aPanelThatFailsLeadsToReconnect()
    {
        ScopedSettings scoped;
        useCatalogue(scoped, m_goodCatalogue);
        MainWindow window;
        QVERIFY(window.initialize());
        // This panel is made while the factory still works. Its refresh count later proves that
        // the catalogue was opened again.
        window.searchTypeSelector()->setCurrentIndex(2);
        m_panelFails = true;
        // Installed after start-up, so the single closing it counts belongs to the reconnection.
        QSignalSpy closed(&window.catalogue(), &CatalogueConnection::closed);
        window.searchTypeSelector()->setCurrentIndex(5);
        QCOMPARE(closed.count(), 1);
        QCOMPARE(static_cast<RecordingPanel *>(window.searchPanel(2))->refreshes, 1);
        QCOMPARE(window.searchTypeSelector()->currentIndex(), 5); // the selector keeps the item
        QVERIFY(window.catalogue().isOpen());
    }

    void longImportShowsItsProgress()
    {
        ScopedSettings scoped;
        useCatalogue(scoped, m_goodCatalogue);
        MainWindow window;
        QVERIFY(window.initialize());
        CatalogueConnection &catalogue = window.catalogue();
        auto *progress = window.findChild<ImportProgress *>();
        QVERIFY(progress);
        // Looked up anew each time, because the dialog is absent before the delay has passed and
        // again after the import.
        const auto dialog = [&window] { return window.findChild<QProgressDialog *>(QStringLiteral("importProgressDialog")); };

        // A slow import reports from its own thread; meanwhile the window's
        // loop runs, its input is held, and a second import is refused.
        int ticks = 0;
        QTimer ticker;
        connect(&ticker, &QTimer::timeout, this, [&ticks] { ++ticks; });
        ticker.start(20);
        // The starting values are the failing ones, so a probe that never ran cannot pass for a
        // success.
        bool shownEarly = true, shownLater = false, inputHeld = false, nestedRefused = false;
        QString label;
        int value = -1;
        // The probes lie on both sides of the delay, 250 ms before it and 300 ms after. The import
        // lasts 700 ms beyond the delay, so it is still running for 400 ms when the second probe
        // looks.
        QTimer::singleShot(ImportProgress::ShowAfterMs - 250, this, [&] { shownEarly = dialog() != nullptr; });
        QTimer::singleShot(ImportProgress::ShowAfterMs + 300, this, [&] {
            if (QProgressDialog *shown = dialog()) {
                shownLater = shown->isVisible();
                label = shown->labelText();
                value = shown->value();
            }
            QWidget *modal = QApplication::activeModalWidget();
            inputHeld = modal && modal->objectName() == QStringLiteral("importPause");
            try {
                // This runs inside the outer wait(), whose event loop fired the timer. The nested
                // call has to throw instead of starting a second import.
                progress->wait([] {});
            } catch (const CatalogueError &) {
                nestedRefused = true;
            }
        });
        QThread *importThread = nullptr;
        progress->wait([&] {
            importThread = QThread::currentThread();
            // The only report comes at once, long before the dialog may appear. The dialog must
            // therefore open with the latest known numbers, 5000 of 20000, and not wait for
            // another report.
            emit catalogue.importProgress(QStringLiteral("Book"), 5000, 20000);
            QThread::msleep(ImportProgress::ShowAfterMs + 700);
        });
        QVERIFY(importThread && importThread != window.thread());
        QVERIFY(!shownEarly);
        QVERIFY(shownLater);
        QVERIFY2(label.contains(QStringLiteral("Book: 5000 из 20000")), qPrintable(label));
        QCOMPARE(value, 5000);
        QVERIFY(inputHeld);
        QVERIFY(nestedRefused);
        // The last 700 ms alone have room for 35 ticks of 20 ms. Asking for 10 leaves a slow
        // machine some margin and still fails if the window's loop stands still.
        QVERIFY2(ticks >= 10, qPrintable(QString::number(ticks)));
        QVERIFY(!dialog());
        QCOMPARE(QApplication::activeModalWidget(), nullptr);

        // A short import that fails shows nothing, and its error comes through.
        QVERIFY_THROWS_EXCEPTION(CatalogueError, progress->wait([] { throw CatalogueError(QStringLiteral("Файл не читается")); }));
        QVERIFY(!dialog());
        // The next import starts afresh.
        QVERIFY_THROWS_NO_EXCEPTION(progress->wait([] {}));
    }

    void aPanelThatFailsWhileTheCatalogueIsGoneIsReported()
    {
        ScopedSettings scoped;
        // The catalogue is deleted further down, so this test has its own copy and leaves the
        // shared one alone.
        QTemporaryDir folder;
        const QString catalogue = folder.filePath(QStringLiteral("books.mdb"));
        QVERIFY(QFile::copy(m_goodCatalogue, catalogue));
        useCatalogue(scoped, catalogue);
        MainWindow window;
        QVERIFY(window.initialize());
        // The failing panel makes the window reconnect, and with the file gone that fails as well.
        // This second failure is the one the message reports.
        QVERIFY(QFile::remove(catalogue));
        m_panelFails = true;
        QString seen;
        answerNextMessageBox(QStringLiteral("ОК"), &seen);
        window.searchTypeSelector()->setCurrentIndex(3);
        QVERIFY2(seen.contains(QStringLiteral("не найден")), qPrintable(seen));
        QVERIFY(!window.searchPanel(3));
        // The window goes on: once the catalogue is back, the next choice works.
        QVERIFY(QFile::copy(m_goodCatalogue, catalogue));
        m_panelFails = false;
        // A different index from the failed 3, because a combo box sends no change signal when it
        // is set to the item it already shows.
        window.searchTypeSelector()->setCurrentIndex(1);
        QVERIFY(window.searchPanel(1));
    }
};

FOLIO_TEST_MAIN(TestMainWindow)
#include "tst_mainwindow.moc"
