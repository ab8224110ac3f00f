// The viewer's side pane: thumbnails rendered as they come into sight, the
// outline of a document that has one, a click that goes to the page, and
// the pane's state and width from one run to the next.

#include "TestEnvironment.h"
#include "TestMain.h"
#include "OpenedDocument.h"
#include "TestPdfs.h"
#include "ViewerSession.h"

#include "pdfprotocol/PageFrames.h"
#include "viewer/DocumentOutline.h"
#include "viewer/PageView.h"
#include "viewer/SidePane.h"
#include "viewer/DocumentViewer.h"
#include "viewer/ViewerControl.h"

#include <QAction>
#include <QAccessible>
#include <QListWidget>
#include <QMouseEvent>
#include <QScrollBar>
#include <QSplitter>
#include <QTemporaryDir>
#include <QTreeView>
#include <QtTest>

#include <memory>

namespace {

// Whether a thumbnail shows the page's black band at its top, not a blank placeholder.
bool showsTheBlackBand(const QListWidgetItem *item)
{
    const QImage image = item->icon().pixmap(QSize(96, 136)).toImage();
    return !image.isNull() && qGray(image.pixel(image.width() / 2, 2)) < 64
        && qGray(image.pixel(image.width() / 2, image.height() - 3)) > 192;
}

// Drags the splitter's handle sideways as the user does.
void dragHandle(QSplitter *splitter, int by)
{
    QSplitterHandle *handle = splitter->handle(1);
    const QPoint from = handle->rect().center();
    const auto send = [handle](QEvent::Type type, QPoint at, Qt::MouseButtons buttons) {
        QMouseEvent event(type, at, handle->mapToGlobal(at), Qt::LeftButton, buttons, Qt::NoModifier);
        QApplication::sendEvent(handle, &event);
    };
    send(QEvent::MouseButtonPress, from, Qt::LeftButton);
    send(QEvent::MouseMove, from + QPoint(by, 0), Qt::LeftButton);
    send(QEvent::MouseButtonRelease, from + QPoint(by, 0), Qt::NoButton);
}

} // namespace

class TestSidePane : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void thumbnailsComeInSightAndAClickGoesToThePage();
    void thumbnailsTurnWithThePages();
    void thumbnailsAreInvertedAtNight();
    void outlineShowsForADocumentThatHasOne();
    void outlineOpensWhenTheDocumentAsks();
    void outlineOfADocumentTheSecondEngineShows();
    void outlineEntriesComeAsATree();
    void aPageThatCannotBeDrawnSaysSoInItsThumbnail();
    void paneStateAndWidthComeBackNextRun();

private:
    ViewerSession m_session;

    QString file(const QString &name) const { return m_session.file(name); }
    DocumentViewer &shownViewer() { return m_session.show(QSize(700, 600)); }
};

void TestSidePane::init()
{
    QVERIFY(m_session.start());
}

void TestSidePane::cleanup()
{
    m_session.end();
}

void TestSidePane::thumbnailsComeInSightAndAClickGoesToThePage()
{
    QVERIFY(TestPdfs::writeDocument(file("forty.pdf"), 40));
    DocumentViewer &viewer = shownViewer();
    ViewerControl *control = viewer.control();
    SidePane *pane = control->sidePane();
    // No document: no pane beside the empty view.
    QVERIFY(!pane->isVisible());

    QVERIFY(openAndWait(viewer, file("forty.pdf")));
    QVERIFY(pane->isVisible());
    QListWidget *thumbnails = pane->thumbnails();
    QCOMPARE(thumbnails->accessibleName(), QStringLiteral("Миниатюры страниц"));
    QCOMPARE(thumbnails->count(), 40);
    QCOMPARE(thumbnails->item(39)->text(), QStringLiteral("40"));
    // A reader hears a page, not a bare number.
    QAccessibleInterface *list = QAccessible::queryAccessibleInterface(thumbnails);
    QCOMPARE(list->child(39)->text(QAccessible::Name), QStringLiteral("Страница 40"));
    QTRY_VERIFY(pane->isThumbnailRendered(0));
    QVERIFY(showsTheBlackBand(thumbnails->item(0)));
    // Only what is in sight is rendered: the last pages wait.
    QVERIFY(!pane->isThumbnailRequested(39));
    QVERIFY(!showsTheBlackBand(thumbnails->item(39)));

    thumbnails->verticalScrollBar()->setValue(thumbnails->verticalScrollBar()->maximum());
    QTRY_VERIFY(pane->isThumbnailRendered(39));
    QVERIFY(showsTheBlackBand(thumbnails->item(39)));

    QListWidgetItem *target = thumbnails->item(37);
    QTest::mouseClick(thumbnails->viewport(), Qt::LeftButton, {}, thumbnails->visualItemRect(target).center());
    QCOMPARE(pageOnScreen(viewer), 37);
    QCOMPARE(control->pageText(), QStringLiteral("38 из 40"));

    // Paging in the view marks its thumbnail.
    control->goToPage(3);
    QCOMPARE(thumbnails->currentRow(), 3);

    // A document that fails leaves no pane with the old pages.
    QVERIFY(TestPdfs::writeBytes(file("empty.pdf"), QByteArray()));
    QVERIFY(openAndWait(viewer, file("empty.pdf")));
    QVERIFY(control->isShowingFailure());
    QVERIFY(!pane->isVisible());
    QCOMPARE(thumbnails->count(), 0);
}

// Turned pages show turned thumbnails: the page's top, its black band, at
// the right after a clockwise turn; a click still goes to its page.
void TestSidePane::thumbnailsTurnWithThePages()
{
    QVERIFY(TestPdfs::writeDocument(file("five.pdf"), 5));
    DocumentViewer &viewer = shownViewer();
    ViewerControl *control = viewer.control();
    SidePane *pane = control->sidePane();
    QVERIFY(openAndWait(viewer, file("five.pdf")));
    QListWidget *thumbnails = pane->thumbnails();
    QTRY_VERIFY(pane->isThumbnailRendered(0));

    control->rotateRightAction()->trigger();
    QCOMPARE(thumbnails->count(), 5);
    QTRY_VERIFY(pane->isThumbnailRendered(0));
    const QIcon icon = thumbnails->item(0)->icon();
    const QImage image = icon.pixmap(icon.availableSizes().constFirst()).toImage();
    QVERIFY2(image.width() > image.height(), qPrintable(QStringLiteral("%1 x %2").arg(image.width()).arg(image.height())));
    const int middle = image.height() / 2;
    QVERIFY(qGray(image.pixel(image.width() - 3, middle)) < 64);
    QVERIFY(qGray(image.pixel(2, middle)) > 192);

    QListWidgetItem *target = thumbnails->item(3);
    QTest::mouseClick(thumbnails->viewport(), Qt::LeftButton, {}, thumbnails->visualItemRect(target).center());
    QCOMPARE(pageOnScreen(viewer), 3);
    QCOMPARE(control->pageText(), QStringLiteral("4 из 5"));
}

// At night the thumbnails are inverted as the pages are: the black band
// light, the white paper dark; and back by day.
void TestSidePane::thumbnailsAreInvertedAtNight()
{
    QVERIFY(TestPdfs::writeDocument(file("five.pdf"), 5));
    DocumentViewer &viewer = shownViewer();
    ViewerControl *control = viewer.control();
    SidePane *pane = control->sidePane();
    QVERIFY(openAndWait(viewer, file("five.pdf")));
    QListWidget *thumbnails = pane->thumbnails();
    QTRY_VERIFY(pane->isThumbnailRendered(0));
    QVERIFY(showsTheBlackBand(thumbnails->item(0)));
    const auto inverted = [&] {
        const QImage image = thumbnails->item(0)->icon().pixmap(QSize(96, 136)).toImage();
        return qGray(image.pixel(image.width() / 2, 2)) > 192 && qGray(image.pixel(image.width() / 2, image.height() - 3)) < 64;
    };
    QVERIFY(!inverted());

    control->nightModeAction()->trigger();
    QVERIFY(pane->nightMode());
    QTRY_VERIFY(pane->isThumbnailRendered(0));
    QVERIFY(inverted());
    control->nightModeAction()->trigger();
    QTRY_VERIFY(pane->isThumbnailRendered(0));
    QVERIFY(showsTheBlackBand(thumbnails->item(0)));
}

void TestSidePane::outlineShowsForADocumentThatHasOne()
{
    QVERIFY(TestPdfs::writeBytes(file("outlined.pdf"),
                                 TestPdfs::documentWithOutline(6, {{QStringLiteral("Введение"), 1}, {QStringLiteral("Глава 1. Диагностика"), 4}})));
    QVERIFY(TestPdfs::writeDocument(file("plain.pdf"), 3));
    DocumentViewer &viewer = shownViewer();
    SidePane *pane = viewer.control()->sidePane();
    QTreeView *outline = pane->outlineView();
    QCOMPARE(outline->accessibleName(), QStringLiteral("Оглавление"));

    QVERIFY(openAndWait(viewer, file("outlined.pdf")));
    QVERIFY(pane->hasOutline());
    QVERIFY(pane->isTabVisible(pane->indexOf(outline)));
    QCOMPARE(pane->tabText(pane->indexOf(outline)), QStringLiteral("Оглавление"));
    QAbstractItemModel *model = outline->model();
    QCOMPARE(model->rowCount(), 2);
    QCOMPARE(model->index(1, 0).data().toString(), QStringLiteral("Глава 1. Диагностика"));

    pane->setCurrentWidget(outline);
    const QRect entry = outline->visualRect(model->index(1, 0));
    QVERIFY(entry.isValid());
    QTest::mouseClick(outline->viewport(), Qt::LeftButton, {}, entry.center());
    QCOMPARE(pageOnScreen(viewer), 4);
    QTest::mouseClick(outline->viewport(), Qt::LeftButton, {}, outline->visualRect(model->index(0, 0)).center());
    QCOMPARE(pageOnScreen(viewer), 1);

    // The entry of the section in sight is marked as the pages turn; none before the first.
    const QList<QPair<int, int>> sections{{0, -1}, {1, 0}, {3, 0}, {4, 1}, {5, 1}, {2, 0}};
    for (const auto &[page, entry] : sections) {
        viewer.control()->goToPage(page);
        QCOMPARE(outline->currentIndex().row(), entry);
    }

    // A document without an outline has no such tab.
    QVERIFY(openAndWait(viewer, file("plain.pdf")));
    QVERIFY(!pane->hasOutline());
    QVERIFY(!pane->isTabVisible(pane->indexOf(outline)));
    QCOMPARE(pane->currentWidget(), pane->thumbnails());
}

// A document that asks to open with its outline shows it, the pane hidden before.
void TestSidePane::outlineOpensWhenTheDocumentAsks()
{
    const QList<QPair<QString, int>> entries{{QStringLiteral("Введение"), 0}, {QStringLiteral("Лечение"), 1}};
    QVERIFY(TestPdfs::writeBytes(file("asks.pdf"), TestPdfs::documentWithOutline(3, entries, true)));
    QVERIFY(TestPdfs::writeBytes(file("quiet.pdf"), TestPdfs::documentWithOutline(3, entries)));
    DocumentViewer &viewer = shownViewer();
    ViewerControl *control = viewer.control();
    control->sidePaneAction()->setChecked(false);
    QVERIFY(openAndWait(viewer, file("quiet.pdf")));
    QVERIFY(!control->sidePane()->isVisible());
    QVERIFY(openAndWait(viewer, file("asks.pdf")));
    QVERIFY(control->sidePane()->isVisible());
    QCOMPARE(control->sidePane()->currentWidget(), control->sidePane()->outlineView());
}

// A document whose page tree loops is shown by poppler, which has no pages
// for outline entries: the helper reads the outline with qpdf, each entry
// leading to the page as poppler numbers them (the loop hides the first
// page, the others move up one). It comes after the document and still
// opens the pane, as the document asks, and follows the pages.
void TestSidePane::outlineOfADocumentTheSecondEngineShows()
{
    const QByteArray looping = TestPdfs::withLoopingPageTree(TestPdfs::documentWithOutline(
        4, {{QStringLiteral("Скрытая"), 0}, {QStringLiteral("Введение"), 1}, {QStringLiteral("Лечение"), 3}}, true));
    QVERIFY(!looping.isEmpty());
    QVERIFY(TestPdfs::writeBytes(file("петля.pdf"), looping));
    DocumentViewer &viewer = shownViewer();
    ViewerControl *control = viewer.control();
    control->sidePaneAction()->setChecked(false);
    QVERIFY(openAndWait(viewer, file("петля.pdf")));
    QVERIFY(viewer.backend().showsWithSecondEngine());
    SidePane *pane = control->sidePane();
    QTreeView *outline = pane->outlineView();
    QTRY_VERIFY_WITH_TIMEOUT(pane->hasOutline(), 5000);
    QVERIFY(pane->isVisible());
    QCOMPARE(pane->currentWidget(), outline);

    QAbstractItemModel *model = outline->model();
    QCOMPARE(model->rowCount(), 3);
    QList<QPair<QString, int>> entries;
    for (int row = 0; row < model->rowCount(); ++row)
        entries.append({model->index(row, 0).data().toString(), viewer.backend().outlinePage(model->index(row, 0))});
    QCOMPARE(entries, (QList<QPair<QString, int>>{{QStringLiteral("Скрытая"), -1}, {QStringLiteral("Введение"), 0}, {QStringLiteral("Лечение"), 2}}));

    QTest::mouseClick(outline->viewport(), Qt::LeftButton, {}, outline->visualRect(model->index(2, 0)).center());
    QCOMPARE(pageOnScreen(viewer), 2);
    const QList<QPair<int, int>> sections{{0, 1}, {1, 1}, {2, 2}, {3, 2}};
    for (const auto &[page, entry] : sections) {
        control->goToPage(page);
        QCOMPARE(outline->currentIndex().row(), entry);
    }
}

// The helper sends the outline's entries in the tree's order with their
// depths: they come back as that tree, and a stream whose entry skips a
// depth is refused whole.
void TestSidePane::outlineEntriesComeAsATree()
{
    using Entry = PageFrames::OutlineEntry;
    const auto throughTheStream = [](const QList<Entry> &entries) {
        PageFrames::Reader stream;
        stream.append(PageFrames::outlineFrame(entries));
        const std::optional<PageFrames::Frame> frame = stream.next();
        return frame && frame->kind == "outline" ? PageFrames::outline(frame->payload) : std::nullopt;
    };
    const QList<Entry> sent{{0, QStringLiteral("Глава 1"), 0}, {1, QStringLiteral("1.1"), 1}, {2, QStringLiteral("1.1.1"), 2}, {1, QStringLiteral("1.2"), -1}, {0, QStringLiteral("Глава 2"), 5}};
    const std::optional<QList<Entry>> read = throughTheStream(sent);
    QVERIFY(read);
    QCOMPARE(*read, sent);

    DocumentOutline outline;
    outline.setEntries(*read);
    QCOMPARE(outline.rowCount(), 2);
    const QModelIndex first = outline.index(0, 0);
    QCOMPARE(outline.rowCount(first), 2);
    const QModelIndex deepest = outline.index(0, 0, outline.index(0, 0, first));
    QCOMPARE(deepest.data().toString(), QStringLiteral("1.1.1"));
    QCOMPARE(DocumentOutline::page(deepest), 2);
    QCOMPARE(DocumentOutline::page(outline.index(1, 0, first)), -1);
    QCOMPARE(DocumentOutline::page(outline.index(1, 0)), 5);

    const QList<Entry> skipping{{0, QStringLiteral("Глава 1"), 0}, {2, QStringLiteral("?"), 1}};
    QVERIFY(!throughTheStream(skipping));
}

// The last page of a looping tree cannot be reached: its thumbnail says
// so, in letters, where a blank page would stand.
void TestSidePane::aPageThatCannotBeDrawnSaysSoInItsThumbnail()
{
    QVERIFY(TestPdfs::writeDocument(file("good.pdf"), 4));
    QVERIFY(TestPdfs::writeBytes(file("петля.pdf"), TestPdfs::withLoopingPageTree(TestPdfs::readBytes(file("good.pdf")))));
    DocumentViewer &viewer = shownViewer();
    viewer.control()->sidePaneAction()->setChecked(true);
    QVERIFY(openAndWait(viewer, file("петля.pdf")));
    QVERIFY(viewer.backend().showsWithSecondEngine());
    QListWidget *thumbnails = viewer.control()->sidePane()->thumbnails();
    const auto ink = [thumbnails](int page) {
        const QImage image = thumbnails->item(page)->icon().pixmap(QSize(96, 136)).toImage();
        int count = 0;
        for (int y = 4; y < image.height() - 4; ++y)
            for (int x = 4; x < image.width() - 4; ++x)
                count += qGray(image.pixel(x, y)) < 170 ? 1 : 0;
        return count;
    };
    QCOMPARE(ink(3), 0); // a blank placeholder until it has been asked for
    thumbnails->scrollToItem(thumbnails->item(3));
    QTRY_VERIFY_WITH_TIMEOUT(viewer.control()->sidePane()->isThumbnailRendered(3), 5000);
    QVERIFY2(ink(3) > 30, qPrintable(QString::number(ink(3))));
    QCOMPARE(thumbnails->item(3)->toolTip(), PageView::UndrawablePageText);
    QTRY_VERIFY_WITH_TIMEOUT(viewer.control()->sidePane()->isThumbnailRendered(0), 5000);
    QVERIFY(showsTheBlackBand(thumbnails->item(0)));
}

void TestSidePane::paneStateAndWidthComeBackNextRun()
{
    QVERIFY(TestPdfs::writeDocument(file("five.pdf"), 5));
    DocumentViewer &viewer = shownViewer();
    ViewerControl *control = viewer.control();
    QVERIFY(openAndWait(viewer, file("five.pdf")));
    QVERIFY(control->sidePane()->isVisible());
    auto *splitter = control->findChild<QSplitter *>(QStringLiteral("splitSidePane"));
    QVERIFY(splitter);
    const int before = control->sidePane()->width();
    // The handle stands beside the pane once the splitter is laid out.
    QTRY_VERIFY(splitter->handle(1)->x() >= before);
    dragHandle(splitter, 90);
    const int widened = control->sidePane()->width();
    QVERIFY2(widened > before + 40, qPrintable(QStringLiteral("%1 -> %2").arg(before).arg(widened)));

    // F9 with the focus in the page hides it; the view, wider now, stays on its page.
    control->goToPage(3);
    viewer.backend().view()->setFocus();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F9);
    QVERIFY(!control->sidePane()->isVisible());
    QVERIFY(!control->sidePaneAction()->isChecked());
    QCOMPARE(pageOnScreen(viewer), 3);

    // The next run opens without it, and F9 brings it back as wide as it was.
    DocumentViewer &next = shownViewer();
    QVERIFY(openAndWait(next, file("five.pdf")));
    SidePane *pane = next.control()->sidePane();
    QVERIFY(!pane->isVisible());
    QVERIFY(!next.control()->sidePaneAction()->isChecked());
    next.backend().view()->setFocus();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F9);
    QVERIFY(pane->isVisible());
    QCOMPARE(pane->width(), widened);
}

FOLIO_TEST_MAIN(TestSidePane)
#include "tst_sidepane.moc"
