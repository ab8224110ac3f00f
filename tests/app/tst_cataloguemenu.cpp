// «Файл → Открыть каталог…» and the recent catalogues: a file that is not a
// catalogue is told and leaves the open catalogue and its list as they were
// (the open one is in the list from the start);
// another catalogue replaces it with its own PDF folder and runs the search
// again; the recent ones are offered, latest first, on the next start too.

#include "MainWindowFixture.h"
#include "BookQueryText.h"
#include "MessageBoxSpy.h"
#include "TestEnvironment.h"

#include "app/CatalogueMenu.h"
#include <QLabel>
#include "base/PathSettings.h"
#include "ui_MainWindow.h"

#include <QDir>
#include <QFile>
#include <QMenu>
#include <QTest>
#include "TestMain.h"

class TestCatalogueMenu : public QObject
{
    Q_OBJECT

private slots:
    void notACatalogueLeavesTheOpenOne();
    void anotherCatalogueReplacesItAndIsRemembered();
};

void TestCatalogueMenu::notACatalogueLeavesTheOpenOne()
{
    MainWindowFixture fixture;
    MainWindow &window = fixture.window();
    const BookQuery query = BookQuery::year(2003);
    QVERIFY(loadList(window, query));
    const int shown = window.bookList().count();
    QVERIFY(shown > 0);
    const QString text = fixture.folder() + QStringLiteral("/text/books.mdb");
    QVERIFY(QDir().mkpath(fixture.folder() + QStringLiteral("/text")));
    QVERIFY(QFile::copy(fixturePath(QStringLiteral("not-a-database.mdb")), text));
    // The open catalogue is among the recent ones from the start.
    const QStringList recent{QDir::toNativeSeparators(fixture.catalogueFile())};
    QCOMPARE(window.catalogueMenu().recentCatalogues(), recent);

    for (const QString &file : {text, fixture.folder() + QStringLiteral("/missing/books.mdb")}) {
        MessageBoxSpy boxes;
        QVERIFY(!window.catalogueMenu().openCatalogue(file));
        QCOMPARE(boxes.seen.size(), 1);
        QCOMPARE(boxes.seen[0].caption, QStringLiteral("Ошибка"));
        QCOMPARE(boxes.seen[0].icon, QMessageBox::Critical);
        QCOMPARE(boxes.seen[0].text,
                 QStringLiteral("Файл «%1» не удалось открыть как каталог.\nОткрытым остаётся каталог «%2».")
                     .arg(QDir::toNativeSeparators(file), QDir::toNativeSeparators(fixture.catalogueFile())));
        QCOMPARE(window.catalogue().databaseFile(), fixture.catalogueFile());
        QVERIFY(window.catalogue().isOpen());
        QCOMPARE(window.lastQuery(), query);
        QCOMPARE(window.bookList().count(), shown);
        QCOMPARE(window.catalogueMenu().recentCatalogues(), recent);
    }
}

void TestCatalogueMenu::anotherCatalogueReplacesItAndIsRemembered()
{
    QString first;
    QString other;
    {
        MainWindowFixture fixture;
        MainWindow &window = fixture.window();
        first = QDir::toNativeSeparators(fixture.catalogueFile());
        other = QDir::toNativeSeparators(fixture.folder() + QStringLiteral("/other/books.mdb"));
        QVERIFY(QDir().mkpath(fixture.folder() + QStringLiteral("/other")));
        QVERIFY(QFile::copy(fixturePath(QStringLiteral("books-empty.mdb")), other));
        QVERIFY(loadList(window, BookQuery::allBooks()));
        QCOMPARE(window.bookList().count(), 25);

        QVERIFY(window.catalogueMenu().openCatalogue(other));
        QCOMPARE(window.catalogue().databaseFile(), other);
        QCOMPARE(PathSettings::current().databaseFile, other);
        QCOMPARE(PathSettings::current().pdfFolder,
                 QDir::toNativeSeparators(fixture.folder() + QStringLiteral("/other/PDF/")));
        // The same search, now on the other catalogue, which holds no books.
        QCOMPARE(window.lastQuery(), BookQuery::allBooks());
        QVERIFY(waitForList(window));
        QCOMPARE(window.statusText()->text(), QString());
        QCOMPARE(window.bookList().count(), 0);
        QCOMPARE(window.catalogueMenu().recentCatalogues(), (QStringList{other, first}));

        // The menu offers both, latest first; choosing the older one goes back.
        QMenu *recent = window.ui()->menuRecentCatalogues;
        emit recent->aboutToShow();
        QCOMPARE(recent->actions().size(), 2);
        QCOMPARE(recent->actions().at(0)->text(), QStringLiteral("&1 ") + other);
        QCOMPARE(recent->actions().at(1)->text(), QStringLiteral("&2 ") + first);
        recent->actions().at(1)->trigger();
        QVERIFY(waitForList(window));
        QCOMPARE(window.catalogue().databaseFile(), first);
        QCOMPARE(window.bookList().count(), 25);
        QCOMPARE(window.catalogueMenu().recentCatalogues(), (QStringList{first, other}));

        // The settings still name no catalogue: the choice was for this run.
        QVERIFY(!SettingsStore::stored(Settings::DBFile));

        // Kept across a restart, however many are opened: the latest eight.
        MainWindow again;
        QVERIFY(again.initialize());
        QCOMPARE(again.catalogueMenu().recentCatalogues(), (QStringList{first, other}));
        for (int index = 0; index < 10; ++index) {
            const QString copy = fixture.folder() + QStringLiteral("/copy%1/books.mdb").arg(index);
            QVERIFY(QDir().mkpath(QFileInfo(copy).absolutePath()));
            QVERIFY(QFile::copy(fixturePath(QStringLiteral("books-empty.mdb")), copy));
            QVERIFY(again.catalogueMenu().openCatalogue(copy));
        }
        const QStringList kept = again.catalogueMenu().recentCatalogues();
        QCOMPARE(kept.size(), CatalogueMenu::RecentCount);
        QCOMPARE(kept.first(), QDir::toNativeSeparators(fixture.folder() + QStringLiteral("/copy9/books.mdb")));
        again.close();
    }
}

FOLIO_TEST_MAIN(TestCatalogueMenu)
#include "tst_cataloguemenu.moc"
