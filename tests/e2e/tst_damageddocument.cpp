// Documents of the demo whose PDF files are present but cannot be shown
// (not a PDF, empty, locked by a password, a page tree that would hang the
// PDF engine for ever): the viewer says so in its own
// area with the file's name, no dialog comes up, the commands do no harm,
// and the next good document shows as usual.

#include "ui_MainWindow.h"
#include "TestMain.h"
#include "DemoProgram.h"
#include "TestEnvironment.h"

#include "viewer/DocumentViewer.h"
#include "viewer/TestPdfs.h"
#include "viewer/ViewerBackend.h"
#include "viewer/ViewerControl.h"

#include <QTemporaryDir>
#include <QToolBar>
#include <QtTest>

using namespace Demo;

class TestDamagedDocument : public QObject
{
    Q_OBJECT

    std::unique_ptr<ScopedSettings> m_settings;
    QTemporaryDir m_place;
    QString m_folder;
    std::unique_ptr<Start> m_start;

    MainWindow &window() { return m_start->window(); }
    Ui::MainWindow &ui() { return m_start->ui(); }

    QString fileOfRow(int row)
    {
        const QModelIndex index = ui().bookListView->model()->index(row, 0);
        return m_folder + QLatin1Char('/') + pdfFileOf(index.data(BookListRoles::BookId).toLongLong());
    }

    // Makes a row current with the arrow keys and presses Enter on it.
    void showRow(int row)
    {
        ui().bookListView->setFocus();
        while (ui().bookListView->currentIndex().row() != row)
            QTest::keyClick(ui().bookListView, ui().bookListView->currentIndex().row() < row ? Qt::Key_Down : Qt::Key_Up);
        QCOMPARE(ui().bookListView->currentIndex().row(), row);
        QTest::keyClick(ui().bookListView, Qt::Key_Return);
        QVERIFY(documentOpened(window()));
    }

private slots:
    void initTestCase()
    {
        m_settings = std::make_unique<ScopedSettings>();
        m_folder = m_place.filePath(QStringLiteral("PDF"));
        QVERIFY(copyFolder(demoPdfFolder(), m_folder));
        QVERIFY(storeMachineWide(Settings::PDFPath, m_folder + QLatin1Char('/')));

        m_start = std::make_unique<Start>();
        QVERIFY(m_start->shown);
        QVERIFY(searchFor(window(), Titles, QStringLiteral("гигиен")));
        QTRY_VERIFY(statusCount(window()) >= 5);
        // A hanging document is given up sooner than a user would give it up.
        window().viewer()->probe().setTimeLimit(std::chrono::milliseconds(3000));
        QVERIFY(tabTo(ui().bookListView));
    }

    void cleanupTestCase()
    {
        m_start.reset();
        m_settings.reset();
    }

    void saysSoInTheViewer_data()
    {
        QTest::addColumn<int>("row");
        QTest::addColumn<QByteArray>("content");
        QTest::newRow("not a PDF") << 0 << QByteArray("Это не PDF, а просто текст.\n");
        QTest::newRow("empty") << 1 << QByteArray();
        QTest::newRow("locked by a password") << 2 << TestPdfs::encryptedDocument("secret");
    }

    void saysSoInTheViewer()
    {
        QFETCH(int, row);
        QFETCH(QByteArray, content);
        const QString file = fileOfRow(row);
        QVERIFY(QFile::remove(file));
        QVERIFY(TestPdfs::writeBytes(file, content));

        UnaskedDialogs unasked;
        showRow(row);
        QCOMPARE(window().loadedFile(), file);
        ViewerControl *control = window().viewer()->control();
        QVERIFY(control->isVisible());
        QVERIFY(control->isShowingFailure());
        QVERIFY2(control->failureText().startsWith(ViewerControl::FailureCaption), qPrintable(control->failureText()));
        QVERIFY2(control->failureText().contains(QFileInfo(file).fileName()), qPrintable(control->failureText()));

        // The commands stay as for any shown document and do nothing harmful.
        for (QAction *command : {ui().actionFirstPage, ui().actionPreviousPage, ui().actionNextPage, ui().actionLastPage, ui().actionPrint}) {
            QVERIFY2(command->isEnabled(), qPrintable(command->text()));
            QTest::mouseClick(ui().commandsToolBar->widgetForAction(command), Qt::LeftButton);
        }
        QVERIFY(control->isShowingFailure());
        QVERIFY2(unasked.seen.isEmpty(), qPrintable(unasked.list()));
        QVERIFY(window().isVisible());
    }

    void theNextGoodDocumentShows()
    {
        UnaskedDialogs unasked;
        showRow(3);
        QCOMPARE(window().loadedFile(), fileOfRow(3));
        QVERIFY(!window().viewer()->isOpening());
        ViewerControl *control = window().viewer()->control();
        QVERIFY(!control->isShowingFailure());
        QVERIFY(window().viewer()->backend().pageCount() > 1);
        QCOMPARE(control->pageText(), QStringLiteral("1 из %1").arg(window().viewer()->backend().pageCount()));
        QTest::mouseClick(ui().commandsToolBar->widgetForAction(ui().actionLastPage), Qt::LeftButton);
        QTRY_COMPARE(window().viewer()->backend().currentPage(), window().viewer()->backend().pageCount() - 1);
        QVERIFY2(unasked.seen.isEmpty(), qPrintable(unasked.list()));
    }
};

FOLIO_TEST_MAIN(TestDamagedDocument)
#include "tst_damageddocument.moc"
