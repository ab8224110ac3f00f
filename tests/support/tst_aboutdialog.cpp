/*
 * Checks the about box from outside: its texts, its fixed look, its links and what makes it close.
 * Before a test body runs, init() builds separate settings, a catalogue connection, a zeroed
 * reconnect counter and a recorder that takes the place of the link opener; cleanup() takes them
 * down again. Tests that need a working catalogue go through makeBox(), which opens the file
 * before it builds the dialog, and then find the child widgets by object name. The two reconnect
 * tests build the dialog themselves on a closed connection, because the failure has to happen
 * inside its constructor.
 */
#include "OpenedLinks.h"
#include "TestEnvironment.h"

#include "base/SettingsStore.h"
#include "catalogue/CatalogueConnection.h"
#include "support/AboutDialog.h"
#include "widgets/ReadableColours.h"
#include "support/LinkLabel.h"

#include <QApplication>
#include <QScopeGuard>
#include <QEnterEvent>
#include <QLabel>
#include <QTest>
#include "TestMain.h"

#include <memory>

namespace {

// The part of the description that stays the same whatever the catalogue holds; expected texts add
// either a year range or a bare full stop to it.
const QString Start = QStringLiteral(
    "Сборник инструктивно-методических документов (методических указаний, рекомендаций), "
    "изданных научно-исследовательскими учреждениями Тарвении");

QString demoCatalogue()
{
    // The source directory is a string literal from the build, joined to the path at compile time,
    // so the file is found whatever directory the test runs in.
    return QStringLiteral(FOLIOSCOPE_SOURCE_DIR "/demo/books.mdb");
}

// The name must be the object name of a QLabel somewhere below the box. findChild() gives null
// otherwise, and the tests use the result directly, so renaming a label in the dialog means
// changing it here too.
QLabel *label(const QWidget &box, const char *name)
{
    return box.findChild<QLabel *>(QLatin1String(name));
}

// Imitates the pointer moving onto or off a widget without a real pointer. sendEvent() delivers
// before it returns, so the caller can check colours and fonts on the next line, and the events
// can live on the stack.
void hover(QWidget *widget, bool entering)
{
    if (entering) {
        QEnterEvent enter(QPointF(2, 2), QPointF(2, 2), widget->mapToGlobal(QPointF(2, 2)));
        QApplication::sendEvent(widget, &enter);
    } else {
        QEvent leave(QEvent::Leave);
        QApplication::sendEvent(widget, &leave);
    }
}

} // namespace

// Qt Test calls init() and cleanup() around every test function, and around every data row of one,
// so neither recorded links nor the reconnect count carry over from row to row.
class tst_aboutdialog : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void descriptionText_data();
    void descriptionText();
    void descriptionFromCatalogue_data();
    void descriptionFromCatalogue();
    void yearStatementRetriedOnceAfterReconnect();
    void secondFailureIsNotCaught();
    void look();
    void frameIsDrawnInside();
    void readsInADarkPalette();
    void linkHover();
    void linksOpenAndBoxStays();
    void linkAddressesAreSettings();
    void clickElsewhereCloses_data();
    void clickElsewhereCloses();
    void refreshChangesNothing();

private:
    std::unique_ptr<AboutDialog> makeBox(const QString &catalogueFile = fixturePath(QStringLiteral("books-edge.mdb")));

    std::unique_ptr<ScopedSettings> m_settings;
    std::unique_ptr<CatalogueConnection> m_catalogue;
    // How often the dialog has asked for a reconnect; the callbacks the tests pass to it do the
    // counting.
    int m_reconnects = 0;
    std::unique_ptr<OpenedLinks> m_opened;
};

void tst_aboutdialog::init()
{
    m_settings = std::make_unique<ScopedSettings>();
    m_catalogue = std::make_unique<CatalogueConnection>();
    m_reconnects = 0;
    // The recorder's constructor installs the process-wide opener and its destructor removes it.
    // The pointer must be empty here: assigning over a live recorder would build the new one first
    // and then let the old one's destructor remove the new opener.
    m_opened = std::make_unique<OpenedLinks>();
}

void tst_aboutdialog::cleanup()
{
    // Boxes are locals of the test bodies, so they are gone before the connection they were built
    // on is released here.
    m_opened.reset();
    m_catalogue.reset();
    m_settings.reset();
}

// Opens the catalogue first, so that the constructor's year query works at the first attempt. The
// callback counts calls but reconnects nothing, which lets a test prove that no reconnect was
// asked for.
std::unique_ptr<AboutDialog> tst_aboutdialog::makeBox(const QString &catalogueFile)
{
    m_catalogue->setDatabaseFile(catalogueFile);
    m_catalogue->open();
    return std::make_unique<AboutDialog>(nullptr, *m_catalogue, [this] { ++m_reconnects; });
}

void tst_aboutdialog::descriptionText_data()
{
    QTest::addColumn<std::optional<std::pair<qint64, qint64>>>("years");
    QTest::addColumn<QString>("text");
    QTest::newRow("1995 to 2004") << std::optional(std::pair<qint64, qint64>(1995, 2004)) << Start + " в 1995–2004 гг.";
    // Equal years are still written as a range, 2003–2003, and not shortened to one year.
    QTest::newRow("one year, twice") << std::optional(std::pair<qint64, qint64>(2003, 2003)) << Start + " в 2003–2003 гг.";
    QTest::newRow("no years") << std::optional<std::pair<qint64, qint64>>() << Start + ".";
}

void tst_aboutdialog::descriptionText()
{
    using Years = std::optional<std::pair<qint64, qint64>>;
    // The alias above is needed because QFETCH is a macro: the commas inside the template type
    // would be taken as separators between its arguments.
    QFETCH(Years, years);
    QFETCH(QString, text);
    QCOMPARE(AboutDialog::description(years), text);
    if (years)
        QVERIFY(text.contains(QChar(0x2013))); // the en dash
}

// The years come from the catalogue's contents here, whereas descriptionText() hands them in
// directly. The catalogue without documents must give the text without years, not an error.
void tst_aboutdialog::descriptionFromCatalogue_data()
{
    QTest::addColumn<QString>("catalogue");
    QTest::addColumn<QString>("text");
    QTest::newRow("edge catalogue, earliest year first") << fixturePath(QStringLiteral("books-edge.mdb")) << Start + " в 1995–2005 гг.";
    QTest::newRow("names in another letter case") << fixturePath(QStringLiteral("books-case.mdb")) << Start + " в 1995–2005 гг.";
    QTest::newRow("demo catalogue") << demoCatalogue() << Start + " в 1995–2008 гг.";
    QTest::newRow("no documents") << fixturePath(QStringLiteral("books-empty.mdb")) << Start + ".";
}

void tst_aboutdialog::descriptionFromCatalogue()
{
    QFETCH(QString, catalogue);
    QFETCH(QString, text);
    const auto box = makeBox(catalogue);
    QCOMPARE(label(*box, "descriptionLabel")->text(), text);
    // An open catalogue must answer at once; a count above zero would mean that the first query
    // failed and was hidden by the retry.
    QCOMPARE(m_reconnects, 0);
}

// The connection has its file name but is left closed, so makeBox() cannot be used. The callback
// opens it, and the finished description shows that the query ran again after the callback
// returned.
void tst_aboutdialog::yearStatementRetriedOnceAfterReconnect()
{
    m_catalogue->setDatabaseFile(fixturePath(QStringLiteral("books-edge.mdb")));
    // Not open: the first run fails, the reconnect opens it, the second runs.
    AboutDialog box(nullptr, *m_catalogue, [this] {
        ++m_reconnects;
        m_catalogue->open();
    });
    QCOMPARE(m_reconnects, 1);
    QCOMPARE(label(box, "descriptionLabel")->text(), Start + " в 1995–2005 гг.");
}

void tst_aboutdialog::secondFailureIsNotCaught()
{
    // Never opened, and the reconnect does not open it either.
    m_catalogue->setDatabaseFile(fixturePath(QStringLiteral("books-edge.mdb")));
    // The callback leaves the connection closed, so the second attempt fails too and its error has
    // to leave the constructor. A count of 1 shows that the dialog does not go on reconnecting.
    QVERIFY_THROWS_EXCEPTION(CatalogueError, AboutDialog(nullptr, *m_catalogue, [this] { ++m_reconnects; }));
    QCOMPARE(m_reconnects, 1);
}

void tst_aboutdialog::look()
{
    const auto box = makeBox();
    QCOMPARE(box->windowTitle(), QStringLiteral("О программе"));
    QCOMPARE(box->size(), QSize(384, 268));
    QVERIFY(box->windowFlags() & Qt::FramelessWindowHint);
    QCOMPARE(label(*box, "titleLabel")->text(), QStringLiteral("Фолиоскоп"));
    QCOMPARE(label(*box, "versionLabel")->text(), QStringLiteral("Версия 1.1.0.6"));

    const QFont title = label(*box, "titleLabel")->font();
    // family() returns the family that was asked for, not the one the system substitutes, so this
    // holds on machines without Arial.
    QCOMPARE(title.family(), QStringLiteral("Arial"));
    QCOMPARE(title.pixelSize(), 17);
    QVERIFY(title.bold());
    QCOMPARE(label(*box, "titleLabel")->palette().color(QPalette::WindowText), QColor(0, 0, 0x80));
    QCOMPARE(label(*box, "versionLabel")->font().pixelSize(), 13);
    QVERIFY(label(*box, "versionLabel")->font().bold());
    QVERIFY(!label(*box, "pictureLabel")->pixmap().isNull());
    // The wording of these lines is left free; they just must not be empty.
    for (const char *line : {"copyrightLabel", "makerLabel", "addressLabel"})
        QVERIFY(!label(*box, line)->text().isEmpty());
    for (const char *link : {"siteLink", "mailLink"})
        QCOMPARE(label(*box, link)->cursor().shape(), Qt::PointingHandCursor);
}

// Samples corners and edge middles of the three outermost pixel rings: white, then black, then
// white again. For a grabbed image 384 pixels wide, right is 383, so the black line is expected at
// x = 382 and the inner white at 381.
void tst_aboutdialog::frameIsDrawnInside()
{
    const auto box = makeBox();
    QWidget *panel = box->findChild<QWidget *>(QStringLiteral("framePanel"));
    QVERIFY(panel);
    QCOMPARE(panel->geometry(), QRect(0, 0, 384, 268));
    const QImage image = panel->grab().toImage();
    const int right = image.width() - 1;
    const int bottom = image.height() - 1;
    const QColor white(Qt::white);
    const QColor black(Qt::black);
    for (const QPoint &outer : {QPoint(0, 0), QPoint(right, bottom), QPoint(right / 2, 0), QPoint(0, bottom / 2)})
        QCOMPARE(image.pixelColor(outer), white);
    for (const QPoint &frame : {QPoint(1, 1), QPoint(right - 1, bottom - 1), QPoint(right / 2, 1), QPoint(right - 1, bottom / 2)})
        QCOMPARE(image.pixelColor(frame), black);
    QCOMPARE(image.pixelColor(2, 2), white);
    QCOMPARE(image.pixelColor(right - 2, bottom - 2), white);
}

// With a dark palette the panel is the palette's dark base and every text on
// it reads (the panel was forced white under the palette's light text).
void tst_aboutdialog::readsInADarkPalette()
{
    const QPalette before = QApplication::palette();
    // The palette belongs to the whole application. A failed check returns from the function
    // early, so the guard, not a last line, puts the old palette back for the tests that follow.
    const auto restore = qScopeGuard([&before] { QApplication::setPalette(before); });
    QPalette dark = before;
    dark.setColor(QPalette::Window, QColor(0x35, 0x35, 0x35));
    dark.setColor(QPalette::WindowText, Qt::white);
    dark.setColor(QPalette::Base, QColor(0x2a, 0x2a, 0x2a));
    dark.setColor(QPalette::Text, Qt::white);
    // Must come before makeBox(), so that the dialog is built under the dark palette.
    QApplication::setPalette(dark);
    const auto box = makeBox();
    QWidget *panel = box->findChild<QWidget *>(QStringLiteral("framePanel"));
    const QColor sheet = panel->palette().color(QPalette::Window);
    QCOMPARE(sheet, QColor(0x2a, 0x2a, 0x2a));
    for (const char *name : {"titleLabel", "descriptionLabel", "copyrightLabel", "makerLabel", "addressLabel", "versionLabel"}) {
        const QColor ink = label(*box, name)->palette().color(QPalette::WindowText);
        // The label's name is passed as the message, since the loop would otherwise not tell which
        // text failed.
        QVERIFY2(ReadableColours::contrast(ink, sheet) >= ReadableColours::TextContrast, name);
    }
    // The frame is drawn in the text's colour.
    QCOMPARE(panel->grab().toImage().pixelColor(1, 1), QColor(Qt::white));
}

void tst_aboutdialog::linkHover()
{
    const auto box = makeBox();
    const QColor windowText = QApplication::palette().color(QPalette::WindowText);
    for (const char *name : {"siteLink", "mailLink"}) {
        QLabel *link = label(*box, name);
        QFont italic = link->font();
        // Italic serves as a marker: if hovering replaced the font instead of changing its
        // underline, the italic would be lost and the checks below would notice.
        italic.setItalic(true);
        link->setFont(italic);
        QCOMPARE(link->palette().color(QPalette::WindowText), windowText);

        hover(link, true);
        QCOMPARE(link->palette().color(QPalette::WindowText), QColor(Qt::blue));
        QVERIFY(link->font().underline());
        QVERIFY(link->font().italic());

        hover(link, false);
        QCOMPARE(link->palette().color(QPalette::WindowText), windowText);
        QVERIFY(!link->font().underline());
        QVERIFY(link->font().italic());
    }
}

void tst_aboutdialog::linksOpenAndBoxStays()
{
    const auto box = makeBox();
    box->show();
    QVERIFY(QTest::qWaitForWindowExposed(box.get()));
    QCOMPARE(label(*box, "siteLink")->text(), QStringLiteral("www.vantor.example"));
    QCOMPARE(label(*box, "mailLink")->text(), QStringLiteral("info@vantor.example"));
    QTest::mouseClick(label(*box, "siteLink"), Qt::LeftButton);
    QTest::mouseClick(label(*box, "mailLink"), Qt::LeftButton);
    QCOMPARE(m_opened->urls, (QList<QUrl>{QUrl(QStringLiteral("http://www.vantor.example")), QUrl(QStringLiteral("mailto:info@vantor.example"))}));
    QVERIFY(box->isVisible());

    // The links are reached and pressed with the keyboard as well.
    label(*box, "mailLink")->setFocus();
    QTest::keyClick(label(*box, "mailLink"), Qt::Key_Return);
    // Two addresses were recorded by the mouse clicks, so the key press makes the third.
    QCOMPARE(m_opened->urls.size(), 3);
    QCOMPARE(m_opened->urls.last(), QUrl(QStringLiteral("mailto:info@vantor.example")));
    QVERIFY(box->isVisible());
}

void tst_aboutdialog::linkAddressesAreSettings()
{
    {
        // The writer has its own scope, so it has committed and is gone before the dialog is built
        // from the stored addresses.
        SettingsStore::Writer writer(SettingsStore::Scope::Machine);
        writer.write(Settings::SiteAddress, QStringLiteral("file:///etc/passwd"));
        writer.write(Settings::MailAddress, QStringLiteral("help@clinic.example?body=x"));
        QCOMPARE(writer.commit(), SettingsStore::WriteResult::Stored);
    }
    const auto box = makeBox();
    QCOMPARE(label(*box, "siteLink")->text(), QStringLiteral("file:///etc/passwd"));
    QCOMPARE(label(*box, "mailLink")->text(), QStringLiteral("help@clinic.example?body=x"));
    box->show();
    QVERIFY(QTest::qWaitForWindowExposed(box.get()));
    QTest::mouseClick(label(*box, "siteLink"), Qt::LeftButton);
    QVERIFY(m_opened->urls.isEmpty()); // only web addresses are opened
    QTest::mouseClick(label(*box, "mailLink"), Qt::LeftButton);
    QCOMPARE(m_opened->urls.size(), 1);
    QCOMPARE(m_opened->urls.first().scheme(), QStringLiteral("mailto"));
    QCOMPARE(m_opened->urls.first().query(), QString()); // the address cannot add a body
    // The question mark is encoded as %3F and so stays part of the recipient instead of starting a
    // query.
    QCOMPARE(m_opened->urls.first().toString(), QStringLiteral("mailto:help@clinic.example%3Fbody=x"));
}

void tst_aboutdialog::clickElsewhereCloses_data()
{
    QTest::addColumn<QString>("widget");
    // One row for each widget that is not a link, so a failure names the widget that did not pass
    // the click on.
    for (const char *name : {"framePanel", "pictureLabel", "titleLabel", "descriptionLabel", "copyrightLabel", "makerLabel", "addressLabel", "versionLabel"})
        QTest::newRow(name) << QString::fromLatin1(name);
}

void tst_aboutdialog::clickElsewhereCloses()
{
    QFETCH(QString, widget);
    const auto box = makeBox();
    box->show();
    QVERIFY(QTest::qWaitForWindowExposed(box.get()));
    QWidget *target = box->findChild<QWidget *>(widget);
    QVERIFY(target);
    // framePanel is clicked where no other control lies.
    QTest::mouseClick(target, Qt::LeftButton, {}, widget == QLatin1String("framePanel") ? QPoint(300, 260) : QPoint(3, 3));
    QVERIFY(!box->isVisible());
    // A click closes the box as accepted, not as rejected, and must not open a link on the way.
    QCOMPARE(box->result(), int(QDialog::Accepted));
    QVERIFY(m_opened->urls.isEmpty());
}

// The description is fixed when the box is built. Switching the connection to a catalogue without
// documents would give the text without years if it were read again; processEvents() gives a
// queued update the chance to show itself.
void tst_aboutdialog::refreshChangesNothing()
{
    const auto box = makeBox();
    const QString before = label(*box, "descriptionLabel")->text();
    m_catalogue->close();
    m_catalogue->setDatabaseFile(fixturePath(QStringLiteral("books-empty.mdb")));
    QVERIFY_THROWS_NO_EXCEPTION(m_catalogue->open());
    QCoreApplication::processEvents();
    QCOMPARE(label(*box, "descriptionLabel")->text(), before);
}

// The class with Q_OBJECT is declared in this source file, so its generated meta-object code has
// to be included below for the program to link.
FOLIO_TEST_MAIN(tst_aboutdialog)
#include "tst_aboutdialog.moc"
