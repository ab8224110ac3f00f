// The text of a document: finding it (the find bar by its keys with the
// focus in the page, Russian text found whatever its letter case and ё and
// across the ends of lines, hits painted with the current one apart,
// «3 из 17», going round the ends with a note, opening a document at a page
// with a text already found), selecting and copying it, and the page's
// context menu.

#include "OpenedDocument.h"
#include "TestEnvironment.h"
#include "TestMain.h"
#include "TestPdfs.h"

#include "viewer/DocumentFinder.h"
#include "viewer/FindBar.h"
#include "viewer/PageView.h"
#include "viewer/SidePane.h"
#include "viewer/DocumentViewer.h"
#include "viewer/ViewerBackend.h"
#include "viewer/ViewerControl.h"

#include <QAbstractScrollArea>
#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QPointer>
#include <QPdfDocument>
#include <QLabel>
#include <QLineEdit>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QThread>
#include <QToolButton>
#include <QTreeView>
#include <QTransform>
#include <QtTest>

#include <algorithm>
#include <memory>

namespace {

// Four pages; "ёлка" stands on pages 1, 2 and 4 in three spellings, twice on page 2.
const QList<QStringList> Pages{
    {QStringLiteral("Ёлка и ель"), QStringLiteral("растут в лесу")},
    {QStringLiteral("ЕЛКА зелёная"), QStringLiteral("вторая елка")},
    {QStringLiteral("здесь ничего нет")},
    {QStringLiteral("последняя ёлка")},
};

// The document as a reader copies it: its lines, the pages apart.
const QString WholeText = QStringLiteral("Ёлка и ель\nрастут в лесу\n\nЕЛКА зелёная\nвторая елка\n\nздесь ничего нет\n\nпоследняя ёлка");

void typeText(QWidget *widget, const QString &text)
{
    for (const QChar letter : text)
        QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, QString(letter), Qt::NoModifier);
}

// How the pixels of a viewport area lean: orange (the current hit) or the
// theme's highlight (blue in the default palette).
int orangePixels(const QImage &shot, const QRect &area)
{
    int count = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x) {
            const QColor pixel = shot.pixelColor(x, y);
            if (pixel.red() - pixel.blue() > 100)
                ++count;
        }
    return count;
}

} // namespace

class TestDocumentText : public QObject
{
    Q_OBJECT

    // The viewer remembers where documents were left in the user's settings;
    // each test begins with none.
    std::unique_ptr<ScopedSettings> m_settings;

    QTemporaryDir m_dir;
    std::unique_ptr<DocumentViewer> m_viewer;

    ViewerControl *control() { return m_viewer->control(); }
    PageView *page() { return qobject_cast<PageView *>(m_viewer->backend().view()); }
    DocumentFinder *finder() { return m_viewer->backend().finder(); }
    QString count() { return control()->findBar()->countLabel()->text(); }
    QString note() { return control()->findBar()->noteLabel()->text(); }
    int currentHitPage() { return finder()->hits().at(control()->currentHit()).page; }

    bool searched()
    {
        return QTest::qWaitFor([this] { return !finder()->isSearching(); }, 5000);
    }

private slots:
    void initTestCase()
    {
        QVERIFY(TestPdfs::writeTextDocument(m_dir.filePath(QStringLiteral("ёлки.pdf")), Pages));
    }

    void init()
    {
        m_settings = std::make_unique<ScopedSettings>();
        m_viewer = std::make_unique<DocumentViewer>(nullptr);
        control()->resize(500, 500);
        control()->show();
        QApplication::setActiveWindow(control());
        QVERIFY(QTest::qWaitForWindowActive(control()));
        QVERIFY(openAndWait(*m_viewer, m_dir.filePath(QStringLiteral("ёлки.pdf"))));
        QCOMPARE(control()->pageText(), QStringLiteral("1 из 4"));
    }

    void cleanup()
    {
        m_viewer.reset();
        m_settings.reset();
    }

    void foldsLetterCaseAndYo_data()
    {
        QTest::addColumn<QStringList>("sought");
        QTest::addColumn<QList<int>>("pages");
        QTest::newRow("е finds Ё, Е and ё") << QStringList{"елка"} << QList<int>{0, 1, 1, 3};
        QTest::newRow("ё finds е") << QStringList{"ЁЛКА"} << QList<int>{0, 1, 1, 3};
        QTest::newRow("within a word") << QStringList{"лён"} << QList<int>{1};
        QTest::newRow("two words") << QStringList{"растут в"} << QList<int>{0};
        QTest::newRow("across a line's end") << QStringList{"ель растут"} << QList<int>{0};
        QTest::newRow("spaces typed twice") << QStringList{"растут  в лесу"} << QList<int>{0};
        QTest::newRow("nowhere") << QStringList{"жираф"} << QList<int>{};
        // Several texts at once: a hit is any of them, each place once.
        QTest::newRow("any of two") << QStringList{"лесу", "ель"} << QList<int>{0, 0};
        QTest::newRow("one inside another") << QStringList{"лка", "ёлка"} << QList<int>{0, 1, 1, 3};
        QTest::newRow("the longer of two at one place") << QStringList{"ел", "ель"} << QList<int>{0, 0, 1, 1, 1, 3};
        QTest::newRow("the same in two spellings") << QStringList{"ёлка", "ЕЛКА"} << QList<int>{0, 1, 1, 3};
    }

    void foldsLetterCaseAndYo()
    {
        QFETCH(QStringList, sought);
        QFETCH(QList<int>, pages);
        finder()->find(sought);
        QVERIFY(searched());
        // Each hit spans one of the texts sought, the line's ends in it read as spaces.
        QStringList texts;
        for (const QString &text : sought)
            texts.append(DocumentFinder::folded(text.simplified()));
        QPdfDocument document;
        QCOMPARE(document.load(m_dir.filePath(QStringLiteral("ёлки.pdf"))), QPdfDocument::Error::None);
        QList<int> found;
        for (qsizetype index = 0; index < finder()->hits().size(); ++index) {
            const TextHit &hit = finder()->hits().at(index);
            found.append(hit.page);
            const QString spanned = document.getAllText(hit.page).text().mid(hit.start, hit.length);
            QVERIFY2(texts.contains(DocumentFinder::folded(spanned.simplified())), qPrintable(spanned));
            QVERIFY(!finder()->bounds(index).isEmpty());
        }
        QCOMPARE(found, pages);
    }

    // A word broken by a hyphen at a line's end is found whole, a compound
    // broken at its own hyphen whole and by its parts, as the index finds them.
    void findsWordsBrokenAtALinesEnd()
    {
        const QString path = m_dir.filePath(QStringLiteral("переносы.pdf"));
        QVERIFY(TestPdfs::writeTextDocument(path, {{QStringLiteral("Ведётся слеже-"), QStringLiteral("ние за медико-"), QStringLiteral("социальной помощью")}}));
        QVERIFY(openAndWait(*m_viewer, path));
        QPdfDocument document;
        QCOMPARE(document.load(path), QPdfDocument::Error::None);
        const QString text = document.getAllText(0).text();
        for (const auto &[sought, spanned] : {std::pair("слежение", "слеже"), std::pair("медико-социальной", "медико"),
                                              std::pair("социальной помощью", "социальной")}) {
            finder()->find({QString::fromUtf8(sought)});
            QVERIFY(searched());
            QCOMPARE(finder()->hits().size(), 1);
            const TextHit &hit = finder()->hits().first();
            QVERIFY2(text.mid(hit.start, hit.length).startsWith(QString::fromUtf8(spanned)), qPrintable(text.mid(hit.start, hit.length)));
        }
    }

    // The pages' texts read by helpers, several at once, give the places
    // that the engine gives in-process, in page order; where a helper
    // fails, the pages it did not give are read in-process.
    void helpersFindWhatTheEngineFinds_data()
    {
        QTest::addColumn<QString>("helper");
        QTest::newRow("the real helper") << QString();
        QTest::newRow("a helper cut short") << QStringLiteral("cut-short.sh");
    }

    void helpersFindWhatTheEngineFinds()
    {
        QFETCH(QString, helper);
        const QString path = m_dir.filePath(QStringLiteral("семьдесят страниц.pdf"));
        if (!QFile::exists(path)) {
            QList<QStringList> pages;
            for (int page = 0; page < 70; ++page)
                pages.append({QStringLiteral("Страница %1: ёлка").arg(page + 1), page % 3 == 0 ? QStringLiteral("и ещё одна Елка") : QString()});
            QVERIFY(TestPdfs::writeTextDocument(path, pages));
            // Hands on the first bytes of the real helper's answer, then ends.
            QFile script(m_dir.filePath(QStringLiteral("cut-short.sh")));
            QVERIFY(script.open(QIODevice::WriteOnly));
            script.write("#!/bin/sh\n\"" + QCoreApplication::applicationDirPath().toUtf8() + "/folioscope-pdfhelper\" \"$@\" | head -c 300\n");
            script.close();
            script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        }
        QVERIFY(openAndWait(*m_viewer, path));
        const auto search = [this](const QString &helperPath) {
            finder()->setHelper(helperPath);
            finder()->find({QStringLiteral("ЁЛКА")});
            QList<QList<int>> places;
            if (!searched())
                return places;
            for (const TextHit &hit : finder()->hits())
                places.append({hit.page, hit.start, hit.length});
            return places;
        };
        // No helper at all: every page read in-process.
        const QList<QList<int>> inProcess = search(m_dir.filePath(QStringLiteral("no-such-helper")));
        QCOMPARE(inProcess.size(), 70 + 24);
        QVERIFY(std::is_sorted(inProcess.cbegin(), inProcess.cend()));
        const QString helperPath = helper.isEmpty() ? QCoreApplication::applicationDirPath() + QStringLiteral("/folioscope-pdfhelper")
                                                    : m_dir.filePath(helper);
        QCOMPARE(search(helperPath), inProcess);
    }

    // The viewer closed while find's helpers are still writing: what they
    // wrote goes to nobody (a sanitizer build sees it delivered into the
    // finder's parts already destroyed).
    void closesWhileHelpersWrite()
    {
        QVERIFY(!finder()->file().isEmpty());
        finder()->setHelper(QStringLiteral("/usr/bin/yes"));
        finder()->find({QStringLiteral("ёлка")});
        QVERIFY(finder()->isSearching());
        // The helper fills its pipe while no event loop reads it.
        QThread::msleep(300);
        QPointer<DocumentFinder> gone = finder();
        m_viewer.reset();
        QVERIFY(!gone);
    }

    void theKeysFindAndGoRound()
    {
        page()->setFocus();
        QTest::keyClick(page(), Qt::Key_F, Qt::ControlModifier);
        QVERIFY(control()->isFinding());
        QLineEdit *field = control()->findBar()->field();
        QCOMPARE(field->accessibleName(), QStringLiteral("Найти в документе"));
        // Each button of the bar is named for screen readers, the field's clear button too.
        for (QToolButton *button : control()->findBar()->findChildren<QToolButton *>())
            QVERIFY(!QAccessible::queryAccessibleInterface(button)->text(QAccessible::Name).isEmpty());
        QCOMPARE(QApplication::focusWidget(), field);

        typeText(field, QStringLiteral("елка"));
        QVERIFY(searched());
        QCOMPARE(count(), QStringLiteral("1 из 4"));
        QCOMPARE(currentHitPage(), 0);
        // Ctrl+Left in the field moves by words; it turns the pages only from elsewhere.
        QTest::keyClick(field, Qt::Key_Left, Qt::ControlModifier);
        QCOMPARE(field->cursorPosition(), 0);
        QCOMPARE(m_viewer->backend().rotation(), 0);

        // F3 on; with the focus back in the page F3 works as well.
        QTest::keyClick(field, Qt::Key_F3);
        QCOMPARE(count(), QStringLiteral("2 из 4"));
        QCOMPARE(currentHitPage(), 1);
        page()->setFocus();
        QTest::keyClick(page(), Qt::Key_F3);
        QTest::keyClick(page(), Qt::Key_F3);
        QCOMPARE(count(), QStringLiteral("4 из 4"));
        QCOMPARE(currentHitPage(), 3);
        QTRY_COMPARE(m_viewer->backend().currentPage(), 3);
        QVERIFY(note().isEmpty());
        QTest::keyClick(page(), Qt::Key_F3);
        QCOMPARE(count(), QStringLiteral("1 из 4"));
        QCOMPARE(note(), FindBar::WrappedToStartText);
        QTest::keyClick(page(), Qt::Key_F3, Qt::ShiftModifier);
        QCOMPARE(count(), QStringLiteral("4 из 4"));
        QCOMPARE(note(), FindBar::WrappedToEndText);

        // Enter in the field goes on as F3 does.
        field->setFocus();
        QTest::keyClick(field, Qt::Key_Return);
        QCOMPARE(count(), QStringLiteral("1 из 4"));

        // A text that is nowhere.
        field->selectAll();
        typeText(field, QStringLiteral("жираф"));
        QVERIFY(searched());
        QCOMPARE(count(), FindBar::NotFoundText);

        // Esc closes the bar, takes the marks away and gives the page the keys.
        QTest::keyClick(field, Qt::Key_Escape);
        QVERIFY(!control()->isFinding());
        QVERIFY(finder()->hits().isEmpty());
        QCOMPARE(QApplication::focusWidget(), page());
    }

    // Esc hides the hits and keeps the text; find opened again shows them
    // again and goes on from the page in sight. The side pane lists them,
    // each with its line and page, and a click goes to one.
    void findSurvivesEscAndListsItsHits()
    {
        page()->setFocus();
        QTest::keyClick(page(), Qt::Key_F, Qt::ControlModifier);
        QLineEdit *field = control()->findBar()->field();
        typeText(field, QStringLiteral("елка"));
        QVERIFY(searched());
        QCOMPARE(count(), QStringLiteral("1 из 4"));

        SidePane *pane = control()->sidePane();
        QTreeView *list = pane->hitsView();
        QVERIFY(pane->isTabVisible(pane->indexOf(list)));
        QAbstractItemModel *rows = list->model();
        QCOMPARE(rows->rowCount(), 4);
        const QList<QPair<QString, int>> expected{{QStringLiteral("Ёлка и ель"), 1},
                                                  {QStringLiteral("ЕЛКА зелёная"), 2},
                                                  {QStringLiteral("вторая елка"), 2},
                                                  {QStringLiteral("последняя ёлка"), 4}};
        for (int row = 0; row < 4; ++row) {
            QCOMPARE(rows->index(row, 0).data().toString(), expected.at(row).first);
            QCOMPARE(rows->index(row, 1).data().toInt(), expected.at(row).second);
        }
        pane->setCurrentWidget(list);
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(rows->index(2, 0)).center());
        QCOMPARE(count(), QStringLiteral("3 из 4"));
        QTRY_COMPARE(m_viewer->backend().currentPage(), 1);
        // F3 moves the list's mark along.
        QTest::keyClick(field, Qt::Key_F3);
        QCOMPARE(list->currentIndex().row(), 3);

        QTest::keyClick(field, Qt::Key_Escape);
        QVERIFY(finder()->hits().isEmpty());
        QVERIFY(!pane->isTabVisible(pane->indexOf(list)));
        QCOMPARE(field->text(), QStringLiteral("елка"));

        // Reopened on the third page: the hits are back, the next one from there on.
        control()->goToPage(2);
        QCOMPARE(m_viewer->backend().currentPage(), 2);
        QTest::keyClick(page(), Qt::Key_F, Qt::ControlModifier);
        QVERIFY(searched());
        QCOMPARE(count(), QStringLiteral("4 из 4"));
        QCOMPARE(rows->rowCount(), 4);
        QTest::keyClick(field, Qt::Key_Return);
        QCOMPARE(count(), QStringLiteral("1 из 4"));

        // F3 with the bar closed opens it, its hits found again.
        QTest::keyClick(field, Qt::Key_Escape);
        QTest::keyClick(page(), Qt::Key_F3);
        QVERIFY(control()->isFinding());
        QVERIFY(searched());
        QCOMPARE(finder()->hits().size(), 4);
    }

    // Ctrl+A in the page takes the whole document, before any shortcut of
    // the window; a double click takes a word, a triple click a line, a
    // drag the character it ends on; copied text keeps its lines and
    // paragraphs, and a selection is offered as the primary selection.
    void copiesAsReadersCopy()
    {
        QAction windowCommand(control());
        windowCommand.setShortcut(QKeySequence::SelectAll);
        control()->addAction(&windowCommand);
        QSignalSpy windowTriggered(&windowCommand, &QAction::triggered);
        page()->setFocus();
        QTest::keyClick(page(), Qt::Key_A, Qt::ControlModifier);
        QCOMPARE(windowTriggered.count(), 0);
        QVERIFY(page()->isDocumentSelected());
        QGuiApplication::clipboard()->clear();
        QTest::keyClick(page(), Qt::Key_C, Qt::ControlModifier);
        QTRY_COMPARE(QGuiApplication::clipboard()->text(), WholeText);

        // Where «ель» and its last letter stand on the first line.
        finder()->find({QStringLiteral("ель")});
        QVERIFY(searched());
        const QRect word = page()->toViewport(0, finder()->bounds(0).first()).toAlignedRect();
        finder()->find({QStringLiteral("ёлка и ель")});
        QVERIFY(searched());
        const QRect line = page()->toViewport(0, finder()->bounds(0).first()).toAlignedRect();
        finder()->clear();
        QWidget *surface = page()->viewport();
        QTest::mouseDClick(surface, Qt::LeftButton, {}, word.center());
        QCOMPARE(page()->selectedText(), QStringLiteral("ель"));
        QTest::mouseClick(surface, Qt::LeftButton, {}, word.center());
        QCOMPARE(page()->selectedText(), QStringLiteral("Ёлка и ель"));
        if (QGuiApplication::clipboard()->supportsSelection())
            QCOMPARE(QGuiApplication::clipboard()->text(QClipboard::Selection), QStringLiteral("Ёлка и ель"));

        // A drag that ends past the middle of the last letter takes it.
        const QPoint lastLetter(word.right() - word.width() / 8, word.center().y());
        QTest::mousePress(surface, Qt::LeftButton, {}, QPoint(line.left() - 2, line.center().y()));
        QTest::mouseMove(surface, line.center());
        QTest::mouseMove(surface, lastLetter);
        QTest::mouseRelease(surface, Qt::LeftButton, {}, lastLetter);
        QCOMPARE(page()->selectedText(), QStringLiteral("Ёлка и ель"));

        // Lines stay lines, and a paragraph stands apart by an empty line.
        const QString path = m_dir.filePath(QStringLiteral("абзацы.pdf"));
        const QList<QPair<int, QString>> lines{{120, QStringLiteral("Первая строка абзаца,")},
                                               {190, QStringLiteral("вторая строка,")},
                                               {260, QStringLiteral("третья строка.")},
                                               {420, QStringLiteral("Новый абзац.")}};
        QVERIFY(TestPdfs::writeA5(path, 1, 20, false, [&lines](QPainter &painter, qsizetype, const QRect &) {
            for (const auto &[y, text] : lines)
                painter.drawText(60, y, text);
        }));
        QVERIFY(openAndWait(*m_viewer, path));
        const int length = int(page()->pageText(0).size());
        page()->selectText(0, 0, length);
        QCOMPARE(page()->selectedText(),
                 QStringLiteral("Первая строка абзаца,\nвторая строка,\nтретья строка.\n\nНовый абзац."));
    }

    void hitsArePaintedTheCurrentOneApart()
    {
        control()->findTexts({QStringLiteral("елка")}, 1);
        QVERIFY(searched());
        // Page 2 holds two hits; the first of them is the current one.
        QCOMPARE(count(), QStringLiteral("2 из 4"));
        QCOMPARE(currentHitPage(), 1);
        QCOMPARE(finder()->hits().at(2).page, 1);
        const QRect currentArea = page()->toViewport(1, finder()->bounds(1).first()).toAlignedRect();
        const QRect otherArea = page()->toViewport(1, finder()->bounds(2).first()).toAlignedRect();
        QVERIFY(page()->viewport()->rect().contains(currentArea));
        QVERIFY(page()->viewport()->rect().contains(otherArea));
        QImage shot;
        // The page itself is rendered in the background: wait until the view painted it.
        QVERIFY(QTest::qWaitFor([&] {
            shot = page()->viewport()->grab().toImage();
            return orangePixels(shot, currentArea) > currentArea.width() * currentArea.height() / 2;
        }));
        QCOMPARE(orangePixels(shot, otherArea), 0);
        int marked = 0;
        for (int y = otherArea.top(); y <= otherArea.bottom(); ++y)
            for (int x = otherArea.left(); x <= otherArea.right(); ++x)
                marked += shot.pixelColor(x, y).blue() > shot.pixelColor(x, y).red() + 20 ? 1 : 0;
        QVERIFY(marked > otherArea.width() * otherArea.height() / 2);
    }

    void dragSelectsAndCtrlCCopies()
    {
        // Where the first line of page 1 stands, by the finder's boxes.
        finder()->find({QStringLiteral("ёлка и ель")});
        QVERIFY(searched());
        QCOMPARE(finder()->hits().size(), 1);
        const QRect line = page()->toViewport(0, finder()->bounds(0).first()).toAlignedRect();
        finder()->clear();
        QVERIFY(page()->viewport()->rect().contains(line));

        QWidget *surface = page()->viewport();
        QTest::mousePress(surface, Qt::LeftButton, {}, QPoint(line.left() - 2, line.center().y()));
        QTest::mouseMove(surface, QPoint(line.center().x(), line.center().y()));
        QTest::mouseMove(surface, QPoint(line.right() + 2, line.center().y()));
        QTest::mouseRelease(surface, Qt::LeftButton, {}, QPoint(line.right() + 2, line.center().y()));
        QCOMPARE(m_viewer->backend().selectedText().trimmed(), QStringLiteral("Ёлка и ель"));
        QCOMPARE(QApplication::focusWidget(), page());
        QVERIFY(control()->copyAction()->isEnabled());

        QGuiApplication::clipboard()->clear();
        QTest::keyClick(page(), Qt::Key_C, Qt::ControlModifier);
        QCOMPARE(QGuiApplication::clipboard()->text().trimmed(), QStringLiteral("Ёлка и ель"));

        // The selection is painted.
        QImage shot;
        QVERIFY(QTest::qWaitFor([&] {
            shot = surface->grab().toImage();
            int marked = 0;
            for (int x = line.left(); x <= line.right(); ++x)
                marked += shot.pixelColor(x, line.center().y()).blue() > shot.pixelColor(x, line.center().y()).red() + 20;
            return marked > line.width() / 2;
        }));

        // A click elsewhere drops it: nothing to copy.
        QTest::mouseClick(surface, Qt::LeftButton, {}, QPoint(line.left(), line.bottom() + 60));
        QVERIFY(m_viewer->backend().selectedText().isEmpty());
        QVERIFY(!control()->copyAction()->isEnabled());
    }

    // Turned by the keys with the focus in the page, the pages change shape;
    // the first line of page 1 shows at the edge where the turn takes the
    // page's top, its hit is marked over the rendered letters, and a drag
    // along it selects it.
    void turnedPagesKeepTheirText_data()
    {
        QTest::addColumn<QList<Qt::Key>>("keys");
        QTest::addColumn<int>("rotation");
        QTest::addColumn<Qt::Edge>("edge");
        QTest::newRow("right") << QList<Qt::Key>{Qt::Key_Right} << 1 << Qt::RightEdge;
        QTest::newRow("right twice") << QList<Qt::Key>{Qt::Key_Right, Qt::Key_Right} << 2 << Qt::BottomEdge;
        QTest::newRow("left") << QList<Qt::Key>{Qt::Key_Left} << 3 << Qt::LeftEdge;
    }

    void turnedPagesKeepTheirText()
    {
        QFETCH(QList<Qt::Key>, keys);
        QFETCH(int, rotation);
        QFETCH(Qt::Edge, edge);
        const QSize upright = page()->pageGeometry(0).size();
        page()->setFocus();
        for (const Qt::Key key : keys)
            QTest::keyClick(page(), key, Qt::ControlModifier);
        QCOMPARE(m_viewer->backend().rotation(), rotation);
        const QSize turned = page()->pageGeometry(0).size();
        // Still as wide as the view allows; a quarter turn swaps the sides.
        QCOMPARE(turned.width(), upright.width());
        const qreal aspect = qreal(upright.height()) / upright.width();
        const qreal turnedAspect = qreal(turned.height()) / turned.width();
        QVERIFY(qAbs(turnedAspect - (rotation % 2 ? 1 / aspect : aspect)) < 0.01);

        // The hit of the first line, where the turn has taken the page's top.
        control()->findTexts({QStringLiteral("ёлка и ель")}, 0);
        QVERIFY(searched());
        QCOMPARE(count(), QStringLiteral("1 из 1"));
        const QRect hit = page()->toViewport(0, finder()->bounds(0).first()).toAlignedRect();
        const QRect sheet = page()->pageGeometry(0).translated(-page()->horizontalScrollBar()->value(),
                                                               -page()->verticalScrollBar()->value());
        QVERIFY2(sheet.contains(hit), qPrintable(QStringLiteral("%1 %2").arg(hit.width()).arg(hit.height())));
        QCOMPARE(hit.height() > hit.width(), rotation % 2 == 1);
        const int quarterAcross = sheet.width() / 4;
        const int quarterDown = sheet.height() / 4;
        switch (edge) {
        case Qt::RightEdge:
            QVERIFY(hit.left() > sheet.right() - quarterAcross);
            break;
        case Qt::BottomEdge:
            QVERIFY(hit.top() > sheet.bottom() - quarterDown);
            break;
        case Qt::LeftEdge:
            QVERIFY(hit.right() < sheet.left() + quarterAcross);
            break;
        default:
            QFAIL("no such edge");
        }
        QVERIFY(page()->viewport()->rect().contains(hit));
        // The rendered letters lie under the mark, painted over them.
        QImage shot;
        QVERIFY(QTest::qWaitFor([&] {
            if (!page()->isPageRendered(0))
                return false;
            shot = page()->viewport()->grab().toImage();
            return orangePixels(shot, hit) > hit.width() * hit.height() / 2;
        }));
        int letters = 0;
        for (int y = hit.top(); y <= hit.bottom(); ++y)
            for (int x = hit.left(); x <= hit.right(); ++x)
                letters += shot.pixelColor(x, y).lightness() < 110 ? 1 : 0;
        QVERIFY2(letters > hit.width() * hit.height() / 20, qPrintable(QString::number(letters)));

        // A drag along the line, from its first letter to its last, selects it.
        const QRectF line = finder()->bounds(0).first();
        const QTransform toView = page()->pageToViewport(0);
        const QPoint from = toView.map(QPointF(line.left() - 2, line.center().y())).toPoint();
        const QPoint to = toView.map(QPointF(line.right() + 2, line.center().y())).toPoint();
        control()->closeFind();
        QWidget *surface = page()->viewport();
        QTest::mousePress(surface, Qt::LeftButton, {}, from);
        QTest::mouseMove(surface, (from + to) / 2);
        QTest::mouseMove(surface, to);
        QTest::mouseRelease(surface, Qt::LeftButton, {}, to);
        QCOMPARE(m_viewer->backend().selectedText().trimmed(), QStringLiteral("Ёлка и ель"));

        // Paging and the whole page in sight go by the turned shape.
        QTest::keyClick(page(), Qt::Key_PageDown);
        QCOMPARE(control()->pageText(), QStringLiteral("2 из 4"));
        QCOMPARE(page()->pageGeometry(1).top() - page()->verticalScrollBar()->value(), PageView::Margin);
        control()->fitPageAction()->trigger();
        QCOMPARE(control()->pageText(), QStringLiteral("2 из 4"));
        const QSize whole = page()->pageGeometry(1).size();
        const QSize room = page()->viewport()->size() - QSize(2, 2) * PageView::Margin;
        QVERIFY(whole.width() <= room.width() && whole.height() <= room.height());
        QVERIFY(whole.width() >= room.width() - 1 || whole.height() >= room.height() - 1);
        QCOMPARE(m_viewer->backend().rotation(), rotation);
    }

    void theContextMenuOffersTheDocumentsCommands()
    {
        QWidget *surface = page()->viewport();
        QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(50, 50), surface->mapToGlobal(QPoint(50, 50)));
        QApplication::sendEvent(surface, &event);
        QMenu *menu = control()->contextMenu();
        QTRY_VERIFY(menu->isVisible());
        QStringList texts;
        for (QAction *action : menu->actions())
            if (!action->isSeparator())
                texts << action->text();
        QCOMPARE(texts, (QStringList{QStringLiteral("Копировать"), QStringLiteral("Выделить всё"), QStringLiteral("Найти в документе"), QStringLiteral("Повернуть влево"), QStringLiteral("Повернуть вправо"), QStringLiteral("Печать…"), QStringLiteral("Сохранить копию как…")}));
        menu->close();
        // The offscreen platform leaves a closed pop-up active; a desktop does not.
        QApplication::setActiveWindow(control());
        QVERIFY(QTest::qWaitForWindowActive(control()));

        // The turns of the menu act, and undo each other.
        const auto entry = [menu](const QString &text) {
            const QList<QAction *> actions = menu->actions();
            const auto found = std::find_if(actions.cbegin(), actions.cend(),
                                            [&text](QAction *action) { return action->text() == text; });
            return found == actions.cend() ? nullptr : *found;
        };
        entry(QStringLiteral("Повернуть влево"))->trigger();
        QCOMPARE(m_viewer->backend().rotation(), 3);
        entry(QStringLiteral("Повернуть вправо"))->trigger();
        QCOMPARE(m_viewer->backend().rotation(), 0);

        // «Выделить всё» takes the whole document; copied, each line of each page is a line.
        control()->selectAllAction()->trigger();
        QVERIFY(control()->copyAction()->isEnabled());
        QGuiApplication::clipboard()->clear();
        control()->copyAction()->trigger();
        QTRY_VERIFY(!QGuiApplication::clipboard()->text().isEmpty());
        QCOMPARE(QGuiApplication::clipboard()->text(), WholeText);
    }

    // «Сохранить копию как…» writes the file's very bytes where the user
    // said, over a file that was there; where it cannot, it says so.
    void savesACopy()
    {
        const QByteArray original = TestPdfs::readBytes(m_dir.filePath(QStringLiteral("ёлки.pdf")));
        const QString copy = m_dir.filePath(QStringLiteral("копия.pdf"));
        QVERIFY(TestPdfs::writeBytes(copy, "older"));
        QVERIFY(m_viewer->saveCopyTo(copy));
        QCOMPARE(TestPdfs::readBytes(copy), original);

        const QString nowhere = m_dir.filePath(QStringLiteral("нет такой папки/копия.pdf"));
        QString told;
        answerNextMessageBox(QStringLiteral("ОК"), &told);
        QVERIFY(!m_viewer->saveCopyTo(nowhere));
        QCOMPARE(told, DocumentViewer::SaveCopyFailedText.arg(QDir::toNativeSeparators(nowhere)));
    }

    // A caller that found a text itself opens the document at its page
    // with that text marked.
    void opensAtAPageWithTheTextFound()
    {
        m_viewer->loadFileAt(m_dir.filePath(QStringLiteral("ёлки.pdf")), 2, {QStringLiteral("ёлка")});
        QTRY_VERIFY(!m_viewer->isOpening());
        QVERIFY(control()->isFinding());
        QCOMPARE(control()->findBar()->field()->text(), QStringLiteral("ёлка"));
        QVERIFY(searched());
        QCOMPARE(count(), QStringLiteral("4 из 4"));
        QCOMPARE(currentHitPage(), 3);
        QTRY_COMPARE(m_viewer->backend().currentPage(), 3);

        // Several texts are all marked, from the page given on.
        m_viewer->loadFileAt(m_dir.filePath(QStringLiteral("ёлки.pdf")), 0, {QStringLiteral("ёлка"), QStringLiteral("ель")});
        QTRY_VERIFY(!m_viewer->isOpening());
        QCOMPARE(control()->findBar()->field()->text(), QStringLiteral("ёлка ель"));
        QVERIFY(searched());
        QCOMPARE(count(), QStringLiteral("1 из 5"));

        // Another document closes the search.
        const QString other = m_dir.filePath(QStringLiteral("other.pdf"));
        QVERIFY(TestPdfs::writeDocument(other, 2));
        QVERIFY(openAndWait(*m_viewer, other));
        QVERIFY(!control()->isFinding());
        QVERIFY(finder()->hits().isEmpty());
    }
};

FOLIO_TEST_MAIN(TestDocumentText)
#include "tst_documenttext.moc"
