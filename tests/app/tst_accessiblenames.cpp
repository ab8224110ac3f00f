// What a screen reader meets in the window: every control it can reach has a
// name to read, with each search type's panel shown and a document open.

#include "TestMain.h"
#include "app/MainWindow.h"
#include "base/PathSettings.h"
#include "catalogue/BookQuery.h"
#include "viewer/DocumentViewer.h"

#include "CountingBackend.h"
#include "MainWindowFixture.h"

#include <QAccessible>
#include <QComboBox>
#include <QtTest>

namespace {

bool isControl(QAccessible::Role role)
{
    switch (role) {
    case QAccessible::PushButton:
    case QAccessible::CheckBox:
    case QAccessible::RadioButton:
    case QAccessible::ComboBox:
    case QAccessible::EditableText:
    case QAccessible::SpinBox:
    case QAccessible::Slider:
    case QAccessible::ButtonMenu:
    case QAccessible::ButtonDropDown:
    case QAccessible::ButtonDropGrid:
    case QAccessible::PageTab:
    case QAccessible::Tree:
    case QAccessible::List:
    case QAccessible::Table:
    case QAccessible::Separator:
        return true;
    default:
        return false;
    }
}

// The controls in sight that have no name, each told by its role and the
// object behind it.
void collectUnnamed(QAccessibleInterface *node, QStringList &unnamed, int depth = 0)
{
    if (!node || depth > 40 || node->state().invisible)
        return;
    if (isControl(node->role()) && node->text(QAccessible::Name).trimmed().isEmpty()) {
        const QObject *object = node->object();
        unnamed.append(QStringLiteral("%1 %2 %3")
                           .arg(int(node->role()))
                           .arg(object ? QString::fromLatin1(object->metaObject()->className()) : QString(),
                                object ? object->objectName() : QString()));
    }
    // The rows and cells of lists are named by their texts; their frames are enough.
    if (node->role() == QAccessible::Tree || node->role() == QAccessible::List || node->role() == QAccessible::Table)
        return;
    for (int i = 0; i < node->childCount(); ++i)
        collectUnnamed(node->child(i), unnamed, depth + 1);
}

} // namespace

class TestAccessibleNames : public QObject
{
    Q_OBJECT

private slots:
    void everyControlInSightHasAName()
    {
        MainWindowFixture fixture;
        MainWindow &window = fixture.window();
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        writePdf(PathSettings::current().pdfFolder + QStringLiteral("123.pdf"));
        QVERIFY(loadList(window, BookQuery::allBooks()));
        QVERIFY(fixture.selectBook(5));
        window.showDocument();
        QVERIFY(QTest::qWaitFor([&] { return !window.viewer()->isOpening(); }, 10000));

        QComboBox *types = window.searchTypeSelector();
        QVERIFY(types->count() >= 9);
        QStringList unnamed;
        for (int type = 0; type < types->count(); ++type) {
            types->setCurrentIndex(type);
            QTest::qWait(50);
            QStringList here;
            collectUnnamed(QAccessible::queryAccessibleInterface(&window), here);
            if (!here.isEmpty())
                unnamed.append(types->itemText(type) + QStringLiteral(": ") + here.join(QStringLiteral(", ")));
        }
        QVERIFY2(unnamed.isEmpty(), qPrintable(unnamed.join(QStringLiteral("; "))));
    }
};

FOLIO_TEST_MAIN(TestAccessibleNames)
#include "tst_accessiblenames.moc"
