/*
 * Follows a document from the current row of the book list to the viewer, with a backend that
 * records the files it is told to load. A test builds a Started, puts PDF files into the
 * configured folder, selects a book by id and calls showDocument() or triggers a command. It then
 * compares the loaded file, the visibility of the viewer's control and the list of loads. Opening
 * may go on after showDocument() returns, so a test waits with opened() before relying on the
 * loads. The dialogs run inside that call, so their answer must be arranged beforehand.
 */
#include "booklist/BookListView.h"
#include "BookQueryText.h"
#include "TestMain.h"
#include "CountingBackend.h"
#include "app/MainWindow.h"
#include "base/PathSettings.h"
#include "base/SettingsStore.h"
#include "ui_MainWindow.h"
#include "viewer/ButtonEdit.h"
#include "viewer/PdfBackend.h"
#include "viewer/DocumentViewer.h"
#include "viewer/ViewerControl.h"

#include "HostileFiles.h"
#include "MainWindowFixture.h"
#include "support/OpenedLinks.h"

#include <QDialog>
#include <QDir>
#include <QLabel>
#include <QPainter>
#include <QPdfWriter>
#include <QPushButton>
#include <QScopeGuard>
#include <QtTest>

namespace {

const BookQuery AllBooks = BookQuery::allBooks();

} // namespace

class TestShowDocument : public QObject
{
    Q_OBJECT

    QStringList m_loads;

    // The window with its list loaded, ready for a row to be selected. The order of the members
    // matters: fixture is built first, and window refers into it.
    struct Started
    {
        MainWindowFixture fixture;
        MainWindow &window;
        // A copy of the folder taken at the start, so it still names the original place after a
        // test changes the setting. It ends in a separator, as the tests append file names to it
        // directly.
        QString pdf;
        Started()
            : window(fixture.window()), pdf(PathSettings::current().pdfFolder)
        {
            QVERIFY(loadList(window, AllBooks));
        }
        QWidget *control() const { return window.viewer()->control(); }
        // The document asked for has been tried by the probe and opened, or not.
        bool opened() const
        {
            // True means that the attempt is over, within ten seconds, not that it succeeded; what
            // was loaded has to be checked apart.
            return QTest::qWaitFor([this] { return !window.viewer()->isOpening(); }, 10000);
        }
        // True when the five commands are enabled together. A false result says only that at least
        // one is disabled, so tests of the disabled state look at single actions.
        bool viewerCommandsEnabled() const
        {
            Ui::MainWindow &ui = *window.ui();
            for (QAction *command : {ui.actionPrint, ui.actionFirstPage, ui.actionPreviousPage, ui.actionNextPage, ui.actionLastPage})
                if (!command->isEnabled())
                    return false;
            return true;
        }
    };

    // Answers the missing-file dialog with a folder (OK), or cancels it.
    static void answerLocation(const QString &folder, QString *message = nullptr)
    {
        // Call this before the showing that raises the dialog, since that call does not return
        // until the dialog is closed. The folder is captured by value because the answer runs
        // after this function has returned; message must point to a string that lives until then.
        answerNextModal([folder, message](QWidget *modal) {
            auto *dialog = qobject_cast<QDialog *>(modal);
            if (message)
                *message = modal->findChild<QLabel *>(QStringLiteral("messageLabel"))->text();
            // isNull() and not isEmpty(): a default QString() cancels, while an empty but non-null
            // text would be typed into the field and confirmed.
            if (folder.isNull()) {
                dialog->reject();
                return;
            }
            modal->findChild<ButtonEdit *>(QStringLiteral("pdfFolderEdit"))->setText(folder);
            modal->findChild<QPushButton *>(QStringLiteral("okButton"))->click();
        });
    }

private slots:
    void initTestCase()
    {
        // Runs once, before the tests build their windows, since the factory is set for the class
        // and not for one window. The captured object owns m_loads, so the paths of successive
        // backends gather in one list.
        MainWindow::setViewerFactory([this](QWidget *owner) {
            return new DocumentViewer(owner, {[this] { return std::make_unique<CountingBackend>(&m_loads); }});
        });
    }

    // Qt Test calls this before each test function and each data row, so the counts of loads below
    // start from zero.
    void init() { m_loads.clear(); }

    void namesTheFile_data()
    {
        QTest::addColumn<qint64>("book");
        QTest::addColumn<QString>("file");
        QTest::newRow("blank PDFName takes RegNo") << qint64(5) << QStringLiteral("123.pdf");
        // A name that already ends in .pdf gets the ending a second time, so the file looked for
        // is 2001_45.pdf.pdf.
        QTest::newRow(".pdf is always appended") << qint64(6) << QStringLiteral("2001_45.pdf.pdf");
        QTest::newRow("blanks around are trimmed") << qint64(7) << QStringLiteral("MU_3.1.1.2232-07.pdf");
        QTest::newRow("PDFName") << qint64(13) << QStringLiteral("2005_3.pdf");
    }

    void namesTheFile()
    {
        QFETCH(qint64, book);
        QFETCH(QString, file);
        Started s;
        // The file has to lie there before the showing: without it the location dialog would open
        // and wait for an answer.
        writePdf(s.pdf + file);
        QVERIFY(s.fixture.selectBook(book));
        s.window.showDocument();
        // Compared before the wait: the window names the file as soon as showDocument() returns,
        // while the opening may still be under way.
        QCOMPARE(s.window.loadedFile(), s.pdf + file);
        QVERIFY(s.opened());
        QCOMPARE(m_loads, QStringList{s.pdf + file});
        QVERIFY(s.control()->isVisible());
        QVERIFY(s.viewerCommandsEnabled());
    }

    void aFolderWithoutSeparatorIsJoinedWithOne()
    {
        Started s;
        writePdf(s.pdf + QStringLiteral("123.pdf"));
        // Drops the closing separator. From /x/pdf the window must still make /x/pdf/123.pdf;
        // plain concatenation would give /x/pdf123.pdf.
        PathSettings::current().pdfFolder = s.pdf.chopped(1);
        QVERIFY(s.fixture.selectBook(5));
        s.window.showDocument();
        QCOMPARE(s.window.loadedFile(), s.pdf + QStringLiteral("123.pdf"));
    }

    void showingAgainCostsNoReloadButLetterCaseCounts()
    {
        Started s;
        writePdf(s.pdf + QStringLiteral("123.pdf"));
        QVERIFY(s.fixture.selectBook(5));
        s.window.showDocument();
        // Comes without a wait in between, so a repeated request must cost nothing even if the
        // first opening has not ended.
        s.window.showDocument();
        QVERIFY(s.opened());
        QCOMPARE(m_loads.size(), 1);
        // The same file named in other letters is another file.
        QDir().mkpath(s.pdf.toUpper());
        writePdf(s.pdf.toUpper() + QStringLiteral("123.pdf"));
        // The row stays the same and only the folder's letters change, so the second load can come
        // from nothing but an exact comparison of paths.
        PathSettings::current().pdfFolder = s.pdf.toUpper();
        s.window.showDocument();
        QVERIFY(s.opened());
        QCOMPARE(m_loads.size(), 2);
        QCOMPARE(s.window.loadedFile(), s.pdf.toUpper() + QStringLiteral("123.pdf"));
    }

    void theFirstShowPlacesTheViewerEvenWithoutABaseName()
    {
        Started s;
        QVERIFY(!s.control()->parentWidget());
        // Book 4 has neither RegNo nor PDFName, so no file name can be made. The control is placed
        // in the window all the same, with nothing loaded and printing disabled.
        QVERIFY(s.fixture.selectBook(4));
        s.window.showDocument();
        QCOMPARE(s.control()->parentWidget(), s.window.ui()->viewerPlace);
        QVERIFY(s.window.loadedFile().isEmpty());
        QVERIFY(!s.window.ui()->actionPrint->isEnabled());
    }

    void nothingIsShownWithoutABookList()
    {
        Started s;
        s.window.catalogue().close(); // the list closes with the catalogue: none attached
        s.window.showDocument();
        // Unlike a row without a name, a window without a list stops before the viewer is placed,
        // so the control still has no parent.
        QVERIFY(!s.control()->parentWidget());
    }

    void cancellingTheMissingFileDialogHidesTheViewer()
    {
        Started s;
        writePdf(s.pdf + QStringLiteral("123.pdf"));
        QVERIFY(s.fixture.selectBook(5));
        s.window.showDocument();
        QVERIFY(s.opened());
        QVERIFY(s.control()->isVisible());
        QVERIFY(s.fixture.selectBook(13)); // its file is missing
        QString message;
        // The null folder makes the answer a cancel; the text of the dialog is read before it
        // closes.
        answerLocation(QString(), &message);
        s.window.showDocument();
        QCOMPARE(message, QStringLiteral("Файл %1 не найден. Пожалуйста, укажите путь к файлу. Если файлы размещены на "
                                         "компакт-диске, пожалуйста, вставьте нужный диск в дисковод.")
                              .arg(QDir::toNativeSeparators(s.pdf + QStringLiteral("2005_3.pdf"))));
        QVERIFY(!s.control()->isVisible());
        QVERIFY(!s.window.ui()->actionPrint->isEnabled());
        QVERIFY(!s.window.ui()->actionLastPage->isEnabled());
        // The loaded document stays; a row whose file is that one shows it without a reload.
        QVERIFY(s.fixture.selectBook(5));
        s.window.showDocument();
        QVERIFY(s.control()->isVisible());
        QVERIFY(s.viewerCommandsEnabled());
        // Still the one load of the first showing: neither the cancelled attempt nor the return to
        // book 5 added another.
        QCOMPARE(m_loads.size(), 1);
    }

    // Whatever lies where a document's file should, nothing blocks: what is
    // not a file is named, not opened, and the window goes on.
    void somethingElseInTheFilesPlaceIsToldAndNotOpened_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("told");
        QTest::newRow("named pipe") << QStringLiteral("fifo") << QStringLiteral("именованный канал (FIFO)");
        // A link is followed and reported as what it leads to, so the expected words are those of
        // the pipe itself.
        QTest::newRow("link to a named pipe") << QStringLiteral("fifo link") << QStringLiteral("именованный канал (FIFO)");
        QTest::newRow("socket") << QStringLiteral("socket") << QStringLiteral("сокет");
        QTest::newRow("device") << QStringLiteral("device") << QStringLiteral("устройство");
        QTest::newRow("folder") << QStringLiteral("folder") << QStringLiteral("папка");
    }

    void somethingElseInTheFilesPlaceIsToldAndNotOpened()
    {
        QFETCH(QString, kind);
        QFETCH(QString, told);
        Started s;
        const QString file = s.pdf + QStringLiteral("2005_3.pdf");
        QVERIFY(QDir().mkpath(s.pdf));
        QVERIFY(HostileFiles::make(kind, file));
        // The kind decides what lies there, so each way of removal is tried and those that do not
        // apply just fail: QFile::remove does not remove a folder, rmdir does not remove a file.
        // Being declared after s, the guard runs before the fixture is destroyed, also when a
        // check ends the test early.
        const auto removeIt = qScopeGuard([&file] {
            QFile::remove(file);
            QFile::remove(file + QStringLiteral(".fifo"));
            QDir().rmdir(file);
        });
        QVERIFY(s.fixture.selectBook(13));
        QString shown;
        answerNextMessageBox(QStringLiteral("OK"), &shown);
        s.window.showDocument();
        // Both places are filled by one call of arg(), so a percent sign with a digit in the path
        // would not be taken for a place to fill.
        QCOMPARE(shown, QStringLiteral("Файл документа %1 не открыт: это %2, а не файл.").arg(QDir::toNativeSeparators(file), told));
        QVERIFY(m_loads.isEmpty());
        QVERIFY(!s.control()->isVisible());
        QVERIFY(!s.window.ui()->actionPrint->isEnabled());
    }

    void aLocatedFolderIsUsedAndStored()
    {
        Started s;
        const QString moved = s.fixture.folder() + QStringLiteral("/moved");
        writePdf(moved + QStringLiteral("/2005_3.pdf"));
        QVERIFY(s.fixture.selectBook(13));
        // The folder is given without a closing separator; the checks below expect it with one,
        // both in the running settings and in the stored ones.
        answerLocation(moved);
        s.window.showDocument();
        QCOMPARE(s.window.loadedFile(), moved + QStringLiteral("/2005_3.pdf"));
        QCOMPARE(PathSettings::current().pdfFolder, moved + QDir::separator());
        // value_or turns a value that was never stored into an empty string, which fails the
        // comparison instead of reading an empty optional.
        QCOMPARE(SettingsStore::stored(Settings::PDFPath).value_or(QString()),
                 moved + QDir::separator());
        QVERIFY(s.control()->isVisible());
    }

    void aMessagePostedWhileTheDialogIsOpenHasNoEffect()
    {
        Started s;
        writePdf(s.pdf + QStringLiteral("123.pdf"));
        QVERIFY(s.fixture.selectBook(13));
        bool posted = false;
        answerNextModal([&](QWidget *modal) {
            // Automatic showing asks for another document meanwhile.
            s.window.requestShowDocument();
            // Handles the posted request while the dialog is still open, which is the moment under
            // test; left in the queue it would be handled only after the dialog.
            QCoreApplication::processEvents();
            posted = true;
            qobject_cast<QDialog *>(modal)->reject();
        });
        s.window.showDocument();
        // Proves that the dialog appeared and the answer ran; without it the test would also pass
        // if nothing had been asked.
        QVERIFY(posted);
        QCoreApplication::processEvents();
        // A second round, for what handling the first may have posted.
        QCoreApplication::processEvents();
        QVERIFY(m_loads.isEmpty());
        QVERIFY(!s.control()->isVisible());
    }

    void commandsDoNothingWithoutALoadedFile()
    {
        Started s;
        // Enabled by hand: the handlers themselves check for a loaded file.
        s.window.ui()->actionLastPage->setEnabled(true);
        // A disabled action ignores trigger(), so the handler would not be reached without the
        // line above.
        s.window.ui()->actionLastPage->trigger();
        QVERIFY(m_loads.isEmpty());
    }

    // «Открыть в новом окне» hands the current row's file to the desktop's
    // PDF program, and shows it here as well.
    void openInNewWindowUsesTheDesktopsProgram()
    {
        Started s;
        writePdf(s.pdf + QStringLiteral("123.pdf"));
        QVERIFY(s.window.ui()->actionNewWindow->isEnabled());
        QVERIFY(s.fixture.selectBook(5));
        // Has to exist before the command is triggered, as the addresses handed to the desktop are
        // read from it.
        OpenedLinks opened;
        s.window.ui()->actionNewWindow->trigger();
        QCOMPARE(opened.urls, QList<QUrl>{QUrl::fromLocalFile(s.pdf + QStringLiteral("123.pdf"))});
        QCOMPARE(s.window.loadedFile(), s.pdf + QStringLiteral("123.pdf"));
        // A missing file given up in the location dialog opens nothing.
        QVERIFY(s.fixture.selectBook(13));
        answerLocation(QString());
        s.window.ui()->actionNewWindow->trigger();
        // The one address is still that of book 5: cancelling ends the command before anything is
        // handed over.
        QCOMPARE(opened.urls.size(), 1);
    }

    void theTriggers()
    {
        Started s;
        // Five pages, so that the last one has the index 4 in the checks at the end.
        writePdf(s.pdf + QStringLiteral("123.pdf"), 5);
        writePdf(s.pdf + QStringLiteral("2005_3.pdf"));
        QVERIFY(s.fixture.selectBook(5));
        BookListView *grid = s.window.ui()->bookListView;

        // "Показать документ" posts the message: nothing happens until it is handled.
        s.window.ui()->actionShowDocument->trigger();
        QVERIFY(m_loads.isEmpty());
        QTRY_COMPARE(m_loads.size(), 1);

        // Enter shows the current row's document directly, automatic showing off.
        QVERIFY(s.fixture.selectBook(13));
        // Moving to another row loads nothing by itself while automatic showing is off.
        QVERIFY(m_loads.size() == 1);
        grid->setFocus();
        QTest::keyClick(grid, Qt::Key_Return);
        QVERIFY(s.opened());
        QCOMPARE(m_loads.size(), 2);

        // With automatic showing, moving to a row shows it (once the message is handled).
        s.window.ui()->actionAutoShow->setChecked(true);
        QVERIFY(s.fixture.selectBook(5));
        // Book 5 was loaded at the start, but book 13 has replaced it since, so coming back to it
        // is a third load and not a reuse.
        QTRY_COMPARE(m_loads.size(), 3);
        QVERIFY(s.opened());

        // The page commands go through the viewer.
        s.window.ui()->actionLastPage->trigger();
        QCOMPARE(s.window.viewer()->backend().currentPage(), 4);
        s.window.ui()->actionFirstPage->trigger();
        QCOMPARE(s.window.viewer()->backend().currentPage(), 0);
    }
};

FOLIO_TEST_MAIN(TestShowDocument)
#include "tst_showdocument.moc"
