// The signals of a session's end close the window as «Выход» does, with the
// settings stored, whatever dialog is open; and what the user changes is
// stored when it changes, so that even a program killed outright keeps it.
// The signals are real ones, raised in this process.

#include "MainWindowFixture.h"
#include "TestEnvironment.h"

#include "app/CollapsibleSplitter.h"
#include "app/OrderlyQuit.h"
#include "base/SettingsStore.h"
#include "ui_MainWindow.h"

#include <QComboBox>
#include <QFileDialog>
#include <QMenu>
#include <QMessageBox>
#include <QTest>
#include <QTimer>
#include "TestMain.h"

#include <csignal>

class TestOrderlyQuit : public QObject
{
    Q_OBJECT

private slots:
    void changesStoredAtOnce();
    void signalClosesTheWindow_data();
    void signalClosesTheWindow();
    void signalBeforeTheWindowIsShown();
};

// Without a quit: the stored values follow the user's changes.
void TestOrderlyQuit::changesStoredAtOnce()
{
    MainWindowFixture fixture;
    MainWindow &window = fixture.window();
    Ui::MainWindow &ui = *window.ui();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    window.searchTypeSelector()->setCurrentIndex(3);
    QTRY_COMPARE(SettingsStore::stored(Settings::SearchType), std::optional<int>(3));
    ui.actionShowAnnotations->trigger();
    QTRY_COMPARE(SettingsStore::stored(Settings::ShowAnnotations), std::optional<bool>(false));
    ui.searchSplitter->setControlledSize(300);
    ui.searchSplitter->setCollapsed(true);
    QTRY_COMPARE(SettingsStore::stored(Settings::SearchState), std::optional<int>(1));
    QCOMPARE(SettingsStore::stored(Settings::SearchWidth), std::optional<int>(300));
    // The catalogue of the run is a recent one from its start.
    QCOMPARE(SettingsStore::stored(Settings::RecentCatalogues),
             std::optional<QStringList>(QStringList{QDir::toNativeSeparators(fixture.catalogueFile())}));
    QVERIFY(window.isVisible());
}

void TestOrderlyQuit::signalClosesTheWindow_data()
{
    QTest::addColumn<int>("signalNumber");
    QTest::addColumn<QString>("open"); // what is open when the signal comes

    for (const auto &[name, number] : {std::pair{"SIGTERM", SIGTERM}, {"SIGINT", SIGINT}, {"SIGHUP", SIGHUP}})
        QTest::addRow("%s", name) << number << QString();
    QTest::newRow("SIGTERM, message box") << int(SIGTERM) << QStringLiteral("message box");
    QTest::newRow("SIGTERM, a dialog that leads to another") << int(SIGTERM) << QStringLiteral("two dialogs");
    QTest::newRow("SIGTERM, menu") << int(SIGTERM) << QStringLiteral("menu");
}

void TestOrderlyQuit::signalClosesTheWindow()
{
    QFETCH(int, signalNumber);
    QFETCH(QString, open);
    MainWindowFixture fixture;
    MainWindow &window = fixture.window();
    int quits = 0;
    new OrderlyQuit(window, [&quits] { ++quits; });
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    window.searchTypeSelector()->setCurrentIndex(4);
    window.ui()->actionShowAuthors->setChecked(true);

    QStringList returned; // the dialogs whose loops came back, in order
    if (open == QLatin1String("menu")) {
        window.ui()->menuFile->popup(window.mapToGlobal(QPoint(10, 10)));
        QTRY_VERIFY(window.ui()->menuFile->isVisible());
        std::raise(signalNumber);
        QTRY_VERIFY(!window.ui()->menuFile->isVisible());
    } else if (!open.isEmpty()) {
        QTimer::singleShot(0, [signalNumber] { std::raise(signalNumber); });
        QMessageBox box(QMessageBox::Question, QStringLiteral("Фолиоскоп"), QStringLiteral("Продолжить?"),
                        QMessageBox::Yes | QMessageBox::No, &window);
        box.exec();
        returned << QStringLiteral("box");
        if (open == QLatin1String("two dialogs")) {
            // What a rejected question leads to is closed as well.
            QFileDialog files(&window);
            files.setOption(QFileDialog::DontUseNativeDialog);
            QCOMPARE(files.exec(), int(QDialog::Rejected));
            returned << QStringLiteral("file dialog");
        }
    } else {
        std::raise(signalNumber);
    }

    QTRY_VERIFY(!window.isVisible());
    QCOMPARE(quits, 1);
    if (!open.isEmpty() && open != QLatin1String("menu"))
        QCOMPARE(returned.size(), open == QLatin1String("two dialogs") ? 2 : 1);
    // Stored as an orderly quit stores it.
    QCOMPARE(SettingsStore::stored(Settings::SearchType), std::optional<int>(4));
    QCOMPARE(SettingsStore::stored(Settings::ShowAuthors), std::optional<bool>(true));
}

// During the start-up the dialogs are closed and nothing else: the start
// asks whether to end.
void TestOrderlyQuit::signalBeforeTheWindowIsShown()
{
    ScopedSettings settings;
    MainWindow window;
    int quits = 0;
    OrderlyQuit *quit = new OrderlyQuit(window, [&quits] { ++quits; });
    QVERIFY(!quit->isRequested());
    std::raise(SIGTERM);
    QTRY_COMPARE(quits, 1);
    QVERIFY(quit->isRequested());
    QVERIFY(!window.isVisible());
    QVERIFY(!SettingsStore::keyExists(SettingsStore::Scope::User));
}

FOLIO_TEST_MAIN(TestOrderlyQuit)
#include "tst_orderlyquit.moc"
