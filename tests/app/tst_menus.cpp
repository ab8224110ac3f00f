// Every command at hand from the keyboard: the viewer's commands in the
// window's menus with their shortcuts, an accelerator on every menu item,
// checkable items told as such, shortcuts in the toolbar's tips, and the
// keys that open the menus and quit.

#include "TestMain.h"
#include "app/MainWindow.h"
#include "app/MenuAccelerators.h"
#include "ui_MainWindow.h"
#include "viewer/DocumentViewer.h"
#include "viewer/ViewerControl.h"

#include "MainWindowFixture.h"

#include <QAccessible>
#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QToolBar>
#include <QtTest>

namespace {

// Depth first: an action that opens a submenu comes right before that submenu's own items, so a
// command is found however deep it sits. Separators are left out, as they are no commands.
QList<QAction *> menuItems(QMenu *menu)
{
    QList<QAction *> items;
    for (QAction *action : menu->actions()) {
        if (action->isSeparator())
            continue;
        items.append(action);
        if (action->menu())
            items += menuItems(action->menu());
    }
    return items;
}

// Takes just the bar's entries that open a menu; a plain command placed directly on the bar would
// not appear in the result.
QList<QMenu *> barMenus(QMenuBar *bar)
{
    QList<QMenu *> menus;
    for (QAction *action : bar->actions())
        if (action->menu())
            menus.append(action->menu());
    return menus;
}

} // namespace

// Qt Test runs the private slots as tests, and a slot ending in _data fills the table whose rows
// call its namesake once each. The tests that need a window build their own MainWindowFixture, so
// no window state passes from one to the next.
class TestMenus : public QObject
{
    Q_OBJECT

private slots:
    void acceleratorsAreFreeLettersOfTheText_data()
    {
        QTest::addColumn<QStringList>("texts");
        QTest::addColumn<QStringList>("expected");
        // Earlier items choose first: «Увеличить» takes У, so «Уменьшить», having no second word,
        // falls back to its next letter м, while П is still free for the third.
        QTest::newRow("first letters of words") << QStringList{"Увеличить", "Уменьшить", "По ширине"}
                                                << QStringList{"&Увеличить", "У&меньшить", "&По ширине"};
        // The given и is reserved before the others choose. «Печать копии» finds П taken and goes
        // to the start of its next word, к, though е inside the first word is free; «Изменить»
        // finds И taken and moves on to з.
        QTest::newRow("an accelerator given stays, and its letter is taken")
            << QStringList{"Печать", "В &избранное", "Печать копии", "Изменить"}
            << QStringList{"&Печать", "В &избранное", "Печать &копии", "И&зменить"};
        QTest::newRow("letter case does not tell letters apart") << QStringList{"Найти", "найти далее"}
                                                                 << QStringList{"&Найти", "найти &далее"};
        // A doubled ampersand is shown as one and marks no letter. Read as a given accelerator it
        // would leave «A && B» as it is; the expected text has a mark of its own before A.
        QTest::newRow("a literal ampersand is no accelerator") << QStringList{"A && B", "Ось"}
                                                               << QStringList{"&A && B", "&Ось"};
        // А and Б go to the first two items, which uses up both letters of «аб», so it must come
        // back without a mark and not with a repeated one.
        QTest::newRow("no free letter leaves the text") << QStringList{"Аб", "Ба", "аб"}
                                                        << QStringList{"&Аб", "&Ба", "аб"};
        // М is taken by the first item, and the digit 1 opens the next word, so it is preferred to
        // а, the second letter of «Масштаб».
        QTest::newRow("a number is a word") << QStringList{"Масштаб", "Масштаб 100 %"}
                                            << QStringList{"&Масштаб", "Масштаб &100 %"};
    }

    void acceleratorsAreFreeLettersOfTheText()
    {
        QFETCH(QStringList, texts);
        QFETCH(QStringList, expected);
        QMenu menu;
        for (const QString &text : texts)
            menu.addAction(text);
        // The separator is an action as well, without a text of its own; assign() has to cope with
        // it, and the loop below skips it so that the result lines up with the expected list.
        menu.addSeparator();
        MenuAccelerators::assign(&menu);
        QStringList given;
        for (QAction *action : menu.actions())
            if (!action->isSeparator())
                given.append(action->text());
        QCOMPARE(given, expected);
    }

    // Each of the viewer's commands is in a menu of the window, showing its
    // shortcut there; in each menu every item has an accelerator of its own.
    void everyViewerCommandIsInAMenu()
    {
        MainWindowFixture fixture;
        MainWindow &window = fixture.window();
        const QList<QMenu *> menus = barMenus(window.ui()->mainMenuBar);
        QList<QAction *> inMenus;
        for (QMenu *menu : menus)
            inMenus += menuItems(menu);
        const ViewerControl *control = window.viewer()->control();
        // The page moves and printing are the window's own commands, with the same keys.
        const QList<QAction *> ownedByTheWindow{control->firstPageAction(), control->previousPageAction(),
                                                control->nextPageAction(), control->lastPageAction(),
                                                control->printAction()};
        for (QAction *command : control->actions()) {
            if (ownedByTheWindow.contains(command))
                continue;
            // The comparison is by pointer: the menu has to hold the viewer's own QAction. A
            // second action with the same text would not pass, and would not share the enabled
            // state and shortcut either.
            QVERIFY2(inMenus.contains(command), qPrintable(command->text()));
        }
        // The loop above accepts a command in whichever menu it finds it; these four fix the menu
        // where a user looks for it.
        QVERIFY(menuItems(window.ui()->menuView).contains(control->zoomInAction()));
        QVERIFY(menuItems(window.ui()->menuView).contains(control->sidePaneAction()));
        QVERIFY(menuItems(window.ui()->menuDocument).contains(control->findAction()));
        QVERIFY(menuItems(window.ui()->menuDocument).contains(control->rotateLeftAction()));

        // A menu shows the action's shortcut beside its text: the shortcut is the action's own.
        QCOMPARE(control->zoomInAction()->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Plus));

        for (QMenu *menu : menus) {
            QSet<QChar> letters;
            // Here the menu's direct items are taken, not menuItems(): a submenu handles its
            // letters by itself once open, so they may repeat those of its parent. For the same
            // reason the set of letters starts empty for each menu.
            for (QAction *item : menu->actions()) {
                if (item->isSeparator())
                    continue;
                // A null character stands for a text without an accelerator. It is refused first,
                // as otherwise the first such item would enter the set as if it had a letter.
                const QChar letter = MenuAccelerators::of(item->text());
                QVERIFY2(!letter.isNull(), qPrintable(item->text()));
                QVERIFY2(!letters.contains(letter), qPrintable(menu->title() + QLatin1String(": ") + item->text()));
                letters.insert(letter);
            }
        }
    }

    // A reader is told which items are on and off.
    void checkableItemsAreToldAsSuch()
    {
        MainWindowFixture fixture;
        Ui::MainWindow &ui = *fixture.window().ui();
        QAction *sidePane = fixture.window().viewer()->control()->sidePaneAction();
        // The pairs mix the window's own actions with one that belongs to the viewer, since the
        // latter reaches its menu by another way and must be told alike.
        for (auto [menu, item] : {std::pair(ui.menuSettings, ui.actionIgnoreYo), std::pair(ui.menuSettings, ui.actionAutoShow),
                                  std::pair(ui.menuView, sidePane), std::pair(ui.menuFile, ui.actionFavourite)}) {
            // Asks what a screen reader would ask: the accessible interface of the menu, whose
            // child for an item is recognised by the action behind it. The search ends at the
            // first match.
            QAccessibleInterface *told = QAccessible::queryAccessibleInterface(menu);
            QAccessibleInterface *entry = nullptr;
            for (int index = 0; index < told->childCount() && !entry; ++index)
                if (told->child(index)->object() == item)
                    entry = told->child(index);
            // Has to come before the state is read: entry stays null when no child matches, and
            // QVERIFY2 leaves the test there.
            QVERIFY2(entry, qPrintable(item->text()));
            QVERIFY2(entry->state().checkable, qPrintable(item->text()));
            // The state's fields are bits of an integer, so the cast gives QCOMPARE two values of
            // type bool.
            QCOMPARE(bool(entry->state().checked), item->isChecked());
        }
        // The opposite case: a plain command must not be announced as something to switch on or
        // off.
        QVERIFY(!ui.actionShowDocument->isCheckable());
    }

    void toolbarTipsNameTheKeys()
    {
        MainWindowFixture fixture;
        Ui::MainWindow &ui = *fixture.window().ui();
        QCOMPARE(ui.actionPrint->toolTip(), QStringLiteral("Печатать документ (Ctrl+P)"));
        QCOMPARE(ui.actionShowDocument->toolTip(), QStringLiteral("Показать документ (Ctrl+O)"));
        // A command without a key has a tip without brackets.
        QCOMPARE(ui.actionFirstPage->toolTip(), QStringLiteral("Первая страница"));
    }

    // The keys of the window, one path each.
    void keyboardPaths_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
        QTest::addColumn<QString>("text");
        // The object name of the menu the key should open; empty means that the key should close
        // the window instead.
        QTest::addColumn<QString>("opens");
        QTest::newRow("F10 opens the first menu") << int(Qt::Key_F10) << Qt::KeyboardModifiers() << QString()
                                                  << QStringLiteral("menuFile");
        // For a letter outside Latin-1 Qt uses the Unicode code of the capital as the key, here
        // 0x0412 for В, while the text of the event carries the small letter typed.
        QTest::newRow("Alt+В opens «Вид»") << 0x0412 << Qt::KeyboardModifiers(Qt::AltModifier) << QStringLiteral("в")
                                           << QStringLiteral("menuView");
        QTest::newRow("Ctrl+Q quits") << int(Qt::Key_Q) << Qt::KeyboardModifiers(Qt::ControlModifier) << QString()
                                      << QString();
        QTest::newRow("Ctrl+F4 quits") << int(Qt::Key_F4) << Qt::KeyboardModifiers(Qt::ControlModifier) << QString()
                                       << QString();
    }

    void keyboardPaths()
    {
        QFETCH(int, key);
        QFETCH(Qt::KeyboardModifiers, modifiers);
        QFETCH(QString, text);
        QFETCH(QString, opens);
        MainWindowFixture fixture;
        MainWindow &window = fixture.window();
        QApplication::setActiveWindow(&window);
        QVERIFY(QTest::qWaitForWindowActive(&window));
        // The keys go to the list, as a user's would; a closed pop-up of a
        // row before may have left the offscreen platform without a focus.
        QWidget *list = window.ui()->bookListView;
        list->setFocus();
        QTRY_VERIFY(list->hasFocus());
        // sendKeyEvent takes the text apart from the key, which the Cyrillic row needs;
        // QTest::keyClick would derive the text from the key code.
        QTest::sendKeyEvent(QTest::Click, list, Qt::Key(key), text, modifiers);
        // Quitting is seen as the window going invisible, and the row ends here: there is no menu
        // name to look for below.
        if (opens.isEmpty()) {
            QTRY_VERIFY(!window.isVisible());
            return;
        }
        auto *menu = window.findChild<QMenu *>(opens);
        QTRY_VERIFY(menu->isVisible());
        // Opening a menu must not be mistaken for quitting, so the window has to be still there.
        QVERIFY(window.isVisible());
        // An open pop-up takes the application's key events, so it is not left for the next row.
        menu->close();
    }
};

FOLIO_TEST_MAIN(TestMenus)
#include "tst_menus.moc"
