// Choosing a document of the demo and working with it, as a new user does:
// Enter or a double click shows it below the list; the "&Документ" menu and
// the toolbar page through it; "Печать" prints it through the print dialog
// into a PDF file that holds every page.

#include "ui_MainWindow.h"
#include "TestMain.h"
#include "DemoProgram.h"
#include "TestEnvironment.h"

#include "viewer/DocumentViewer.h"
#include "viewer/ViewerBackend.h"
#include "viewer/ViewerControl.h"

#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QPdfDocument>
#include <QPrintDialog>
#include <QPrinter>
#include <QTemporaryDir>
#include <QToolBar>
#include <QtTest>

using namespace Demo;

class TestDocumentViewing : public QObject
{
    Q_OBJECT

    std::unique_ptr<ScopedSettings> m_settings;
    std::unique_ptr<Start> m_start;
    QTemporaryDir m_output;

    MainWindow &window() { return m_start->window(); }
    Ui::MainWindow &ui() { return m_start->ui(); }
    ViewerBackend &viewer() { return window().viewer()->backend(); }

    // The viewer shows the current row's document from the PDF folder beside
    // the program, from its first page.
    void showsTheCurrentDocument()
    {
        const QString file = pdfFileOf(currentBook(window()));
        QVERIFY(!file.isEmpty());
        QCOMPARE(window().loadedFile(), PathSettings::programFolder() + QStringLiteral("PDF/") + file);
        QVERIFY(documentOpened(window()));
        QWidget *control = window().viewer()->control();
        QVERIFY(control->isVisible());
        QCOMPARE(control->parentWidget(), ui().viewerPlace);
        // Below the list, and not squeezed to nothing.
        QVERIFY(ui().viewerPlace->mapTo(&window(), QPoint(0, 0)).y()
                >= ui().bookListView->mapTo(&window(), QPoint(0, ui().bookListView->height())).y());
        QVERIFY(control->height() > 100);
        QVERIFY(viewer().pageCount() > 1);
        // From its first page, or where it was left the last time it was shown.
        QCOMPARE(window().viewer()->control()->pageText(),
                 QStringLiteral("%1 из %2").arg(viewer().currentPage() + 1).arg(viewer().pageCount()));
        for (QAction *command : {ui().actionPrint, ui().actionFirstPage, ui().actionPreviousPage, ui().actionNextPage, ui().actionLastPage})
            QVERIFY2(command->isEnabled(), qPrintable(command->text()));
    }

    void isOnPage(int page)
    {
        QTRY_COMPARE(viewer().currentPage(), page);
        QCOMPARE(window().viewer()->control()->pageText(),
                 QStringLiteral("%1 из %2").arg(page + 1).arg(viewer().pageCount()));
    }

    QMenu *visibleContextMenu()
    {
        for (QMenu *menu : window().findChildren<QMenu *>())
            if (menu->isVisible() && menu->actions().contains(ui().actionShowDocument) && menu != ui().menuFile)
                return menu;
        return nullptr;
    }

    void clickToolButton(QAction *command)
    {
        QWidget *button = ui().commandsToolBar->widgetForAction(command);
        QVERIFY(button && button->isVisible() && button->isEnabled());
        QTest::mouseClick(button, Qt::LeftButton);
    }

private slots:
    void initTestCase()
    {
        m_settings = std::make_unique<ScopedSettings>();
        m_start = std::make_unique<Start>();
        QVERIFY(m_start->shown);
        QVERIFY(searchFor(window(), Titles, QStringLiteral("метод")));
        QTRY_VERIFY(statusCount(window()) > 3);
    }

    void cleanupTestCase()
    {
        m_start.reset();
        m_settings.reset();
    }

    void enterShowsTheDocument()
    {
        QVERIFY(!window().viewer()->control()->isVisible());
        QVERIFY(!ui().actionPrint->isEnabled());
        QVERIFY(tabTo(ui().bookListView));
        QCOMPARE(ui().bookListView->currentIndex().row(), 0);
        QTest::keyClick(ui().bookListView, Qt::Key_Return);
        showsTheCurrentDocument();
        // The focus stays in the list, as a mail reader's preview pane leaves
        // it; Tab takes it into the page, where the reader's keys work.
        QCOMPARE(QApplication::focusWidget(), ui().bookListView);
        QWidget *page = viewer().view();
        QVERIFY(tabTo(page, 1));
        QTest::keyClick(page, Qt::Key_End);
        isOnPage(viewer().pageCount() - 1);
        QTest::keyClick(page, Qt::Key_Home);
        isOnPage(0);
        QTest::keyClick(page, Qt::Key_Space);
        isOnPage(1);
        QCOMPARE(QApplication::focusWidget(), page);
    }

    void doubleClickShowsAnother()
    {
        const QString shown = window().loadedFile();
        // Moving in the list shows nothing while automatic showing is off.
        ui().bookListView->setFocus();
        QTest::keyClick(ui().bookListView, Qt::Key_Down);
        QCOMPARE(ui().bookListView->currentIndex().row(), 1);
        QCoreApplication::processEvents();
        QCOMPARE(window().loadedFile(), shown);

        const QModelIndex third = ui().bookListView->model()->index(2, BookListModel::TitleColumn);
        ui().bookListView->scrollTo(third); // as the user scrolls it into sight
        const QPoint where = ui().bookListView->visualRect(third).center();
        QVERIFY(ui().bookListView->viewport()->rect().contains(where));
        // What a widget receives of a double click: press, release, double click, release.
        QTest::mouseClick(ui().bookListView->viewport(), Qt::LeftButton, {}, where);
        QTest::mouseDClick(ui().bookListView->viewport(), Qt::LeftButton, {}, where);
        QTest::mouseRelease(ui().bookListView->viewport(), Qt::LeftButton, {}, where);
        QCOMPARE(ui().bookListView->currentIndex().row(), 2);
        QVERIFY(window().loadedFile() != shown);
        showsTheCurrentDocument();
    }

    // The list's context menu at the mouse pointer, and Ctrl+O: both post the
    // request, which is served once the program is back in its event loop.
    void contextMenuAndShortcutShowTheDocument()
    {
        ui().bookListView->scrollToTop();
        const QModelIndex first = ui().bookListView->model()->index(0, BookListModel::TitleColumn);
        const QPoint where = ui().bookListView->visualRect(first).center();
        QTest::mouseClick(ui().bookListView->viewport(), Qt::RightButton, {}, where);
        QMenu *context = nullptr;
        QTRY_VERIFY((context = visibleContextMenu()));
        QList<QAction *> commands = context->actions();
        commands.removeIf([](const QAction *action) { return action->isSeparator(); });
        QCOMPARE(commands, (QList<QAction *>{ui().actionShowDocument, ui().actionNewWindow, ui().actionFavourite}));
        QVERIFY(context->geometry().contains(ui().bookListView->viewport()->mapToGlobal(where) + QPoint(1, 1)));
        QCOMPARE(ui().bookListView->currentIndex().row(), 0);
        QTest::mouseClick(context, Qt::LeftButton, {}, context->actionGeometry(ui().actionShowDocument).center());
        QTRY_COMPARE(window().loadedFile(), PathSettings::programFolder() + QStringLiteral("PDF/") + pdfFileOf(currentBook(window())));
        showsTheCurrentDocument();

        QVERIFY(activateAfterPopup(window()));
        ui().bookListView->setFocus();
        QTest::keyClick(ui().bookListView, Qt::Key_Down);
        QTest::keyClick(ui().bookListView, Qt::Key_O, Qt::ControlModifier);
        QTRY_COMPARE(window().loadedFile(), PathSettings::programFolder() + QStringLiteral("PDF/") + pdfFileOf(currentBook(window())));
        showsTheCurrentDocument();
        // Still in the list: Down goes on to the next row.
        QCOMPARE(QApplication::focusWidget(), ui().bookListView);
        const int row = ui().bookListView->currentIndex().row();
        QTest::keyClick(ui().bookListView, Qt::Key_Down);
        QCOMPARE(ui().bookListView->currentIndex().row(), row + 1);
    }

    void pagesThroughTheDocumentMenu()
    {
        const QList<QAction *> items{ui().actionFirstPage, ui().actionPreviousPage, ui().actionNextPage, ui().actionLastPage};
        QCOMPARE(ui().menuDocument->actions().mid(0, items.size()), items);
        const int last = viewer().pageCount() - 1;
        QVERIFY(clickMenuItem(window(), ui().menuDocument, ui().actionLastPage));
        isOnPage(last);
        QVERIFY(clickMenuItem(window(), ui().menuDocument, ui().actionPreviousPage));
        isOnPage(last - 1);
        QVERIFY(clickMenuItem(window(), ui().menuDocument, ui().actionFirstPage));
        isOnPage(0);
        QVERIFY(clickMenuItem(window(), ui().menuDocument, ui().actionNextPage));
        isOnPage(1);
    }

    void pagesThroughTheToolbar()
    {
        const int last = viewer().pageCount() - 1;
        clickToolButton(ui().actionFirstPage);
        isOnPage(0);
        clickToolButton(ui().actionPreviousPage); // there is no page before the first
        isOnPage(0);
        clickToolButton(ui().actionLastPage);
        isOnPage(last);
        clickToolButton(ui().actionNextPage); // nor one after the last
        isOnPage(last);
        clickToolButton(ui().actionPreviousPage);
        isOnPage(last - 1);
        clickToolButton(ui().actionNextPage);
        isOnPage(last);
    }

    // The print dialog, answered as a user who prints to a file answers it.
    void printsEveryPageToAFile()
    {
        const QString output = m_output.filePath(QStringLiteral("printed.pdf"));
        QString title;
        bool answered = false;
        answerNextModal([&](QWidget *modal) {
            auto *dialog = qobject_cast<QPrintDialog *>(modal);
            if (!dialog) {
                modal->close();
                return;
            }
            answered = true;
            title = dialog->windowTitle();
            dialog->printer()->setOutputFormat(QPrinter::PdfFormat);
            dialog->printer()->setOutputFileName(output);
            if (auto *name = dialog->findChild<QLineEdit *>(QStringLiteral("filename")))
                name->setText(output);
            dialog->accept();
        });
        clickToolButton(ui().actionPrint);
        QVERIFY(answered);
        QCOMPARE(title, QStringLiteral("Печать"));
        QVERIFY(QFileInfo::exists(output));
        QPdfDocument printed;
        QCOMPARE(printed.load(output), QPdfDocument::Error::None);
        QCOMPARE(printed.pageCount(), viewer().pageCount());
        QVERIFY(!QApplication::activeModalWidget());
    }

    // Sorted by the year, latest first, with clicks on its header: the top
    // row is current, and Enter shows the document that row shows.
    void aSortedListShowsTheRowSeen()
    {
        QHeaderView *header = ui().bookListView->header();
        const QPoint onYear(header->sectionViewportPosition(BookListModel::YearColumn) + 6, header->height() / 2);
        for (int clicks = 0; clicks < 2; ++clicks) {
            if (header->sortIndicatorSection() == BookListModel::YearColumn
                && header->sortIndicatorOrder() == Qt::DescendingOrder)
                break;
            QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, onYear);
        }
        QCOMPARE(header->sortIndicatorSection(), int(BookListModel::YearColumn));
        QCOMPARE(header->sortIndicatorOrder(), Qt::DescendingOrder);
        QCOMPARE(ui().bookListView->currentIndex().row(), 0);

        const QAbstractItemModel *rows = ui().bookListView->model();
        int latest = 0;
        for (int row = 0; row < rows->rowCount(); ++row)
            latest = qMax(latest, rows->index(row, BookListModel::YearColumn).data().toInt());
        QCOMPARE(rows->index(0, BookListModel::YearColumn).data().toInt(), latest);

        const QString before = window().loadedFile();
        ui().bookListView->setFocus();
        QTest::keyClick(ui().bookListView, Qt::Key_Return);
        QVERIFY(window().loadedFile() != before);
        showsTheCurrentDocument();
    }
};

FOLIO_TEST_MAIN(TestDocumentViewing)
#include "tst_documentviewing.moc"
