// The page as a screen reader meets it: a document named by its page and
// zoom, whose text is the text of the page in sight, with the selection of
// that page as its selection; the scroll bars named, the bare viewport left
// out; a frame around the pages while they have the keyboard.

#include "OpenedDocument.h"
#include "TestEnvironment.h"
#include "TestMain.h"
#include "TestPdfs.h"

#include "viewer/DocumentViewer.h"
#include "viewer/FindBar.h"
#include "viewer/PageView.h"
#include "viewer/ViewerBackend.h"
#include "viewer/ViewerControl.h"

#include <QAccessible>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPdfDocument>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

namespace {

const QList<QStringList> Pages{
    {QStringLiteral("Первая страница"), QStringLiteral("о профилактике гриппа")},
    {QStringLiteral("Вторая страница"), QStringLiteral("о вакцинации детей")},
    {QStringLiteral("Третья")},
};

} // namespace

class TestPageAccessibility : public QObject
{
    Q_OBJECT

    std::unique_ptr<ScopedSettings> m_settings;
    QTemporaryDir m_dir;
    std::unique_ptr<DocumentViewer> m_viewer;

    ViewerControl *control() { return m_viewer->control(); }
    PageView *view() { return qobject_cast<PageView *>(m_viewer->backend().view()); }
    QAccessibleInterface *told() { return QAccessible::queryAccessibleInterface(view()); }
    QString path() { return m_dir.filePath(QStringLiteral("грипп.pdf")); }

    // The page's text as the engine gives it, to compare with what a reader is given.
    QString engineText(int page)
    {
        QPdfDocument document;
        return document.load(path()) == QPdfDocument::Error::None ? document.getAllText(page).text() : QString();
    }

private slots:
    void initTestCase() { QVERIFY(TestPdfs::writeTextDocument(path(), Pages)); }

    void init()
    {
        m_settings = std::make_unique<ScopedSettings>();
        m_viewer = std::make_unique<DocumentViewer>(nullptr);
        control()->resize(500, 400);
        control()->show();
        QApplication::setActiveWindow(control());
        QVERIFY(QTest::qWaitForWindowActive(control()));
    }

    void cleanup()
    {
        m_viewer.reset();
        m_settings.reset();
    }

    // The name says where the reader is and follows the pages and the zoom.
    void namedByPageAndZoom()
    {
        QCOMPARE(told()->role(), QAccessible::Document);
        QCOMPARE(told()->text(QAccessible::Name), QStringLiteral("Документ не открыт"));
        QVERIFY(openAndWait(*m_viewer, path()));
        const QString zoom = QString::number(qRound(view()->zoomFactor() * 100)) + QStringLiteral(" %");
        QCOMPARE(told()->text(QAccessible::Name), QStringLiteral("Страница 1 из 3, ") + zoom);
        control()->nextPageAction()->trigger();
        QCOMPARE(told()->text(QAccessible::Name), QStringLiteral("Страница 2 из 3, ") + zoom);
        m_viewer->backend().setZoomFactor(2.0);
        QCOMPARE(told()->text(QAccessible::Name).section(u',', 1).trimmed(), QStringLiteral("200 %"));
        QVERIFY(told()->state().focusable);
        QVERIFY(told()->state().readOnly);
    }

    // The text is the page in sight, and a reader's ranges of it are the engine's.
    void textIsThePageInSight()
    {
        QVERIFY(openAndWait(*m_viewer, path()));
        QAccessibleTextInterface *text = told()->textInterface();
        QVERIFY(text);
        for (int page : {0, 1, 2, 0}) {
            control()->goToPage(page);
            const QString expected = engineText(page);
            QVERIFY(!expected.isEmpty());
            QCOMPARE(text->characterCount(), expected.size());
            QCOMPARE(text->text(0, text->characterCount()), expected);
            // A part, and ranges beyond the ends clipped to them.
            QCOMPARE(text->text(2, 6), expected.mid(2, 4));
            QCOMPARE(text->text(-5, 3), expected.left(3));
            QCOMPARE(text->text(3, -1), expected.mid(3));
            QCOMPARE(text->text(4, 1000), expected.mid(4));
            // A new page is read from its start.
            QCOMPARE(text->cursorPosition(), 0);
        }
        QVERIFY(text->text(0, -1).contains(QStringLiteral("профилактике")));
        QVERIFY(!text->characterRect(0).isEmpty());
    }

    // A selection made with the mouse or Ctrl+A shows to a reader on its
    // page, and one a reader makes shows in the view and is copied.
    void selectionIsTheTextSelection()
    {
        QVERIFY(openAndWait(*m_viewer, path()));
        QAccessibleTextInterface *text = told()->textInterface();
        QCOMPARE(text->selectionCount(), 0);
        control()->selectAllAction()->trigger();
        QCOMPARE(text->selectionCount(), 1);
        int start = -1;
        int end = -1;
        text->selection(0, &start, &end);
        QCOMPARE(start, 0);
        QCOMPARE(end, text->characterCount());
        QCOMPARE(text->cursorPosition(), end);

        // «Выделить всё» takes the whole document: the next page is selected whole too.
        control()->goToPage(1);
        QCOMPARE(text->selectionCount(), 1);
        text->selection(0, &start, &end);
        QCOMPARE(std::pair(start, end), std::pair(0, text->characterCount()));

        // On a page out of sight it is no selection of the page in sight.
        control()->goToPage(0);
        view()->selectText(0, 0, 5);
        control()->goToPage(1);
        QCOMPARE(text->selectionCount(), 0);

        const int word = engineText(1).indexOf(QStringLiteral("вакцинации"));
        QVERIFY(word > 0);
        text->setSelection(0, word, word + 10);
        QCOMPARE(view()->selectedText(), QStringLiteral("вакцинации"));
        QVERIFY(control()->copyAction()->isEnabled());
        text->selection(0, &start, &end);
        QCOMPARE(std::pair(start, end), std::pair(word, word + 10));
        QCOMPARE(text->cursorPosition(), word + 10);

        // Putting the caret elsewhere drops the selection.
        text->setCursorPosition(3);
        QCOMPARE(text->selectionCount(), 0);
        QCOMPARE(text->cursorPosition(), 3);
        QVERIFY(view()->selectedText().isEmpty());
        text->addSelection(word + 10, word);
        QCOMPARE(view()->selectedText(), QStringLiteral("вакцинации"));
        text->removeSelection(0);
        QVERIFY(view()->selectedText().isEmpty());
    }

    // The children are the named scroll bars; the viewport, a bare surface
    // that a reader would call a filler, is not among them.
    void scrollBarsAreNamedChildren()
    {
        QVERIFY(openAndWait(*m_viewer, path()));
        m_viewer->backend().setZoomFactor(3.0);
        QTRY_VERIFY(view()->horizontalScrollBar()->isVisible());
        QCOMPARE(told()->childCount(), 2);
        QStringList names;
        for (int index = 0; index < told()->childCount(); ++index) {
            QAccessibleInterface *child = told()->child(index);
            QCOMPARE(child->role(), QAccessible::ScrollBar);
            QCOMPARE(told()->indexOfChild(child), index);
            names.append(child->text(QAccessible::Name));
        }
        QCOMPARE(names, (QStringList{QStringLiteral("Прокрутка страниц"), QStringLiteral("Прокрутка по горизонтали")}));
        QCOMPARE(told()->indexOfChild(QAccessible::queryAccessibleInterface(view()->viewport())), -1);
    }

    // The find's count reaches a reader while the keyboard stays in the field.
    void findCountIsToldAsItChanges()
    {
        QVERIFY(openAndWait(*m_viewer, path()));
        control()->findTexts({QStringLiteral("страница")}, 0);
        QLabel *count = control()->findBar()->countLabel();
        QTRY_COMPARE(count->text(), QStringLiteral("1 из 2"));
        QAccessibleInterface *told = QAccessible::queryAccessibleInterface(count);
        QCOMPARE(told->role(), QAccessible::Notification);
        QCOMPARE(told->text(QAccessible::Name), QStringLiteral("1 из 2"));
        control()->findNextAction()->trigger();
        QCOMPARE(told->text(QAccessible::Name), QStringLiteral("2 из 2"));
        control()->findTexts({QStringLiteral("жираф")}, 0);
        QTRY_COMPARE(told->text(QAccessible::Name), FindBar::NotFoundText);
    }

    // The keyboard in the pages shows as a frame of the highlight's colour at the view's edge.
    void focusShowsAsAFrame()
    {
        QVERIFY(openAndWait(*m_viewer, path()));
        const QColor highlight = view()->palette().color(QPalette::Highlight);
        const auto edgeColour = [this] {
            const QImage shot = view()->viewport()->grab().toImage();
            return shot.pixelColor(1, shot.height() / 2);
        };
        control()->findAction()->trigger();
        QVERIFY(!view()->hasFocus());
        QVERIFY(edgeColour() != highlight);
        view()->setFocus(Qt::TabFocusReason);
        QTRY_VERIFY(view()->hasFocus());
        QCOMPARE(edgeColour(), highlight);
    }
};

FOLIO_TEST_MAIN(TestPageAccessibility)
#include "tst_pageaccessibility.moc"
