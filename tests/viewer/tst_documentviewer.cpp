// The viewer wrapper: choosing a backend, showing and paging documents,
// documents that cannot be shown, zoom, printing.

#include "TestEnvironment.h"
#include "TestMain.h"
#include "OpenedDocument.h"
#include "TestPdfs.h"
#include "ViewerSession.h"

#include "widgets/GeneralErrorReport.h"
#include "viewer/DocumentPrinter.h"
#include "viewer/PageView.h"
#include "viewer/PdfFileBuilder.h"
#include "viewer/PdfBackend.h"
#include "viewer/DocumentFinder.h"
#include "viewer/DocumentLoader.h"
#include "viewer/PopplerPageSource.h"
#include "viewer/PresentationView.h"
#include "pdfprotocol/PageFrames.h"
#include "pdfprotocol/ProbeAnswer.h"
#include "viewer/DocumentPartCopy.h"
#include "viewer/DocumentViewer.h"
#include "viewer/ViewerControl.h"
#include "viewer/ViewerIcons.h"
#include "viewer/ViewerToolBar.h"
#include "viewer/ZoomLevels.h"

#include <QAbstractScrollArea>
#include <QAction>
#include <QAbstractItemView>
#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QElapsedTimer>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QWidgetAction>
#include <QPdfDocument>
#include <QRadioButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QWheelEvent>
#include <QPrintDialog>
#include <QPrinter>
#include <QRandomGenerator>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// A backend for the probing tests: it renders the probe document as it is
// told to, and logs its creation.
class TestBackend : public ViewerBackend
{
public:
    enum class Rendering {
        Real,
        Nothing,
        Blank
    };

    TestBackend(Rendering rendering)
        : m_rendering(rendering) {}

    QImage renderDocument(const QByteArray &pdf, QSize size) override
    {
        switch (m_rendering) {
        case Rendering::Real:
            return m_real.renderDocument(pdf, size);
        case Rendering::Nothing:
            return QImage();
        case Rendering::Blank:
            break;
        }
        QImage white(size, QImage::Format_ARGB32);
        white.fill(Qt::white);
        return white;
    }
    QWidget *view() override { return m_real.view(); }
    void load(const QString &) override {}
    void loadWithSecondEngine(const QString &) override {}
    bool showsWithSecondEngine() const override { return false; }
    void close() override {}
    int pageCount() const override { return 0; }
    int currentPage() const override { return 0; }
    void showPage(int) override {}
    ZoomMode zoomMode() const override { return ZoomMode::FitWidth; }
    void setZoomMode(ZoomMode) override {}
    qreal zoomFactor() const override { return 1; }
    void setZoomFactor(qreal) override {}
    void zoomAround(qreal, QPointF) override {}
    PageLayout pageLayout() const override { return PageLayout::Continuous; }
    void setPageLayout(PageLayout) override {}
    void setNightMode(bool) override {}
    int rotation() const override { return 0; }
    void setRotation(int) override {}
    DocumentFinder *finder() override { return nullptr; }
    void showHit(qsizetype) override {}
    QString selectedText() const override { return QString(); }
    bool hasSelection() const override { return false; }
    void selectAll() override {}
    void copySelection() override {}
    QSizeF pagePointSize(int) const override { return QSizeF(); }
    QAbstractItemModel *outline() override { return nullptr; }
    int outlinePage(const QModelIndex &) const override { return 0; }
    void renderThumbnail(int, QSize) override {}
    void renderLargePage(int, QSize) override {}

private:
    Rendering m_rendering;
    PdfBackend m_real;
};

enum class Candidate {
    Throws,
    RendersNothing,
    RendersBlank,
    Works
};

QList<DocumentViewer::BackendFactory> candidates(const QList<Candidate> &kinds, QList<int> *created)
{
    QList<DocumentViewer::BackendFactory> factories;
    for (int i = 0; i < kinds.size(); ++i) {
        factories.append([kind = kinds.at(i), i, created]() -> std::unique_ptr<ViewerBackend> {
            created->append(i);
            switch (kind) {
            case Candidate::Throws:
                throw std::runtime_error("no such engine");
            case Candidate::RendersNothing:
                return std::make_unique<TestBackend>(TestBackend::Rendering::Nothing);
            case Candidate::RendersBlank:
                return std::make_unique<TestBackend>(TestBackend::Rendering::Blank);
            case Candidate::Works:
                break;
            }
            return std::make_unique<TestBackend>(TestBackend::Rendering::Real);
        });
    }
    return factories;
}

// Answers the next print dialog: everything set up for printing to the
// file `output`, pages `from` to `to` when they are given (else all), then
// `close` (accept or reject).
void answerPrintDialog(const QString &output, void (QDialog::*close)(), QString *title, int from = 0, int to = 0)
{
    answerNextModal([=](QWidget *modal) {
        auto *dialog = qobject_cast<QPrintDialog *>(modal);
        if (!dialog) {
            modal->close();
            return;
        }
        *title = dialog->windowTitle();
        // Printing to a file, the last entry of the printer list, which the
        // dialog offers on every machine, printers or none.
        if (auto *printers = dialog->findChild<QComboBox *>(QStringLiteral("printers")))
            printers->setCurrentIndex(printers->count() - 1);
        dialog->printer()->setOutputFormat(QPrinter::PdfFormat);
        dialog->printer()->setOutputFileName(output);
        if (auto *name = dialog->findChild<QLineEdit *>(QStringLiteral("filename")))
            name->setText(output);
        if (from > 0) {
            dialog->findChild<QRadioButton *>(QStringLiteral("printRange"))->setChecked(true);
            dialog->findChild<QSpinBox *>(QStringLiteral("from"))->setValue(from);
            dialog->findChild<QSpinBox *>(QStringLiteral("to"))->setValue(to);
        }
        (dialog->*close)();
    });
}

} // namespace

class TestDocumentViewer : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void probesBackendsInOrder_data();
    void probesBackendsInOrder();
    void failsWithTheTextWhenNoBackendWorks();
    void qtPdfIsUsableHere();

    void pagesThroughADocument();
    void zoomKeepsThePage_data();
    void zoomKeepsThePage();
    void toolbarFieldsActAndAreNamed();
    void iconsTakeTheThemesInk();
    void keysActWithTheFocusInThePage();
    void remembersWhereEachDocumentWasLeft();
    void aHugePageIsShownZoomed();
    void theWindowShowsWhatTheProbeAccepted();
    void aLoopingPageTreeIsShownByTheSecondEngine();
    void theProbeAndTheWindowAgree();
    void aPageThatEndsItsHelperIsLeftUndrawn();
    void ctrlWheelZoomsAroundThePointer_data();
    void ctrlWheelZoomsAroundThePointer();
    void showsWhyADocumentCannotBeShown_data();
    void showsWhyADocumentCannotBeShown();
    void encryptedTestDocumentOpensWithItsPassword();

    void printsAPartAsThoseVeryPages_data();
    void printsAPartAsThoseVeryPages();
    void printsToAFileThroughThePrintDialog();
    void cancellingThePrintDialogPrintsNothing();

private:
    ViewerSession m_session;

    QString file(const QString &name) const { return m_session.file(name); }
    DocumentViewer &shownViewer() { return m_session.show(QSize(500, 700)); }
};

void TestDocumentViewer::init()
{
    QVERIFY(m_session.start());
}

void TestDocumentViewer::cleanup()
{
    m_session.end();
}

void TestDocumentViewer::probesBackendsInOrder_data()
{
    QTest::addColumn<QList<Candidate>>("kinds");
    QTest::addColumn<QList<int>>("expectedCreated");

    QTest::newRow("the first works: no other is made")
        << QList<Candidate>{Candidate::Works, Candidate::Works} << QList<int>{0};
    QTest::newRow("creation fails, then one works")
        << QList<Candidate>{Candidate::Throws, Candidate::Works, Candidate::Works} << QList<int>{0, 1};
    QTest::newRow("renders nothing, renders a blank page, then one works")
        << QList<Candidate>{Candidate::RendersNothing, Candidate::RendersBlank, Candidate::Works, Candidate::Throws}
        << QList<int>{0, 1, 2};
}

void TestDocumentViewer::probesBackendsInOrder()
{
    QFETCH(QList<Candidate>, kinds);
    QFETCH(QList<int>, expectedCreated);
    QList<int> created;
    DocumentViewer viewer(nullptr, candidates(kinds, &created));
    QCOMPARE(created, expectedCreated);
    // The chosen backend is the one that passed its probe: its view is the
    // one the control shows, and the control has no parent yet.
    QVERIFY(viewer.control());
    QVERIFY(!viewer.control()->parentWidget());
    QVERIFY(viewer.control()->isAncestorOf(viewer.backend().view()));
}

void TestDocumentViewer::failsWithTheTextWhenNoBackendWorks()
{
    QList<int> created;
    const QList<Candidate> none{Candidate::Throws, Candidate::RendersNothing, Candidate::RendersBlank};
    try {
        DocumentViewer viewer(nullptr, candidates(none, &created));
        QFAIL("created a viewer without a usable backend");
    } catch (const NoPdfViewerError &error) {
        QCOMPARE(GeneralErrorReport::textOf(error),
                 QStringLiteral("Для работы программы необходимо установить\rAcrobat Reader версии 6 или 7.\r"
                                "Продолжение работы программы невозможно."));
    }
    QCOMPARE(created, (QList<int>{0, 1, 2}));
    QVERIFY_THROWS_EXCEPTION(NoPdfViewerError, DocumentViewer(nullptr, {}));
}

void TestDocumentViewer::qtPdfIsUsableHere()
{
    // The standard backends include one that works on this machine.
    DocumentViewer viewer(nullptr);
    QVERIFY(qobject_cast<PdfBackend *>(&viewer.backend()));
}

void TestDocumentViewer::pagesThroughADocument()
{
    QVERIFY(TestPdfs::writeDocument(file("five.pdf"), 5));
    DocumentViewer &viewer = shownViewer();
    ViewerControl *control = viewer.control();
    // Nothing loaded: the moves do nothing, and nothing breaks.
    viewer.goToNextPage();
    viewer.goToLastPage();
    viewer.printWithDialog();
    QCOMPARE(control->pageText(), QString());
    QVERIFY(!control->zoomInAction()->isEnabled());

    QVERIFY(openAndWait(viewer, file("five.pdf")));
    QVERIFY(!control->isShowingFailure());
    QCOMPARE(control->pageText(), QStringLiteral("1 из 5"));
    QVERIFY(control->zoomInAction()->isEnabled());

    const struct
    {
        void (DocumentViewer::*move)();
        int page;
    } steps[] = {
        {&DocumentViewer::goToNextPage, 1},
        {&DocumentViewer::goToNextPage, 2},
        {&DocumentViewer::goToLastPage, 4},
        {&DocumentViewer::goToNextPage, 4},
        {&DocumentViewer::goToPreviousPage, 3},
        {&DocumentViewer::goToFirstPage, 0},
        {&DocumentViewer::goToPreviousPage, 0},
    };
    for (const auto &step : steps) {
        (viewer.*step.move)();
        QCOMPARE(pageOnScreen(viewer), step.page);
        QCOMPARE(control->pageText(), QStringLiteral("%1 из 5").arg(step.page + 1));
    }

    // Another document starts at its first page again.
    viewer.goToLastPage();
    QVERIFY(TestPdfs::writeDocument(file("three.pdf"), 3));
    QVERIFY(openAndWait(viewer, file("three.pdf")));
    QCOMPARE(pageOnScreen(viewer), 0);
    QCOMPARE(control->pageText(), QStringLiteral("1 из 3"));
}

void TestDocumentViewer::zoomKeepsThePage_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("zoomMode");
    QTest::newRow("zoom in") << "in"
                             << "custom";
    QTest::newRow("zoom out") << "out"
                              << "custom";
    QTest::newRow("fit page") << "page"
                              << "page";
    QTest::newRow("fit width after zooming in") << "width"
                                                << "width";
}

void TestDocumentViewer::zoomKeepsThePage()
{
    QFETCH(QString, command);
    QFETCH(QString, zoomMode);
    QVERIFY(TestPdfs::writeDocument(file("ten.pdf"), 10));
    DocumentViewer &viewer = shownViewer();
    ViewerControl *control = viewer.control();
    // The pages take the control's whole width: no side pane beside them.
    control->sidePaneAction()->setChecked(false);
    QVERIFY(openAndWait(viewer, file("ten.pdf")));
    for (int i = 0; i < 6; ++i)
        viewer.goToNextPage();
    QCOMPARE(pageOnScreen(viewer), 6);
    const qreal before = viewer.backend().zoomFactor();

    if (command == QLatin1String("width"))
        control->zoomInAction()->trigger();
    QAction *action = command == QLatin1String("in") ? control->zoomInAction()
        : command == QLatin1String("out")            ? control->zoomOutAction()
        : command == QLatin1String("page")           ? control->fitPageAction()
                                                     : control->fitWidthAction();
    action->trigger();

    QCOMPARE(pageOnScreen(viewer), 6);
    QCOMPARE(control->pageText(), QStringLiteral("7 из 10"));
    const ViewerBackend::ZoomMode expected = zoomMode == QLatin1String("custom") ? ViewerBackend::ZoomMode::Custom
        : zoomMode == QLatin1String("page")                                      ? ViewerBackend::ZoomMode::FitPage
                                                                                 : ViewerBackend::ZoomMode::FitWidth;
    QCOMPARE(viewer.backend().zoomMode(), expected);
    // The fit commands are checked while in effect, neither with a percentage.
    QCOMPARE(control->fitWidthAction()->isChecked(), expected == ViewerBackend::ZoomMode::FitWidth);
    QCOMPARE(control->fitPageAction()->isChecked(), expected == ViewerBackend::ZoomMode::FitPage);
    QVERIFY(control->fitWidthAction()->isCheckable() && control->fitPageAction()->isCheckable());
    const qreal after = viewer.backend().zoomFactor();
    // The zoom box names a fit mode, and shows a custom zoom's percentage.
    const QString shown = zoomMode == QLatin1String("custom") ? ZoomLevels::percentText(after)
        : zoomMode == QLatin1String("page")                   ? ViewerToolBar::FitPageText
                                                              : ViewerToolBar::FitWidthText;
    QCOMPARE(control->toolBar()->zoomBox()->currentText(), shown);
    if (command == QLatin1String("in"))
        QCOMPARE(after, ZoomLevels::larger(before));
    else if (command == QLatin1String("out"))
        QCOMPARE(after, ZoomLevels::smaller(before));
    else if (command == QLatin1String("width"))
        QVERIFY(qAbs(after - before) < 0.01);
    else // a whole A5 page in a 500 x 700 view is narrower than the width
        QVERIFY(after < before);
}

void TestDocumentViewer::toolbarFieldsActAndAreNamed()
{
    QVERIFY(TestPdfs::writeDocument(file("ten.pdf"), 10));
    DocumentViewer &viewer = shownViewer();
    ViewerToolBar *bar = viewer.control()->toolBar();
    QLineEdit *field = bar->pageField();
    QComboBox *zoom = bar->zoomBox();
    QCOMPARE(field->accessibleName(), QStringLiteral("Страница"));
    QCOMPARE(zoom->accessibleName(), QStringLiteral("Масштаб"));
    QVERIFY(!field->isEnabled());
    QVERIFY(!zoom->isEnabled());
    QVERIFY(openAndWait(viewer, file("ten.pdf")));
    QCOMPARE(field->text(), QStringLiteral("1"));
    QCOMPARE(bar->pageCountLabel()->text(), QStringLiteral("из 10"));

    // Type 7, Enter: page 7; a page beyond the document is refused.
    field->selectAll();
    QTest::keyClicks(field, QStringLiteral("7"));
    QTest::keyClick(field, Qt::Key_Return);
    QCOMPARE(pageOnScreen(viewer), 6);
    QCOMPARE(field->text(), QStringLiteral("7"));
    field->setText(QStringLiteral("0"));
    QTest::keyClick(field, Qt::Key_Return);
    QCOMPARE(pageOnScreen(viewer), 6);
    QCOMPARE(field->text(), QStringLiteral("7"));

    // The box's items and a typed percentage.
    QCOMPARE(zoom->itemText(0), ViewerToolBar::FitWidthText);
    QCOMPARE(zoom->itemText(1), ViewerToolBar::FitPageText);
    QCOMPARE(zoom->itemText(2), QStringLiteral("50 %"));
    QCOMPARE(zoom->itemText(zoom->count() - 1), QStringLiteral("400 %"));
    zoom->lineEdit()->selectAll();
    QTest::keyClicks(zoom->lineEdit(), QStringLiteral("200"));
    QTest::keyClick(zoom->lineEdit(), Qt::Key_Return);
    QCOMPARE(viewer.backend().zoomMode(), ViewerBackend::ZoomMode::Custom);
    QCOMPARE(viewer.backend().zoomFactor(), 2.0);
    QCOMPARE(zoom->currentText(), QStringLiteral("200 %"));
    // What a screen reader is told: the box's name, its percentage as its
    // value; its list opens through it.
    QAccessibleInterface *told = QAccessible::queryAccessibleInterface(zoom);
    QCOMPARE(told->role(), QAccessible::ComboBox);
    QCOMPARE(told->text(QAccessible::Name), QStringLiteral("Масштаб"));
    QCOMPARE(told->text(QAccessible::Value), QStringLiteral("200 %"));
    QVERIFY(told->actionInterface()->actionNames().contains(QAccessibleActionInterface::showMenuAction()));
    told->actionInterface()->doAction(QAccessibleActionInterface::showMenuAction());
    QTRY_VERIFY(zoom->view()->isVisible());
    zoom->hidePopup();
    zoom->lineEdit()->setText(QStringLiteral("много"));
    QTest::keyClick(zoom->lineEdit(), Qt::Key_Return);
    QCOMPARE(viewer.backend().zoomFactor(), 2.0);
    QCOMPARE(zoom->currentText(), QStringLiteral("200 %"));
    emit zoom->activated(1);
    QCOMPARE(viewer.backend().zoomMode(), ViewerBackend::ZoomMode::FitPage);
    QCOMPARE(zoom->currentText(), ViewerToolBar::FitPageText);
    QCOMPARE(told->text(QAccessible::Value), ViewerToolBar::FitPageText);
    QCOMPARE(pageOnScreen(viewer), 6);
    // A mode's name typed is that mode.
    zoom->lineEdit()->setText(QStringLiteral("по ширине"));
    QTest::keyClick(zoom->lineEdit(), Qt::Key_Return);
    QCOMPARE(viewer.backend().zoomMode(), ViewerBackend::ZoomMode::FitWidth);
    QCOMPARE(zoom->currentText(), ViewerToolBar::FitWidthText);
    // Box and list are wide enough for the longest item, unshortened.
    const int longest = zoom->fontMetrics().horizontalAdvance(ViewerToolBar::FitPageText);
    QVERIFY(zoom->lineEdit()->width() >= longest);
    QCOMPARE(zoom->view()->textElideMode(), Qt::ElideNone);
    zoom->showPopup();
    QTRY_VERIFY(zoom->view()->isVisible());
    QVERIFY(zoom->view()->visualRect(zoom->model()->index(1, 0)).width() >= longest);
    zoom->hidePopup();

    // Every command on the bar is named, with its key in the tooltip.
    for (QAction *action : bar->actions()) {
        if (action->isSeparator() || qobject_cast<QWidgetAction *>(action))
            continue;
        QVERIFY(!action->text().isEmpty());
        QVERIFY2(!action->icon().isNull(), qPrintable(action->text()));
    }
    QCOMPARE(viewer.control()->nextPageAction()->toolTip(), QStringLiteral("Следующая страница (PgDown)"));
    QVERIFY(bar->actions().contains(viewer.control()->rotateRightAction()));
    QCOMPARE(viewer.control()->rotateRightAction()->toolTip(), QStringLiteral("Повернуть вправо (Ctrl+Right)"));
}

void TestDocumentViewer::iconsTakeTheThemesInk()
{
    // The middle of the "zoom in" cross is drawn in the palette's text colour.
    const auto inkOf = [](const QColor &text) {
        const QImage image = ViewerIcons::icon(QStringLiteral("zoom-in"), text).pixmap(32, 32).toImage();
        return image.pixelColor(13, 13);
    };
    const QColor onLight = inkOf(Qt::black);
    const QColor onDark = inkOf(Qt::white);
    QVERIFY(onLight.alpha() > 200 && onLight.lightness() < 40);
    QVERIFY(onDark.alpha() > 200 && onDark.lightness() > 215);

    DocumentViewer &viewer = shownViewer();
    QPalette dark = viewer.control()->palette();
    dark.setColor(QPalette::WindowText, Qt::white);
    viewer.control()->setPalette(dark);
    const QImage shown = viewer.control()->zoomInAction()->icon().pixmap(32, 32).toImage();
    QVERIFY(shown.pixelColor(13, 13).lightness() > 215);
}

void TestDocumentViewer::keysActWithTheFocusInThePage()
{
    QVERIFY(TestPdfs::writeDocument(file("ten.pdf"), 10));
    DocumentViewer &viewer = shownViewer();
    ViewerControl *control = viewer.control();
    QApplication::setActiveWindow(control);
    QVERIFY(QTest::qWaitForWindowActive(control));
    QVERIFY(openAndWait(viewer, file("ten.pdf")));
    QWidget *page = viewer.backend().view();
    page->setFocus();
    QCOMPARE(QApplication::focusWidget(), page);

    const struct
    {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        int page;
    } moves[] = {
        {Qt::Key_PageDown, Qt::NoModifier, 1},
        {Qt::Key_Space, Qt::NoModifier, 2},
        {Qt::Key_Space, Qt::ShiftModifier, 1},
        {Qt::Key_PageUp, Qt::NoModifier, 0},
        {Qt::Key_PageUp, Qt::NoModifier, 0},
        {Qt::Key_End, Qt::NoModifier, 9},
        {Qt::Key_PageDown, Qt::NoModifier, 9},
        {Qt::Key_Home, Qt::NoModifier, 0},
    };
    for (const auto &move : moves) {
        QTest::keyClick(page, move.key, move.modifiers);
        QCOMPARE(pageOnScreen(viewer), move.page);
        QCOMPARE(control->pageText(), QStringLiteral("%1 из 10").arg(move.page + 1));
    }

    // The zoom keys step through the box's levels and back to the width.
    QTest::keyClick(page, Qt::Key_End);
    const qreal fitted = viewer.backend().zoomFactor();
    QTest::keyClick(page, Qt::Key_Plus, Qt::ControlModifier);
    QCOMPARE(viewer.backend().zoomMode(), ViewerBackend::ZoomMode::Custom);
    QCOMPARE(viewer.backend().zoomFactor(), ZoomLevels::larger(fitted));
    QTest::keyClick(page, Qt::Key_Plus, Qt::ControlModifier);
    QCOMPARE(viewer.backend().zoomFactor(), ZoomLevels::larger(ZoomLevels::larger(fitted)));
    QTest::keyClick(page, Qt::Key_Minus, Qt::ControlModifier);
    QCOMPARE(viewer.backend().zoomFactor(), ZoomLevels::larger(fitted));
    QCOMPARE(control->toolBar()->zoomBox()->currentText(), ZoomLevels::percentText(ZoomLevels::larger(fitted)));
    QTest::keyClick(page, Qt::Key_0, Qt::ControlModifier);
    QCOMPARE(viewer.backend().zoomMode(), ViewerBackend::ZoomMode::FitWidth);
    QVERIFY(qAbs(viewer.backend().zoomFactor() - fitted) < 0.01);
    // Zooming keeps to the page that was shown.
    QCOMPARE(pageOnScreen(viewer), 9);
    QCOMPARE(QApplication::focusWidget(), page);
}

void TestDocumentViewer::remembersWhereEachDocumentWasLeft()
{
    QVERIFY(TestPdfs::writeDocument(file("ten.pdf"), 10));
    QVERIFY(TestPdfs::writeDocument(file("five.pdf"), 5));
    DocumentViewer &viewer = shownViewer();
    QVERIFY(openAndWait(viewer, file("ten.pdf")));
    viewer.control()->goToPage(6);
    emit viewer.control()->toolBar()->zoomRequested(2.0);
    viewer.control()->rotateRightAction()->trigger();
    QVERIFY(openAndWait(viewer, file("five.pdf")));
    QCOMPARE(viewer.control()->pageText(), QStringLiteral("1 из 5"));
    // Another document starts unturned.
    QCOMPARE(viewer.backend().rotation(), 0);
    viewer.control()->fitPageAction()->trigger();
    viewer.goToLastPage();
    QCOMPARE(pageOnScreen(viewer), 4);

    QVERIFY(openAndWait(viewer, file("ten.pdf")));
    QCOMPARE(pageOnScreen(viewer), 6);
    QCOMPARE(viewer.backend().zoomMode(), ViewerBackend::ZoomMode::Custom);
    QCOMPARE(viewer.backend().zoomFactor(), 2.0);
    QCOMPARE(viewer.backend().rotation(), 1);
    QCOMPARE(viewer.control()->toolBar()->zoomBox()->currentText(), QStringLiteral("200 %"));

    // The end of the run stores the places; the next run finds them.
    DocumentViewer &next = shownViewer();
    QVERIFY(openAndWait(next, file("five.pdf")));
    QCOMPARE(pageOnScreen(next), 4);
    QCOMPARE(next.backend().zoomMode(), ViewerBackend::ZoomMode::FitPage);
    QVERIFY(openAndWait(next, file("ten.pdf")));
    QCOMPARE(pageOnScreen(next), 6);
    QCOMPARE(next.backend().zoomFactor(), 2.0);
    QCOMPARE(next.backend().rotation(), 1);
}

// A page of 5 x 5 metres at 400 % would be a picture of gigabytes: it is
// rendered smaller and shown enlarged, black where it is black.
// Damaged copies of a good document, cut short or with bytes changed: each
// that the probe accepts in the helper is shown by the window too, and each
// it refuses is told, never "unknown".
void TestDocumentViewer::theWindowShowsWhatTheProbeAccepted()
{
    QVERIFY(TestPdfs::writeTextDocument(file("good.pdf"), {{QStringLiteral("Первая страница")}, {QStringLiteral("Вторая")}}));
    const QByteArray good = TestPdfs::readBytes(file("good.pdf"));
    QRandomGenerator random(20);
    DocumentViewer &viewer = shownViewer();
    int accepted = 0;
    for (int i = 0; i < 60; ++i) {
        QByteArray damaged = good;
        if (i % 3 == 0) {
            damaged.truncate(qsizetype(random.bounded(int(good.size()))));
        } else {
            for (int change = 0; change < 1 + i % 4; ++change)
                damaged[qsizetype(random.bounded(int(good.size())))] = char(random.bounded(256));
        }
        const QString path = file(QStringLiteral("damaged-%1.pdf").arg(i));
        QVERIFY(TestPdfs::writeBytes(path, damaged));
        QVERIFY(openAndWait(viewer, path));
        const std::optional<DocumentProbe::Verdict> verdict = viewer.probe().cached(path);
        QVERIFY(verdict);
        // A refused file is shown from its sound copy, or its refusal is told.
        QTRY_VERIFY(!viewer.isOpening());
        if (verdict->accepted) {
            ++accepted;
            QVERIFY2(!viewer.control()->isShowingFailure(), qPrintable(QString::number(i) + QLatin1Char(' ') + viewer.control()->failureText()));
        } else if (viewer.control()->isShowingFailure()) {
            QVERIFY(viewer.control()->failureText().endsWith(verdict->reason));
        }
        QVERIFY(!viewer.control()->failureText().contains(QStringLiteral("Неизвестная ошибка")));
    }
    QVERIFY(accepted > 10);
}

// A page tree that loops would hold Qt PDF up for ever: the probe sees the
// loop at once and poppler, in the helper, shows the file: its pages, their
// text found, selected and copied, the one page the loop hides said to be
// undrawable; the file itself is what a copy saves.
void TestDocumentViewer::aLoopingPageTreeIsShownByTheSecondEngine()
{
    QVERIFY(TestPdfs::writeTextDocument(file("good.pdf"), {{QStringLiteral("Первая страница")}, {QStringLiteral("Вторая страница"), QStringLiteral("ёлка и ель")}, {QStringLiteral("Третья страница")}, {QStringLiteral("Четвёртая страница"), QStringLiteral("Ёлка")}}));
    const QByteArray looping = TestPdfs::withLoopingPageTree(TestPdfs::readBytes(file("good.pdf")));
    QVERIFY(!looping.isEmpty());
    QVERIFY(TestPdfs::writeBytes(file("петля.pdf"), looping));
    DocumentViewer &viewer = shownViewer();
    QElapsedTimer opening;
    opening.start();
    QVERIFY(openAndWait(viewer, file("петля.pdf")));
    QVERIFY2(!viewer.control()->isShowingFailure(), qPrintable(viewer.control()->failureText()));
    // Not the probe's time limit: the loop is seen, not waited out.
    QVERIFY2(opening.elapsed() < 2000, qPrintable(QString::number(opening.elapsed())));
    QVERIFY(viewer.backend().showsWithSecondEngine());
    QVERIFY(!viewer.probe().cached(file("петля.pdf"))->accepted);
    // The tree's first entry pointed back at it: the pages after it, then
    // one that cannot be reached.
    QCOMPARE(viewer.control()->pageText(), QStringLiteral("1 из 4"));
    auto *view = qobject_cast<PageView *>(viewer.backend().view());
    QTRY_VERIFY_WITH_TIMEOUT(view->isPageRendered(0), 5000);
    QTRY_COMPARE(view->pageText(0).simplified(), QStringLiteral("Вторая страница ёлка и ель"));
    QCOMPARE(view->pageText(2).simplified(), QStringLiteral("Четвёртая страница Ёлка"));

    // Found, е for ё, where the text stands on the page.
    viewer.control()->findTexts({QStringLiteral("елка")}, 0);
    QTRY_VERIFY(!viewer.backend().finder()->isSearching());
    const QList<TextHit> hits = viewer.backend().finder()->hits();
    QCOMPARE(hits.size(), 2);
    QCOMPARE(hits.at(0).page, 0);
    QCOMPARE(hits.at(1).page, 2);
    const QList<QRectF> box = viewer.backend().finder()->bounds(0);
    QCOMPARE(box.size(), 1);
    QVERIFY(box.first().width() > 20 && box.first().top() > 40);

    // A double click on the word selects it; copied, it keeps its letters.
    viewer.control()->goToPage(0);
    const QRect word = view->toViewport(0, box.first()).toAlignedRect();
    QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, word.center());
    QCOMPARE(view->selectedText(), QStringLiteral("ёлка"));
    QGuiApplication::clipboard()->clear();
    viewer.backend().copySelection();
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("ёлка"));
    // The whole document, as a reader copies it.
    viewer.backend().selectAll();
    QGuiApplication::clipboard()->clear();
    viewer.backend().copySelection();
    QTRY_VERIFY(QGuiApplication::clipboard()->text().contains(QStringLiteral("Третья страница")));
    QVERIFY(QGuiApplication::clipboard()->text().contains(QStringLiteral("ёлка и ель")));

    // The page the loop hides says so where it stands.
    viewer.control()->goToPage(3);
    QTRY_VERIFY_WITH_TIMEOUT(view->isPageRendered(3), 5000);
    const QImage shot = view->viewport()->grab().toImage();
    const QRect page = view->pageGeometry(3).translated(-view->horizontalScrollBar()->value(), -view->verticalScrollBar()->value())
        & shot.rect();
    int ink = 0;
    for (int y = page.top(); y <= page.bottom(); ++y)
        for (int x = page.left(); x <= page.right(); ++x)
            ink += qGray(shot.pixel(x, y)) < 200 ? 1 : 0;
    QVERIFY2(ink > 100, qPrintable(QString::number(ink)));
    // So it says in the presentation.
    viewer.control()->presentationAction()->trigger();
    PresentationView *presentation = viewer.control()->presentation();
    QVERIFY(presentation);
    QTRY_VERIFY_WITH_TIMEOUT(presentation->isPageShown(), 5000);
    const QImage screen = presentation->grab().toImage();
    int letters = 0;
    for (int y = 0; y < screen.height(); y += 2)
        for (int x = 0; x < screen.width(); x += 2)
            letters += qGray(screen.pixel(x, y)) > 100 ? 1 : 0;
    QVERIFY2(letters > 20, qPrintable(QString::number(letters)));
    presentation->close();

    QVERIFY(viewer.saveCopyTo(file("копия.pdf")));
    QCOMPARE(TestPdfs::readBytes(file("копия.pdf")), looping);
}

// A page that the cross-reference table misplaces leaves Qt PDF's document
// in error though its load says none: the probe and the window's own
// opening judge it alike, refused, and poppler shows it. Should the window
// refuse what a probe took, the second engine tries it all the same.
void TestDocumentViewer::theProbeAndTheWindowAgree()
{
    QVERIFY(TestPdfs::writeDocument(file("good.pdf"), 4));
    const QByteArray misplaced = TestPdfs::withSecondPageMisplaced(TestPdfs::readBytes(file("good.pdf")));
    QVERIFY(!misplaced.isEmpty());
    QVERIFY(TestPdfs::writeBytes(file("сдвиг.pdf"), misplaced));

    DocumentLoader loader;
    QSignalSpy opened(&loader, &DocumentLoader::opened);
    loader.open(file("сдвиг.pdf"));
    QVERIFY(opened.wait(5000));
    const auto inWindow = opened.first().first().value<DocumentLoader::Opened>();
    QVERIFY(!inWindow.document);
    QCOMPARE(inWindow.refusal, ProbeAnswer::Reason::Damaged);

    DocumentViewer &viewer = shownViewer();
    QVERIFY(openAndWait(viewer, file("сдвиг.pdf")));
    const std::optional<DocumentProbe::Verdict> verdict = viewer.probe().cached(file("сдвиг.pdf"));
    QVERIFY(verdict && !verdict->accepted);
    QCOMPARE(verdict->reason, ProbeAnswer::reasonText(ProbeAnswer::Reason::Damaged));
    QVERIFY2(!viewer.control()->isShowingFailure(), qPrintable(viewer.control()->failureText()));
    QVERIFY(viewer.backend().showsWithSecondEngine());
    QCOMPARE(viewer.control()->pageText(), QStringLiteral("1 из 4"));

    // A probe that takes every file: the window's engine refuses this one,
    // and the second engine shows it.
    QVERIFY(TestPdfs::writeBytes(file("сдвиг-2.pdf"), misplaced));
    viewer.probe().setHelper(QStringLiteral("/bin/sh"), {"-c", "echo ok 4", "sh"});
    QVERIFY(openAndWait(viewer, file("сдвиг-2.pdf")));
    QVERIFY(viewer.probe().cached(file("сдвиг-2.pdf"))->accepted);
    QVERIFY2(!viewer.control()->isShowingFailure(), qPrintable(viewer.control()->failureText()));
    QVERIFY(viewer.backend().showsWithSecondEngine());
    QCOMPARE(viewer.control()->pageText(), QStringLiteral("1 из 4"));
}

// The second engine's helper dies on a page (here a stand-in that opens a
// document of two pages, crashes on drawing the first and on reading any
// text): that page is not drawn, a new helper draws the other, and the
// pages whose text could not be read have none.
void TestDocumentViewer::aPageThatEndsItsHelperIsLeftUndrawn()
{
    QVERIFY(TestPdfs::writeBytes(file("document.frame"), PageFrames::documentFrame({QSizeF(300, 400), QSizeF(300, 400)}, false)));
    const QString helper = QStringLiteral(
        "cat \"$FRAME\"; while read -r kind page width height turns; do"
        "  if [ \"$kind\" != render ] || [ \"$page\" = 0 ]; then kill -SEGV $$; fi;"
        "  bytes=$((width * height * 4));"
        "  printf 'picture %s %s %s %s %s\\n' $page $width $height $turns $bytes; head -c $bytes /dev/zero;"
        "done");
    qputenv("FRAME", QFile::encodeName(file("document.frame")));
    PopplerPageSource source(file("any.pdf"));
    source.setHelper(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), helper, QStringLiteral("sh")});
    QSignalSpy opened(&source, &PopplerPageSource::opened);
    source.open();
    QVERIFY(opened.wait(5000));
    QCOMPARE(opened.first().first().toString(), QString());
    QCOMPARE(source.pagePoints(), (QList<QSizeF>{QSizeF(300, 400), QSizeF(300, 400)}));

    const std::unique_ptr<PageRenderer> renderer = source.createRenderer();
    QSignalSpy rendered(renderer.get(), &PageRenderer::pageRendered);
    renderer->requestPage(0, QSize(30, 40), 0);
    renderer->requestPage(1, QSize(30, 40), 0);
    QTRY_COMPARE_WITH_TIMEOUT(rendered.size(), 2, 10000);
    QCOMPARE(rendered.at(0).at(0).toInt(), 0);
    QVERIFY(rendered.at(0).at(2).value<QImage>().isNull());
    QCOMPARE(rendered.at(1).at(0).toInt(), 1);
    const QImage drawn = rendered.at(1).at(2).value<QImage>();
    QCOMPARE(drawn.size(), QSize(30, 40));
    QCOMPARE(qGray(drawn.pixel(15, 20)), 0);

    QTRY_VERIFY_WITH_TIMEOUT(source.hasText(0) && source.hasText(1), 10000);
    QCOMPARE(source.pageText(0), QString());
    QCOMPARE(source.pageText(1), QString());
    qunsetenv("FRAME");
}

void TestDocumentViewer::aHugePageIsShownZoomed()
{
    PdfFileBuilder pdf;
    const int catalog = pdf.addObject("<< /Type /Catalog /Pages 2 0 R >>");
    pdf.addObject("<< /Type /Pages /Kids [3 0 R] /Count 1 >>");
    pdf.addObject("<< /Type /Page /Parent 2 0 R /MediaBox [0 0 14400 14400] /Contents 4 0 R /Resources << >> >>");
    pdf.addStream(QByteArray(), "0 g 0 0 14400 14400 re f");
    QVERIFY(TestPdfs::writeBytes(file("huge.pdf"), pdf.build(catalog)));
    DocumentViewer &viewer = shownViewer();
    QVERIFY(openAndWait(viewer, file("huge.pdf")));
    viewer.backend().setZoomFactor(ZoomLevels::Maximum);
    auto *view = qobject_cast<PageView *>(viewer.backend().view());
    QVERIFY(view->pageGeometry(0).width() > 50000);
    QTRY_VERIFY_WITH_TIMEOUT(view->isPageRendered(0), 10000);
    const QImage shot = view->viewport()->grab().toImage();
    QVERIFY(qGray(shot.pixel(shot.width() / 2, shot.height() / 2)) < 30);
}

void TestDocumentViewer::ctrlWheelZoomsAroundThePointer_data()
{
    QTest::addColumn<int>("rotation");
    QTest::newRow("upright") << 0;
    QTest::newRow("turned a quarter") << 1;
}

void TestDocumentViewer::ctrlWheelZoomsAroundThePointer()
{
    QFETCH(int, rotation);
    QVERIFY(TestPdfs::writeDocument(file("ten.pdf"), 10));
    DocumentViewer &viewer = shownViewer();
    QVERIFY(openAndWait(viewer, file("ten.pdf")));
    auto *view = qobject_cast<PageView *>(viewer.backend().view());
    viewer.backend().setRotation(rotation);
    viewer.goToNextPage();
    viewer.goToNextPage();
    const qreal before = viewer.backend().zoomFactor();
    const QPoint pointer(view->viewport()->width() / 3, view->viewport()->height() / 2);
    const auto under = view->pageAt(pointer);
    QVERIFY(under && under->first == 2);
    const auto wheel = [&](int delta, Qt::KeyboardModifiers modifiers) {
        QWheelEvent event(pointer, view->viewport()->mapToGlobal(pointer), QPoint(), QPoint(0, delta), Qt::NoButton,
                          modifiers, Qt::NoScrollPhase, false);
        QApplication::sendEvent(view->viewport(), &event);
    };

    wheel(2 * 120, Qt::ControlModifier);
    const qreal after = viewer.backend().zoomFactor();
    QVERIFY(qAbs(after - before * ZoomLevels::WheelStep * ZoomLevels::WheelStep) < 0.001);
    QCOMPARE(viewer.backend().rotation(), rotation);
    // The point of the page that lay under the pointer lies there still.
    const auto now = view->pageAt(pointer);
    QVERIFY(now && now->first == under->first);
    QVERIFY2((now->second - under->second).manhattanLength() < 1.5,
             qPrintable(QStringLiteral("%1,%2 became %3,%4")
                            .arg(under->second.x())
                            .arg(under->second.y())
                            .arg(now->second.x())
                            .arg(now->second.y())));
    QCOMPARE(viewer.control()->toolBar()->zoomBox()->currentText(), ZoomLevels::percentText(after));

    // Without Ctrl the wheel scrolls and leaves the zoom.
    const int top = view->verticalScrollBar()->value();
    wheel(-120, Qt::NoModifier);
    QCOMPARE(viewer.backend().zoomFactor(), after);
    QVERIFY(view->verticalScrollBar()->value() > top);
}

void TestDocumentViewer::showsWhyADocumentCannotBeShown_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<bool>("present");
    QTest::addColumn<QString>("reason");

    // Files that both engines refuse, poppler too: the first one's reason is told.
    const QString damaged = QStringLiteral("Файл повреждён или не является документом PDF.");
    QTemporaryDir dir;
    const QString source = dir.filePath(QStringLiteral("good.pdf"));
    QVERIFY(TestPdfs::writeDocument(source, 6));
    const QByteArray good = TestPdfs::readBytes(source);
    QByteArray garbage("%PDF-1.4\n");
    for (int i = 0; i < 4000; ++i)
        garbage += char((i * 37 + 11) % 251);
    QTest::newRow("empty file") << QByteArray() << true << damaged;
    QTest::newRow("not a PDF") << QByteArray("Это не документ PDF.\n").repeated(20) << true << damaged;
    QTest::newRow("damaged") << garbage << true << damaged;
    QTest::newRow("password") << TestPdfs::encryptedDocument("secret") << true
                              << QStringLiteral("Документ защищён паролем.");
    QTest::newRow("truncated") << good.left(good.size() / 2) << true << damaged;
    QTest::newRow("no page") << TestPdfs::documentWithoutPages() << true
                             << QStringLiteral("В документе нет ни одной страницы.");
    QTest::newRow("missing") << QByteArray() << false << QStringLiteral("Файл не найден или не читается.");
}

void TestDocumentViewer::showsWhyADocumentCannotBeShown()
{
    QFETCH(QByteArray, content);
    QFETCH(bool, present);
    QFETCH(QString, reason);
    const QString bad = file(QStringLiteral("плохой документ.pdf"));
    if (present)
        QVERIFY(TestPdfs::writeBytes(bad, content));
    QVERIFY(TestPdfs::writeDocument(file("good.pdf"), 4));

    DocumentViewer &viewer = shownViewer();
    ViewerControl *control = viewer.control();
    // A good document first, so that the failure must also clear it away.
    QVERIFY(openAndWait(viewer, file("good.pdf")));
    viewer.goToNextPage();
    QVERIFY(openAndWait(viewer, bad));

    QVERIFY(control->isShowingFailure());
    QCOMPARE(control->failureText(),
             QStringLiteral("Не удалось открыть документ\nплохой документ.pdf\n") + reason);
    QCOMPARE(control->pageText(), QString());
    QVERIFY(!control->zoomInAction()->isEnabled());
    QVERIFY(!control->fitWidthAction()->isEnabled());
    // The page moves and printing have nothing to act on.
    viewer.goToFirstPage();
    viewer.goToNextPage();
    viewer.goToLastPage();
    viewer.goToPreviousPage();
    viewer.printWithDialog();
    QCOMPARE(viewer.backend().pageCount(), 0);

    // The next good document shows as usual, where it was left.
    QVERIFY(openAndWait(viewer, file("good.pdf")));
    QVERIFY(!control->isShowingFailure());
    QCOMPARE(control->pageText(), QStringLiteral("2 из 4"));
    viewer.goToLastPage();
    QCOMPARE(control->pageText(), QStringLiteral("4 из 4"));
}

void TestDocumentViewer::encryptedTestDocumentOpensWithItsPassword()
{
    // The protected test document is a real one: with its password it shows.
    QVERIFY(TestPdfs::writeBytes(file("locked.pdf"), TestPdfs::encryptedDocument("secret")));
    QPdfDocument document;
    QCOMPARE(document.load(file("locked.pdf")), QPdfDocument::Error::IncorrectPassword);
    document.setPassword(QStringLiteral("secret"));
    QCOMPARE(document.load(file("locked.pdf")), QPdfDocument::Error::None);
    QCOMPARE(document.pageCount(), 1);
    QVERIFY(TestPdfs::darkPixels(document.render(0, QSize(100, 100))) > 1000);
}

// A part of a document written as a file is those very pages, their text
// kept, in the order asked for; runs of pages go to the helper as ranges.
void TestDocumentViewer::printsAPartAsThoseVeryPages_data()
{
    QTest::addColumn<QList<int>>("pages");
    QTest::addColumn<QString>("asked");
    QTest::addColumn<bool>("looping");
    QTest::newRow("a run") << QList<int>{2, 3} << QStringLiteral("2-3") << false;
    QTest::newRow("one page") << QList<int>{4} << QStringLiteral("4") << false;
    QTest::newRow("last first, a page twice") << QList<int>{4, 3, 1, 2, 3} << QStringLiteral("4,3,1-3") << false;
    // Numbered as poppler shows them: the tree's first entry loops, and its
    // first page is the source's second.
    QTest::newRow("a page tree that loops") << QList<int>{3, 1} << QStringLiteral("3,1") << true;
}

void TestDocumentViewer::printsAPartAsThoseVeryPages()
{
    QFETCH(QList<int>, pages);
    QFETCH(QString, asked);
    QFETCH(bool, looping);
    QCOMPARE(DocumentPartCopy::pageList(pages), asked);
    QVERIFY(TestPdfs::writeDocument(file("source.pdf"), 4));
    if (looping)
        QVERIFY(TestPdfs::writeBytes(file("source.pdf"), TestPdfs::withLoopingPageTree(TestPdfs::readBytes(file("source.pdf")))));
    QVERIFY(TestPdfs::writeBytes(file("part.pdf"), "older"));
    DocumentPartCopy copy;
    QSignalSpy finished(&copy, &DocumentPartCopy::finished);
    copy.start(file("source.pdf"), file("part.pdf"), pages);
    QVERIFY(finished.wait(20000));
    QCOMPARE(finished.first().first().toBool(), true);
    QPdfDocument printed;
    QCOMPARE(printed.load(file("part.pdf")), QPdfDocument::Error::None);
    QCOMPARE(printed.pageCount(), pages.size());
    for (int page = 0; page < pages.size(); ++page)
        QCOMPARE(printed.getAllText(page).text().simplified(), QStringLiteral("Страница %1").arg(pages.at(page) + (looping ? 1 : 0)));
    QVERIFY(!QFileInfo::exists(file("part.pdf.part")));

    // A page the document lacks, or a file that is none: nothing written, the file there kept.
    for (const QString &source : {file("source.pdf"), file("part.pdf.none")}) {
        QVERIFY(TestPdfs::writeBytes(file("kept.pdf"), "kept"));
        QVERIFY(TestPdfs::writeBytes(file("part.pdf.none"), "not a PDF"));
        copy.start(source, file("kept.pdf"), {1, 9});
        QVERIFY(finished.wait(20000));
        QCOMPARE(finished.last().first().toBool(), false);
        QCOMPARE(TestPdfs::readBytes(file("kept.pdf")), QByteArray("kept"));
    }
}

void TestDocumentViewer::printsToAFileThroughThePrintDialog()
{
    QVERIFY(TestPdfs::writeDocument(file("source.pdf"), 4));
    DocumentViewer &viewer = shownViewer();
    QVERIFY(openAndWait(viewer, file("source.pdf")));
    QSignalSpy finished(&viewer.printer(), &DocumentPrinter::jobFinished);
    QString title;

    // The whole document printed to a file is the document's own file.
    answerPrintDialog(file("whole.pdf"), &QDialog::accept, &title);
    viewer.printWithDialog();
    QCOMPARE(title, QStringLiteral("Печать"));
    QCOMPARE(finished.size(), 1);
    QCOMPARE(TestPdfs::readBytes(file("whole.pdf")), TestPdfs::readBytes(file("source.pdf")));

    // A part of it goes as those pages, text and all, in the background.
    answerPrintDialog(file("part.pdf"), &QDialog::accept, &title, 2, 3);
    viewer.printWithDialog();
    QVERIFY(finished.size() == 2 || finished.wait(20000));
    QCOMPARE(finished.last().first().toBool(), true);
    QPdfDocument printed;
    QCOMPARE(printed.load(file("part.pdf")), QPdfDocument::Error::None);
    QCOMPARE(printed.pageCount(), 2);
    QCOMPARE(printed.getAllText(0).text().simplified(), QStringLiteral("Страница 2"));
    QVERIFY(TestPdfs::darkPixels(printed.render(0, QSize(148, 210))) > 148 * 210 / 40);
    // Far smaller than pictures of the pages would be: the pages' own drawing.
    QVERIFY(QFileInfo(file("part.pdf")).size() < TestPdfs::readBytes(file("source.pdf")).size());
}

void TestDocumentViewer::cancellingThePrintDialogPrintsNothing()
{
    QVERIFY(TestPdfs::writeDocument(file("source.pdf"), 2));
    DocumentViewer &viewer = shownViewer();
    QVERIFY(openAndWait(viewer, file("source.pdf")));
    const QString output = file("cancelled.pdf");
    QString title;
    answerPrintDialog(output, &QDialog::reject, &title);
    viewer.printWithDialog();
    QCOMPARE(title, QStringLiteral("Печать"));
    QVERIFY(!QFileInfo::exists(output));
}

FOLIO_TEST_MAIN(TestDocumentViewer)
#include "tst_documentviewer.moc"
