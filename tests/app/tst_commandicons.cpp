/*
 * Checks that the icons CommandIcons hands out paint at 16 and 24 pixels, differ from one another
 * and belong to actions the main window has. One function gathers the icons of the listed commands
 * and of the search types, and both the rendering test and the comparison take their icons from
 * it. The remaining tests come from the other side: names that are not commands with icons give a
 * null icon, and numbers outside the selector give no search type.
 */
#include "app/CommandIcons.h"
#include "app/MainWindow.h"
#include "ui_MainWindow.h"

#include <QAction>
#include <QImage>
#include <QMainWindow>
#include <QTest>
#include "TestMain.h"

namespace {

const QStringList CommandNames = {
    "actionShowDocument",
    "actionNewWindow",
    "actionPrint",
    "actionFirstPage",
    "actionPreviousPage",
    "actionNextPage",
    "actionLastPage",
    "actionAbout",
    "actionCheckUpdate",
    "actionFileLocation",
    "actionExit",
};

struct NamedIcon
{
    QString name;
    QIcon icon;
};

// An icon that could not be found is still added, as a null one, so that iconRenders() fails under
// its name instead of the icon dropping out unseen.
QList<NamedIcon> allIcons()
{
    QList<NamedIcon> icons;
    for (const QString &name : CommandNames)
        icons.append({name, CommandIcons::command(name)});
    for (const SearchTypeInfo &info : SearchTypes)
        icons.append({QStringLiteral("searchType %1").arg(QLatin1String(info.iconName)), CommandIcons::searchType(info.type)});
    return icons;
}

// The part of the image that is not fully transparent.
QRect paintedBounds(const QImage &image)
{
    // A null rectangle united with another gives the other, so the first painted pixel sets the
    // bounds. Pixels at (2, 3) and (9, 5) give 8 by 3; an empty image gives width and height 0.
    QRect bounds;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qAlpha(image.pixel(x, y)) > 0)
                bounds |= QRect(x, y, 1, 1);
    return bounds;
}

} // namespace

class TestCommandIcons : public QObject
{
    Q_OBJECT

private slots:
    void iconRenders_data();
    void iconRenders();
    void iconsDiffer();
    void commandsAreMainWindowActions();
    void unknownCommandHasNoIcon_data();
    void unknownCommandHasNoIcon();
    void searchTypeOutsideSelectorHasNoIcon_data();
    void searchTypeOutsideSelectorHasNoIcon();
};

void TestCommandIcons::iconRenders_data()
{
    QTest::addColumn<QIcon>("icon");
    QTest::addColumn<int>("size");
    for (const NamedIcon &entry : allIcons())
        for (int size : {16, 24})
            QTest::newRow(qPrintable(QStringLiteral("%1 at %2").arg(entry.name).arg(size))) << entry.icon << size;
}

// Without the SVG icon engine a resource icon is not null yet paints nothing;
// an icon drawn on another grid than 16 px would fill only part of its square.
void TestCommandIcons::iconRenders()
{
    QFETCH(QIcon, icon);
    QFETCH(int, size);
    QVERIFY(!icon.isNull());
    const QImage image = icon.pixmap(size).toImage();
    // QIcon may return a pixmap smaller than asked for, so the size is settled before the painted
    // share is measured.
    QCOMPARE(image.size(), QSize(size, size));
    const QRect painted = paintedBounds(image);
    // Only the longer side counts, so a flat or narrow drawing passes. The limit is 16 * 5 / 8 =
    // 10 pixels, or 15 at 24; multiplying first keeps the integer division from giving 0.
    QVERIFY2(qMax(painted.width(), painted.height()) >= size * 5 / 8,
             qPrintable(QStringLiteral("painted only %1x%2 of %3 px").arg(painted.width()).arg(painted.height()).arg(size)));
}

// Two commands drawn from the same file would look alike.
void TestCommandIcons::iconsDiffer()
{
    const QList<NamedIcon> icons = allIcons();
    QList<QImage> images;
    // One format for all, since images of different formats can compare as unequal though they
    // look the same.
    for (const NamedIcon &entry : icons)
        images.append(entry.icon.pixmap(16).toImage().convertToFormat(QImage::Format_ARGB32));
    // Starting at i + 1 takes each pair once and keeps an image from being compared with itself.
    for (qsizetype i = 0; i < images.size(); ++i)
        for (qsizetype j = i + 1; j < images.size(); ++j)
            QVERIFY2(images[i] != images[j], qPrintable(icons[i].name + " looks like " + icons[j].name));
}

// The names are the main window's action object names, letter for letter.
void TestCommandIcons::commandsAreMainWindowActions()
{
    // The form is set up on a plain window, so the action names are checked without a catalogue or
    // the program's own window class.
    QMainWindow window;
    Ui::MainWindow ui;
    ui.setupUi(&window);
    for (const QString &name : CommandNames)
        QVERIFY2(window.findChild<QAction *>(name), qPrintable(name));
}

void TestCommandIcons::unknownCommandHasNoIcon_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("empty") << QString();
    QTest::newRow("no such command") << "actionNothing";
    QTest::newRow("letter case differs") << "bbprint";
    QTest::newRow("command without an icon") << "actionShowAnnotations";
}

void TestCommandIcons::unknownCommandHasNoIcon()
{
    QFETCH(QString, name);
    QVERIFY(CommandIcons::command(name).isNull());
}

void TestCommandIcons::searchTypeOutsideSelectorHasNoIcon_data()
{
    QTest::addColumn<int>("index");
    QTest::newRow("-1") << -1;
    QTest::newRow("one past the last") << int(MainWindow::SearchTypeCount);
    QTest::newRow("far past") << 1000;
}

void TestCommandIcons::searchTypeOutsideSelectorHasNoIcon()
{
    QFETCH(int, index);
    // No number outside the selector names a type, so none has an icon.
    QVERIFY(!searchTypeOfNumber(index));
}

FOLIO_TEST_MAIN(TestCommandIcons)
#include "tst_commandicons.moc"
