// The text panels follow the typing: the list is searched once typing
// pauses (about 300 ms), only for the latest text; Enter searches at once;
// an emptied box waits for Enter; a bad pattern says so under the box. The
// texts searched are offered again in a drop-down, the latest 20, kept
// across runs.

#include "PanelWindow.h"
#include "TestEnvironment.h"

#include "search/TextSearchPanel.h"
#include "search/SearchHistory.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QToolButton>
#include <QCompleter>
#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include "TestMain.h"

#include <memory>

namespace {

enum PanelIndex {
    Name = 5,
    RegNo = 6
};

BookQuery titleQuery(const QString &typed)
{
    return BookQuery::text(QLatin1Char('%') + typed + QLatin1Char('%'), BookQuery::Title | BookQuery::Annotation);
}

BookQuery regNoQuery(const QString &typed)
{
    return BookQuery::regNo(typed);
}

// Types the text key by key, as a keyboard does; Cyrillic included.
void type(QWidget *widget, const QString &text)
{
    for (const QChar ch : text) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(ch));
        QApplication::sendEvent(widget, &press);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(ch));
        QApplication::sendEvent(widget, &release);
    }
}

} // namespace

class TestSearchAsTyped : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void followsTheTypingAfterAPause_data();
    void followsTheTypingAfterAPause();
    void newerTextRestartsThePause();
    void hiddenPanelSearchesNothingMore();
    void enterSearchesAtOnce();
    void emptiedBoxWaitsForEnter();
    void badPatternToldWhileTyping();
    void historyKeepsTheLatestTwenty();
    void historyDropDownSearchesAtOnce();

private:
    TextSearchPanel *showPanel(int index) { return m_bench->showPanel<TextSearchPanel>(index); }
    QLineEdit *edit(TextSearchPanel *panel) { return panel->findChild<QLineEdit *>(QStringLiteral("patternEdit")); }

    std::unique_ptr<ScopedSettings> m_settings;
    std::unique_ptr<PanelWindow> m_bench;
    RecordingHost *m_host = nullptr;
};

void TestSearchAsTyped::initTestCase()
{
    m_settings = std::make_unique<ScopedSettings>();
    SettingsStore::Writer writer(SettingsStore::Scope::User);
    writer.write(Settings::IgnoreYo, false); // the texts below are searched as typed
    writer.commit();
}

void TestSearchAsTyped::init()
{
    m_bench = std::make_unique<PanelWindow>();
    m_host = &m_bench->host;
    QVERIFY(m_bench->isReady());
    QVERIFY(m_bench->activate());
}

void TestSearchAsTyped::cleanup()
{
    m_bench.reset();
    SettingsStore::Writer writer(SettingsStore::Scope::User);
    writer.write(Settings::TitleSearches, {});
    writer.write(Settings::RegNoSearches, {});
    writer.commit();
}

void TestSearchAsTyped::followsTheTypingAfterAPause_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<BookQuery>("query");
    QTest::newRow("title") << int(Name) << QStringLiteral("грипп") << titleQuery(QStringLiteral("грипп"));
    QTest::newRow("number") << int(RegNo) << QStringLiteral("96/123") << regNoQuery(QStringLiteral("96/123"));
}

void TestSearchAsTyped::followsTheTypingAfterAPause()
{
    QFETCH(int, index);
    QFETCH(QString, typed);
    QFETCH(BookQuery, query);
    QLineEdit *box = edit(showPanel(index));
    box->setFocus();
    QElapsedTimer sinceTyped;
    type(box, typed);
    sinceTyped.start();
    QTest::qWait(TextSearchPanel::TypingPauseMs / 2);
    QVERIFY(m_host->handed.isEmpty());
    QTRY_COMPARE_WITH_TIMEOUT(m_host->handed, QList<BookQuery>{query}, 2000);
    QVERIFY(sinceTyped.elapsed() >= TextSearchPanel::TypingPauseMs - 20);
    // One search for the whole word, none for its first letters.
    QTest::qWait(TextSearchPanel::TypingPauseMs + 100);
    QCOMPARE(m_host->handed, QList<BookQuery>{query});
    QCOMPARE(m_host->failures, QStringList{QString()});
}

void TestSearchAsTyped::newerTextRestartsThePause()
{
    QLineEdit *box = edit(showPanel(Name));
    box->setFocus();
    type(box, QStringLiteral("грип"));
    QTest::qWait(TextSearchPanel::TypingPauseMs * 2 / 3);
    type(box, QStringLiteral("п"));
    QTest::qWait(TextSearchPanel::TypingPauseMs * 2 / 3);
    QVERIFY(m_host->handed.isEmpty());
    QTRY_COMPARE_WITH_TIMEOUT(m_host->handed, QList<BookQuery>{titleQuery(QStringLiteral("грипп"))}, 2000);
    QCOMPARE(m_host->lastBookIds(), (QList<qint64>{12, 13}));
}

void TestSearchAsTyped::hiddenPanelSearchesNothingMore()
{
    TextSearchPanel *panel = showPanel(Name);
    QLineEdit *box = edit(panel);
    box->setFocus();
    type(box, QStringLiteral("грипп"));
    panel->hide(); // another search type chosen at once
    QTest::qWait(TextSearchPanel::TypingPauseMs + 150);
    QVERIFY(m_host->handed.isEmpty());
}

void TestSearchAsTyped::enterSearchesAtOnce()
{
    QLineEdit *box = edit(showPanel(RegNo));
    box->setFocus();
    type(box, QStringLiteral("123"));
    QTest::keyClick(box, Qt::Key_Return);
    QCOMPARE(m_host->handed, QList<BookQuery>{regNoQuery(QStringLiteral("123"))});
    QCOMPARE(m_host->lastBookIds(), QList<qint64>{5});
    // The pause started by the typing is over: nothing more is searched.
    QTest::qWait(TextSearchPanel::TypingPauseMs + 150);
    QCOMPARE(m_host->handed.size(), 1);
}

void TestSearchAsTyped::emptiedBoxWaitsForEnter()
{
    QLineEdit *box = edit(showPanel(Name));
    box->setFocus();
    type(box, QStringLiteral("ж"));
    QTRY_COMPARE_WITH_TIMEOUT(m_host->handed.size(), 1, 2000);
    QTest::keyClick(box, Qt::Key_Backspace);
    QTest::qWait(TextSearchPanel::TypingPauseMs + 150);
    QCOMPARE(m_host->handed.size(), 1);
    QTest::keyClick(box, Qt::Key_Return);
    QCOMPARE(m_host->handed.constLast(), titleQuery(QString()));
}

void TestSearchAsTyped::badPatternToldWhileTyping()
{
    TextSearchPanel *panel = showPanel(Name);
    QLineEdit *box = edit(panel);
    auto *problem = panel->findChild<QLabel *>(QStringLiteral("patternProblemLabel"));
    box->setFocus();
    type(box, QStringLiteral("[абв"));
    QTRY_VERIFY_WITH_TIMEOUT(problem->isVisible(), 2000);
    QVERIFY(m_host->handed.isEmpty());
    type(box, QStringLiteral("]"));
    QVERIFY(!problem->isVisible());
    QTRY_COMPARE_WITH_TIMEOUT(m_host->handed, QList<BookQuery>{titleQuery(QStringLiteral("[абв]"))}, 2000);
    QVERIFY(!problem->isVisible());
}

void TestSearchAsTyped::historyKeepsTheLatestTwenty()
{
    TextSearchPanel *panel = showPanel(Name);
    QLineEdit *box = edit(panel);
    box->setFocus();
    for (int number = 1; number <= 25; ++number) {
        box->setText(QStringLiteral("текст %1").arg(number));
        QTest::keyClick(box, Qt::Key_Return);
    }
    // Searched again: it moves up and stays once.
    box->setText(QStringLiteral("текст 10"));
    QTest::keyClick(box, Qt::Key_Return);
    // A bad pattern is not kept.
    box->setText(QStringLiteral("[x"));
    QTest::keyClick(box, Qt::Key_Return);
    // A text that followed the typing is kept when the box is left.
    box->clear();
    type(box, QStringLiteral("грипп"));
    QTRY_COMPARE_WITH_TIMEOUT(m_host->lastQuery, titleQuery(QStringLiteral("грипп")), 2000);
    QCOMPARE(panel->history().texts().first(), QStringLiteral("текст 10"));
    m_bench->before->setFocus();

    QStringList expected{QStringLiteral("грипп"), QStringLiteral("текст 10")};
    for (int number = 25; expected.size() < SearchHistory::Capacity; --number)
        if (number != 10)
            expected.append(QStringLiteral("текст %1").arg(number));
    QCOMPARE(panel->history().texts(), expected);

    // The next run offers the same texts; the other panel keeps its own.
    m_bench.reset();
    m_bench = std::make_unique<PanelWindow>();
    QCOMPARE(m_bench->showPanel<TextSearchPanel>(Name)->history().texts(), expected);
    QCOMPARE(m_bench->showPanel<TextSearchPanel>(RegNo)->history().texts(), QStringList());
}

void TestSearchAsTyped::historyDropDownSearchesAtOnce()
{
    TextSearchPanel *panel = showPanel(Name);
    QLineEdit *box = edit(panel);
    box->setFocus();
    for (const QString &text : {QStringLiteral("грипп"), QStringLiteral("ВИЧ")}) {
        box->setText(text);
        QTest::keyClick(box, Qt::Key_Return);
    }
    box->clear();
    m_host->forget();

    // Down opens the list with every kept text, the latest first.
    QTest::keyClick(box, Qt::Key_Down);
    QAbstractItemView *popup = panel->findChild<QCompleter *>()->popup();
    QTRY_VERIFY(popup->isVisible());
    QCOMPARE(popup->model()->rowCount(), 2);
    QCOMPARE(popup->model()->index(0, 0).data().toString(), QStringLiteral("ВИЧ"));
    QTest::keyClick(popup, Qt::Key_Down);
    QTest::keyClick(popup, Qt::Key_Down);
    QTest::keyClick(popup, Qt::Key_Return);
    QCOMPARE(box->text(), QStringLiteral("грипп"));
    // Searched as soon as the drop-down has closed, with no pause.
    QTRY_COMPARE_WITH_TIMEOUT(m_host->handed, QList<BookQuery>{titleQuery(QStringLiteral("грипп"))}, TextSearchPanel::TypingPauseMs / 2);
    QCOMPARE(box->text(), QStringLiteral("грипп"));
    QCOMPARE(panel->history().texts().first(), QStringLiteral("грипп"));

    // The arrow at the end of the box opens it too.
    QAction *arrow = box->findChild<QAction *>(QStringLiteral("showSearchHistory"));
    QVERIFY(arrow);
    // Its button is named to a screen reader.
    QToolButton *button = nullptr;
    for (QToolButton *child : box->findChildren<QToolButton *>())
        if (child->defaultAction() == arrow)
            button = child;
    QVERIFY(button);
    QCOMPARE(QAccessible::queryAccessibleInterface(button)->text(QAccessible::Name), QStringLiteral("Недавние запросы"));
    arrow->trigger();
    QTRY_VERIFY(popup->isVisible());
    QCOMPARE(popup->model()->rowCount(), 2);
    QTest::keyClick(popup, Qt::Key_Escape);
}

FOLIO_TEST_MAIN(TestSearchAsTyped)
#include "tst_searchastyped.moc"
