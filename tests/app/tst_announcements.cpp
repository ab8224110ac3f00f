// What the window tells a screen reader without moving the keyboard: the
// count of a search's documents, as a notification with the count's text.

#include "TestMain.h"
#include "app/MainWindow.h"
#include "catalogue/BookQuery.h"

#include "MainWindowFixture.h"

#include <QAccessible>
#include <QLabel>
#include <QtTest>

class TestAnnouncements : public QObject
{
    Q_OBJECT

private slots:
    void searchCountIsTold()
    {
        MainWindowFixture fixture;
        MainWindow &window = fixture.window();
        QVERIFY(loadList(window, BookQuery::allBooks()));
        QTRY_VERIFY(window.statusText()->text().contains(QStringLiteral("документ")));
        QAccessibleInterface *told = QAccessible::queryAccessibleInterface(window.statusText());
        QCOMPARE(told->role(), QAccessible::Notification);
        QCOMPARE(told->text(QAccessible::Name), window.statusText()->text());
        QVERIFY(told->text(QAccessible::Name).front().isDigit());
    }
};

FOLIO_TEST_MAIN(TestAnnouncements)
#include "tst_announcements.moc"
