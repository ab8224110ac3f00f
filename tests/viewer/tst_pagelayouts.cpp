// The views of the pages: one below the other, one at a time, two side by
// side and as a book opens, the night's inverted pages, each kept for the
// next run; the whole screen (F11) and the presentation (F5).

#include "OpenedDocument.h"
#include "TestMain.h"
#include "TestPdfs.h"
#include "ViewerSession.h"

#include "viewer/DocumentViewer.h"
#include "viewer/PageView.h"
#include "viewer/PresentationView.h"
#include "viewer/ViewerBackend.h"
#include "viewer/ViewerControl.h"

#include <QAction>
#include <QApplication>
#include <QWheelEvent>
#include <QScrollBar>
#include <QtTest>

using PageLayout = ViewerBackend::PageLayout;
Q_DECLARE_METATYPE(PageLayout)

class TestPageLayouts : public QObject
{
    Q_OBJECT

    ViewerSession m_session;

    QString file(const QString &name) const { return m_session.file(name); }
    DocumentViewer &shownViewer()
    {
        DocumentViewer &viewer = m_session.show(QSize(900, 700));
        viewer.control()->sidePaneAction()->setChecked(false);
        return viewer;
    }
    static PageView *view(DocumentViewer &viewer) { return qobject_cast<PageView *>(viewer.backend().view()); }

private slots:
    void init() { QVERIFY(m_session.start()); }
    void cleanup() { m_session.end(); }

    void layoutsPlaceThePages_data()
    {
        QTest::addColumn<PageLayout>("layout");
        // Pages that share a row with the page before (from 1), and whether
        // the first page stands right of the middle.
        QTest::addColumn<QList<int>>("besideThePageBefore");
        QTest::addColumn<bool>("firstOnTheRight");
        QTest::newRow("one below the other") << PageLayout::Continuous << QList<int>{} << false;
        QTest::newRow("two side by side") << PageLayout::TwoPages << QList<int>{1, 3, 5} << false;
        QTest::newRow("as a book") << PageLayout::Book << QList<int>{2, 4} << true;
    }

    void layoutsPlaceThePages()
    {
        QFETCH(PageLayout, layout);
        QFETCH(QList<int>, besideThePageBefore);
        QFETCH(bool, firstOnTheRight);
        QVERIFY(TestPdfs::writeDocument(file("six.pdf"), 6));
        DocumentViewer &viewer = shownViewer();
        QVERIFY(openAndWait(viewer, file("six.pdf")));
        viewer.goToNextPage();
        viewer.goToNextPage();
        QCOMPARE(viewer.backend().currentPage(), 2);
        viewer.backend().setPageLayout(layout);
        // The page shown stays the page shown.
        QCOMPARE(pageOnScreen(viewer), 2);
        PageView *pages = view(viewer);
        for (int page = 1; page < 6; ++page) {
            const QRect before = pages->pageGeometry(page - 1);
            const QRect area = pages->pageGeometry(page);
            if (besideThePageBefore.contains(page)) {
                QCOMPARE(area.top(), before.top());
                QVERIFY(area.left() > before.right());
            } else {
                QVERIFY(area.top() > before.bottom());
            }
        }
        const int middle = pages->viewport()->width() / 2;
        QCOMPARE(pages->pageGeometry(0).left() > middle, firstOnTheRight);
        // Side by side, each page fits half the width: both in sight.
        if (!besideThePageBefore.isEmpty()) {
            const int right = besideThePageBefore.first();
            QVERIFY(pages->pageGeometry(right).right() < pages->viewport()->width());
            QCOMPARE(pages->pageAt(QPointF(pages->toViewport(right, QRectF(10, 10, 1, 1)).center()))->first, right);
        }
    }

    void onePageAtATimeShowsThatPageAlone()
    {
        QVERIFY(TestPdfs::writeDocument(file("six.pdf"), 6));
        DocumentViewer &viewer = shownViewer();
        QVERIFY(openAndWait(viewer, file("six.pdf")));
        viewer.control()->singlePageAction()->trigger();
        QCOMPARE(viewer.backend().pageLayout(), PageLayout::SinglePage);
        PageView *pages = view(viewer);
        QScrollBar *bar = pages->verticalScrollBar();
        for (const int page : {0, 3, 5}) {
            viewer.control()->goToPage(page);
            // Scrolled to its end, the view still shows this page only.
            bar->setValue(bar->maximum());
            QCOMPARE(viewer.backend().currentPage(), page);
            QVERIFY(bar->maximum() + pages->viewport()->height() <= pages->pageGeometry(page).bottom() + 2 * PageView::Margin);
            QCOMPARE(viewer.control()->pageText(), QStringLiteral("%1 из 6").arg(page + 1));
        }
        viewer.control()->nextPageAction()->trigger();
        QCOMPARE(viewer.backend().currentPage(), 5);
        viewer.control()->previousPageAction()->trigger();
        QCOMPARE(viewer.backend().currentPage(), 4);
    }

    // One page at a time, zoomed larger than the view: the wheel or Page
    // Down scrolls through the page, and past its end turns to the next
    // page at its top; back past the top, to the previous page at its end.
    void onePageAtATimeScrollsOnPastItsEdges_data()
    {
        QTest::addColumn<bool>("byWheel");
        QTest::newRow("the wheel") << true;
        QTest::newRow("Page Down and Page Up") << false;
    }

    void onePageAtATimeScrollsOnPastItsEdges()
    {
        QFETCH(bool, byWheel);
        QVERIFY(TestPdfs::writeDocument(file("six.pdf"), 6));
        DocumentViewer &viewer = shownViewer();
        QVERIFY(openAndWait(viewer, file("six.pdf")));
        viewer.control()->singlePageAction()->trigger();
        viewer.backend().setZoomFactor(2.0);
        viewer.control()->goToPage(2);
        PageView *pages = view(viewer);
        pages->setFocus();
        QScrollBar *bar = pages->verticalScrollBar();
        QVERIFY(bar->maximum() - bar->minimum() > pages->viewport()->height());
        const auto step = [&](bool forwards) {
            if (byWheel) {
                const QPoint at = pages->viewport()->rect().center();
                QWheelEvent wheel(at, pages->viewport()->mapToGlobal(at), QPoint(), QPoint(0, forwards ? -120 : 120),
                                  Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
                QApplication::sendEvent(pages->viewport(), &wheel);
            } else {
                QTest::keyClick(pages, forwards ? Qt::Key_PageDown : Qt::Key_PageUp);
            }
        };
        // Through the page to its end: still the same page.
        for (int i = 0; i < 200 && bar->value() < bar->maximum(); ++i)
            step(true);
        QCOMPARE(bar->value(), bar->maximum());
        QCOMPARE(viewer.backend().currentPage(), 2);
        step(true);
        QCOMPARE(viewer.backend().currentPage(), 3);
        QCOMPARE(bar->value(), bar->minimum());
        QCOMPARE(viewer.control()->pageText(), QStringLiteral("4 из 6"));
        // A turn holds the edge a moment, so that a fling turns one page.
        QTest::qWait(400);
        step(false);
        QCOMPARE(viewer.backend().currentPage(), 2);
        QCOMPARE(bar->value(), bar->maximum());
        // Within the page it scrolls again, away from the edge.
        step(false);
        QCOMPARE(viewer.backend().currentPage(), 2);
        QVERIFY(bar->value() < bar->maximum());

        // The whole page in sight: Page Down turns it at once.
        viewer.control()->fitPageAction()->trigger();
        QTest::qWait(400);
        viewer.control()->goToPage(4);
        QTest::keyClick(pages, Qt::Key_PageDown);
        QCOMPARE(viewer.backend().currentPage(), 5);
    }

    // Night: a white page is drawn dark. Layout and night are there in the next run.
    void layoutAndNightAreKept()
    {
        QVERIFY(TestPdfs::writeDocument(file("six.pdf"), 6));
        DocumentViewer &viewer = shownViewer();
        QVERIFY(openAndWait(viewer, file("six.pdf")));
        PageView *pages = view(viewer);
        // Near the left edge of the first page, low in the view: white paper.
        const QPoint paper(pages->pageGeometry(0).left() + 20, pages->viewport()->height() - 20);
        QVERIFY(pages->pageGeometry(0).contains(paper));
        QTRY_VERIFY(pages->isPageRendered(0));
        QVERIFY(qGray(pages->viewport()->grab().toImage().pixel(paper)) > 200);
        QTest::keyClick(pages, Qt::Key_I, Qt::ControlModifier);
        QVERIFY(viewer.control()->nightModeAction()->isChecked());
        QVERIFY(qGray(pages->viewport()->grab().toImage().pixel(paper)) < 60);
        viewer.control()->bookAction()->trigger();

        DocumentViewer &next = shownViewer();
        QVERIFY(next.control()->bookAction()->isChecked());
        QCOMPARE(next.backend().pageLayout(), PageLayout::Book);
        QVERIFY(next.control()->nightModeAction()->isChecked());
        QVERIFY(view(next)->nightMode());
        next.control()->continuousAction()->trigger();
        next.control()->nightModeAction()->trigger();
        DocumentViewer &third = shownViewer();
        QCOMPARE(third.backend().pageLayout(), PageLayout::Continuous);
        QVERIFY(!view(third)->nightMode());
    }

    void presentationTurnsPagesAndLeavesWhereItEnded()
    {
        QVERIFY(TestPdfs::writeDocument(file("six.pdf"), 6));
        DocumentViewer &viewer = shownViewer();
        ViewerControl *control = viewer.control();
        QVERIFY(!control->presentationAction()->isEnabled());
        QVERIFY(openAndWait(viewer, file("six.pdf")));
        control->goToPage(1);
        control->presentationAction()->trigger();
        PresentationView *shown = control->presentation();
        QVERIFY(shown);
        QVERIFY(QTest::qWaitForWindowExposed(shown));
        QCOMPARE(shown->page(), 1);
        QTRY_VERIFY(shown->isPageShown());
        const struct
        {
            Qt::Key key;
            int page;
        } turns[] = {{Qt::Key_Right, 2}, {Qt::Key_Space, 3}, {Qt::Key_Left, 2}, {Qt::Key_End, 5}, {Qt::Key_PageDown, 5}, {Qt::Key_Home, 0}, {Qt::Key_PageDown, 1}};
        for (const auto &turn : turns) {
            QTest::keyClick(shown, turn.key);
            QCOMPARE(shown->page(), turn.page);
        }
        QTest::mouseClick(shown, Qt::LeftButton);
        QCOMPARE(shown->page(), 2);
        QTest::mouseClick(shown, Qt::RightButton);
        QCOMPARE(shown->page(), 1);
        QTest::keyClick(shown, Qt::Key_Right);
        QTRY_VERIFY(shown->isPageShown());
        // The page is drawn across the screen's height, on black.
        const QImage shot = shown->grab().toImage();
        QCOMPARE(qGray(shot.pixel(1, shot.height() / 2)), 0);
        QVERIFY(qGray(shot.pixel(shot.width() / 2, shot.height() - 20)) > 200);
        QTest::keyClick(shown, Qt::Key_Escape);
        QTRY_VERIFY(!control->presentation());
        QCOMPARE(viewer.backend().currentPage(), 2);
    }

    void fullScreenComesAndGoes()
    {
        QVERIFY(TestPdfs::writeDocument(file("six.pdf"), 6));
        DocumentViewer &viewer = shownViewer();
        ViewerControl *control = viewer.control();
        QVERIFY(openAndWait(viewer, file("six.pdf")));
        control->fullScreenAction()->trigger();
        QTRY_VERIFY(control->window()->isFullScreen());
        QVERIFY(control->fullScreenAction()->isChecked());
        control->fullScreenAction()->trigger();
        QTRY_VERIFY(!control->window()->isFullScreen());
        QVERIFY(!control->fullScreenAction()->isChecked());
    }
};

FOLIO_TEST_MAIN(TestPageLayouts)
#include "tst_pagelayouts.moc"
