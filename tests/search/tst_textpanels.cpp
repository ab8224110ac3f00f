// The two text panels on the real widgets: any text typed is searched as
// one LIKE comparison and never breaks the query; the form, Enter and the
// button; the typed text kept while the panel is hidden.

#include "PanelWindow.h"
#include "TestEnvironment.h"

#include "base/SettingsStore.h"
#include "search/TextSearchPanel.h"
#include "search/RegNoPanel.h"

#include <QAccessible>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QTest>
#include "TestMain.h"
#include <QVBoxLayout>

#include <algorithm>
#include <memory>

namespace {

// Selector indexes of the two text panels. The data tables declare their index column as int and
// QTest checks the type of each value, so rows write int(Name) or loop with an int variable
// instead of streaming the enumerator itself.
enum PanelIndex {
    Name = 5,
    RegNo = 6
};

// The title panel finds the typed text anywhere in the title or the
// annotation; the number panel matches the whole number.
BookQuery expectedQuery(int index, const QString &typed)
{
    // Typed text goes in unescaped, so its own wildcards stay active: "ВИЧ%блот" becomes
    // "%ВИЧ%блот%".
    if (index == Name)
        return BookQuery::text(QLatin1Char('%') + typed + QLatin1Char('%'), BookQuery::Title | BookQuery::Annotation);
    // No % is added, so "123" matches the number 123 but not 96/123.
    return BookQuery::regNo(typed);
}

// Sorts the ids so that two results compare equal whatever order their rows came in; duplicates
// stay. If the column were not found, value() would give an empty QVariant for each row and the
// ids would all be 0.
QList<qint64> idsOf(const CatalogueResult &result)
{
    QList<qint64> ids;
    const int column = result.columnIndex(QStringLiteral("Book_ID"));
    for (const QVariantList &row : result.rows)
        ids.append(row.value(column).toLongLong());
    std::sort(ids.begin(), ids.end());
    return ids;
}

// What the one comparison finds, with the pattern bound as a parameter
// rather than put into the text.
QList<qint64> boundSearch(CatalogueConnection &catalogue, int index, const QString &typed)
{
    // The pattern is bound twice, once for each question mark. Because it never becomes part of
    // the SQL text, quotes in it cannot change this query, which makes it a fair reference for
    // what the panel's own query finds.
    if (index == Name) {
        const QString pattern = QLatin1Char('%') + typed + QLatin1Char('%');
        return idsOf(catalogue.prepare(QStringLiteral("SELECT b.* FROM Book b WHERE b.Title like ? or b.Annotation Like ?"))
                         .run({pattern, pattern}));
    }
    return idsOf(catalogue.prepare(QStringLiteral("SELECT b.* FROM Book b WHERE b.RegNo like ?")).run({typed}));
}

// Writes to the user settings, so initTestCase() creates the ScopedSettings before the first call.
// The value stays until the next call, beyond the end of a test.
void setIgnoreYo(bool on)
{
    SettingsStore::Writer writer(SettingsStore::Scope::User);
    writer.write(Settings::IgnoreYo, on);
    writer.commit();
}

} // namespace

// Types into the two text panels through TextPanelForm, starts searches with keys or the button,
// and reads the outcome from the RecordingHost. There, handed lists each query a panel passed on,
// ran lists those that were really run, and failures holds one message per search, empty on
// success. Expected queries come from expectedQuery(), and badInput() also compares the books
// found with boundSearch(). Each test and data row gets a new window, but the settings are shared,
// so a test that changes them must put them back.
class TestTextPanels : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void badInput_data();
    void badInput();
    void finds_data();
    void finds();
    void form_data();
    void form();
    void enterAndButton_data();
    void enterAndButton();
    void rejectedPattern_data();
    void rejectedPattern();
    void yoMatchesYe_data();
    void yoMatchesYe();
    void equalTextAcrossPanels();
    void refreshAndShowingIgnored();

private:
    TextSearchPanel *showPanel(int index) { return m_bench->showPanel<TextSearchPanel>(index); }

    std::unique_ptr<ScopedSettings> m_settings;
    std::unique_ptr<PanelWindow> m_bench;
    // Points into m_bench and is set again by each init(); not valid once cleanup() has run.
    RecordingHost *m_host = nullptr;
};

void TestTextPanels::initTestCase()
{
    m_settings = std::make_unique<ScopedSettings>();
    // Most cases look at the text searched as typed; yoMatchesYe turns the
    // option back on.
    setIgnoreYo(false);
}

void TestTextPanels::init()
{
    m_bench = std::make_unique<PanelWindow>();
    m_host = &m_bench->host;
    QVERIFY(m_bench->isReady());
    // A widget reports hasFocus() only in the active window, and form() depends on that.
    QVERIFY(m_bench->activate());
}

void TestTextPanels::cleanup()
{
    m_bench.reset();
}

// The typed column is what goes into the field and searched is what must reach the query. They are
// equal in every row but the NUL ones.
void TestTextPanels::badInput_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("searched");

    // Each text here must be accepted as a pattern, so every opening bracket is closed; unclosed
    // ones belong in rejectedPattern_data(). The last text keeps to this despite being cut: its
    // unit has 7 characters, 1429 repeats give 10003, and the first 9997 are 1428 whole units plus
    // one quote, so the cut leaves no bracket open. The closing three characters bring it to
    // 10000.
    const QList<QPair<const char *, QString>> texts{
        {"apostrophe", QStringLiteral("д'Арсонваля")},
        {"one quote", QStringLiteral("'")},
        {"two quotes", QStringLiteral("''")},
        {"quote at the end", QStringLiteral("96/123'")},
        {"double quotes", QStringLiteral("\"Вектор\"")},
        {"guillemets", QStringLiteral("«Вектор-Бест»")},
        {"close bracket", QStringLiteral("]")},
        {"empty set", QStringLiteral("[]")},
        {"negated set", QStringLiteral("[!а]")},
        {"percent", QStringLiteral("%")},
        {"underscore", QStringLiteral("_")},
        {"percent inside", QStringLiteral("0,05%")},
        {"backslash", QStringLiteral("\\")},
        {"backslash before quote", QStringLiteral("\\'")},
        {"path", QStringLiteral("C:\\PDF\\96_123")},
        {"blanks around", QStringLiteral("  грипп  ")},
        {"one blank", QStringLiteral(" ")},
        {"empty", QString()},
        {"tab", QStringLiteral("a\tb")},
        {"line breaks", QStringLiteral("a\r\nb\rc\nd")},
        {"low controls", QString::fromUtf16(u"\u0001\u001f\u007f")},
        {"format placeholders", QStringLiteral("%1 %2 %s %d")},
        {"statement end", QStringLiteral("'; DROP TABLE Book; --")},
        {"always true", QStringLiteral("' OR '1'='1")},
        {"comparison escape", QStringLiteral("%' OR b.Book_ID>0 OR b.Title like '%")},
        {"comment", QStringLiteral("/* x */ --")},
        {"long text", QString(10000, QChar(u'ж'))},
        {"long text of quotes and wildcards", QStringLiteral("'%_[\\\"]").repeated(10000 / 7 + 1).left(10000 - 3) + QStringLiteral("[]]")},
    };
    // Each text runs against both panels, because one wraps it in % and the other passes it bare.
    for (int index : {Name, RegNo})
        for (const auto &[name, text] : texts)
            QTest::addRow("%s: %s", index == Name ? "title" : "number", name) << index << text << text;
    // A NUL would end the SQL text: it is left out.
    for (int index : {Name, RegNo})
        QTest::addRow("%s: NUL", index == Name ? "title" : "number")
            << index << QStringLiteral("96") + QChar(0) + QStringLiteral("/123") << QStringLiteral("96/123");
}

void TestTextPanels::badInput()
{
    QFETCH(int, index);
    QFETCH(QString, typed);
    QFETCH(QString, searched);
    const TextPanelForm form(showPanel(index));
    form.patternEdit->setText(typed);
    // Checked before Enter, so that a difference found later comes from the search and not from
    // the field dropping line breaks or shortening a long text.
    QCOMPARE(form.patternEdit->text(), typed);
    QTest::keyClick(form.patternEdit, Qt::Key_Return);

    QCOMPARE(m_host->handed, QList<BookQuery>{expectedQuery(index, searched)});
    // Exactly one search, with an empty message: the query was run and did not fail.
    QCOMPARE(m_host->failures, QStringList{QString()});
    // The text found exactly what the one comparison with this pattern finds.
    QCOMPARE(idsOf(m_host->lastResult), boundSearch(m_host->catalogue(), index, searched));
    // Nothing else ran: the catalogue is as it was.
    QCOMPARE(m_host->catalogue().query(QStringLiteral("SELECT count(*) FROM Book")).rows.at(0).at(0).toInt(), 25);
}

void TestTextPanels::finds_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QList<qint64>>("books");

    QTest::newRow("title: apostrophe") << int(Name) << QStringLiteral("д'Арсонваля") << QList<qint64>{3};
    QTest::newRow("title: letter case ignored") << int(Name) << QStringLiteral("грипп") << QList<qint64>{12, 13};
    // Nothing is trimmed: "грипп" alone finds 12 and 13, but with two leading blanks it finds no
    // book.
    QTest::newRow("title: blanks are part of it") << int(Name) << QStringLiteral("  грипп") << QList<qint64>{};
    QTest::newRow("title: underscore is one character") << int(Name) << QStringLiteral("Ф_05_") << QList<qint64>{10};
    QTest::newRow("title: percent is any run") << int(Name) << QStringLiteral("ВИЧ%блот") << QList<qint64>{6};
    QTest::newRow("title: stored markup") << int(Name) << QStringLiteral("<p>") << QList<qint64>{1};
    // Empty text becomes the pattern "%%", which matches any value that is not NULL.
    QTest::newRow("title: empty finds every titled or annotated")
        << int(Name) << QString()
        << QList<qint64>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25};
    QTest::newRow("number: whole number only") << int(RegNo) << QStringLiteral("123") << QList<qint64>{5};
    QTest::newRow("number: leading blank") << int(RegNo) << QStringLiteral(" 123") << QList<qint64>{};
    // Book 4 is found by three blanks while the empty text in the next row finds nothing, so
    // blanks must reach the query as typed.
    QTest::newRow("number: blanks") << int(RegNo) << QStringLiteral("   ") << QList<qint64>{4};
    // Without added wildcards an empty pattern matches only an empty string, never NULL, so this
    // differs from the empty title above.
    QTest::newRow("number: empty is the empty number") << int(RegNo) << QString() << QList<qint64>{};
    QTest::newRow("number: percent at the end") << int(RegNo) << QStringLiteral("2003/%") << QList<qint64>{8, 9};
    QTest::newRow("number: underscore") << int(RegNo) << QStringLiteral("95/_") << QList<qint64>{10};
    QTest::newRow("number: letter case ignored") << int(RegNo) << QStringLiteral("мУ 3.1.1.2232-07") << QList<qint64>{7};
}

// Searches with a mouse click where badInput() uses Return, so the same query is expected from
// both ways in.
void TestTextPanels::finds()
{
    QFETCH(int, index);
    QFETCH(QString, typed);
    QFETCH(QList<qint64>, books);
    const TextPanelForm form(showPanel(index));
    form.patternEdit->setText(typed);
    QTest::mouseClick(form.searchButton, Qt::LeftButton);
    QCOMPARE(m_host->handed, QList<BookQuery>{expectedQuery(index, typed)});
    QCOMPARE(idsOf(m_host->lastResult), books);
}

void TestTextPanels::form_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("prompt");
    QTest::newRow("title") << int(Name) << QStringLiteral("Введите часть названия или аннотации*:");
    QTest::newRow("number") << int(RegNo) << QStringLiteral("Введите регистрационный номер документа*:");
}

void TestTextPanels::form()
{
    QFETCH(int, index);
    QFETCH(QString, prompt);
    TextSearchPanel *panel = showPanel(index);
    const TextPanelForm ui(panel);
    QCOMPARE(ui.promptLabel->text(), prompt);
    // The field has no text of its own to name it, so a screen reader must get the prompt as its
    // name.
    QCOMPARE(ui.patternEdit->accessibleName(), prompt);
    QCOMPARE(ui.noteCaptionLabel->text(), QStringLiteral("* Примечание"));
    QCOMPARE(ui.wildcardNoteLabel->text(),
             QStringLiteral("Вы можете использовать при поиске подстановочные символы. Символ % заменяет любое "
                            "количество (в т.ч. и 0) любых символов. Символ _ заменяет 1 любой символ."));
    QCOMPARE(ui.searchButton->text(), QStringLiteral("Поиск"));
    QVERIFY(ui.searchButton->isDefault());
    // The prompt and the note wrap within the panel's width.
    QVERIFY(ui.promptLabel->geometry().right() < panel->width());
    // The text holds no line break, so a height above two lines of the font can only come from
    // wrapping.
    QVERIFY(ui.wildcardNoteLabel->height() > 2 * ui.wildcardNoteLabel->fontMetrics().height());
    // The text box is the panel's first focus, the button the next.
    m_bench->window.setFocus();
    panel->setFocus(Qt::TabFocusReason);
    QVERIFY(ui.patternEdit->hasFocus());
    QTest::keyClick(ui.patternEdit, Qt::Key_Tab);
    QVERIFY(ui.searchButton->hasFocus());
    // Showing the panel and moving the focus must not start a search.
    QVERIFY(m_host->handed.isEmpty());
}

// Takes over the rows of form_data(), including the prompt column, which enterAndButton() does not
// fetch.
void TestTextPanels::enterAndButton_data()
{
    form_data();
}

void TestTextPanels::enterAndButton()
{
    QFETCH(int, index);
    TextSearchPanel *panel = showPanel(index);
    const TextPanelForm ui(panel);
    ui.patternEdit->setFocus();
    QTest::keyClicks(ui.patternEdit, QStringLiteral("96/123"));
    QVERIFY(m_host->handed.isEmpty()); // typing searches nothing
    // Key_Enter is the key on the number pad; the other tests press Key_Return, so both keys are
    // covered.
    QTest::keyClick(ui.patternEdit, Qt::Key_Enter);
    QCOMPARE(m_host->handed, QList<BookQuery>{expectedQuery(index, QStringLiteral("96/123"))});
    QTest::keyClick(ui.patternEdit, Qt::Key_Tab);
    QTest::keyClick(ui.searchButton, Qt::Key_Return);
    QTest::keyClick(ui.searchButton, Qt::Key_Space);
    // One query from Enter in the field, one from Return and one from Space on the button make 3.
    // The text did not change in between, which shows that handed counts repeats too.
    QCOMPARE(m_host->handed.size(), 3);
    QCOMPARE(m_host->handed.constLast(), expectedQuery(index, QStringLiteral("96/123")));
}

void TestTextPanels::rejectedPattern_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("message");
    // Shared by the rows where a set is opened and not closed, whether the bracket stands alone or
    // follows other text.
    const QString unclosed = QStringLiteral("Скобка «[» не закрыта. Чтобы найти сам знак «[», напишите [[].");
    for (int index : {Name, RegNo}) {
        const char *panel = index == Name ? "title" : "number";
        QTest::addRow("%s: open bracket", panel) << index << QStringLiteral("[") << unclosed;
        QTest::addRow("%s: unclosed set", panel) << index << QStringLiteral("96/[12") << unclosed;
        // The message quotes the range as typed and offers it with its ends swapped, so both forms
        // depend on the input.
        QTest::addRow("%s: reversed range", panel)
            << index << QStringLiteral("[я-а]") << QStringLiteral("Диапазон «я-а» задан в обратном порядке: напишите «а-я».");
        QTest::addRow("%s: two hyphens", panel)
            << index << QStringLiteral("[0--9]") << QStringLiteral("Два дефиса подряд в скобках «[ ]» недопустимы.");
    }
}

// Runs a valid search first, then a refused one, then a corrected one, so handed goes 1, 1, 2.
// Without the first search there would be no earlier query to show that a refused pattern leaves
// it in place.
void TestTextPanels::rejectedPattern()
{
    QFETCH(int, index);
    QFETCH(QString, typed);
    QFETCH(QString, message);
    TextSearchPanel *panel = showPanel(index);
    const TextPanelForm form(panel);
    // Looked up by object name, so renaming the label in the panel fails the next check.
    auto *problem = panel->findChild<QLabel *>(QStringLiteral("patternProblemLabel"));
    QVERIFY(problem);
    QVERIFY(!problem->isVisible());
    form.patternEdit->setText(QStringLiteral("грипп"));
    QTest::keyClick(form.patternEdit, Qt::Key_Return);
    // A copy, not a reference, so it keeps the first query even if the host's lastQuery changes.
    const BookQuery shownSearch = m_host->lastQuery;

    // The message stands under the field and the list keeps the last search.
    form.patternEdit->setText(typed);
    QTest::keyClick(form.patternEdit, Qt::Key_Return);
    QCOMPARE(m_host->handed.size(), 1);
    QCOMPARE(m_host->lastQuery, shownSearch);
    QVERIFY(problem->isVisible());
    QCOMPARE(problem->text(), message);
    // geometry() is relative to the parent widget, so this and the next check mean something only
    // while the field, the message and the note share one parent.
    QVERIFY(problem->geometry().top() >= form.patternEdit->geometry().bottom());
    QVERIFY(problem->geometry().bottom() <= form.wildcardNoteLabel->geometry().top());
    // A screen reader has it with the field, before the note on wildcards,
    // and is told it as a notification.
    const QString note = form.wildcardNoteLabel->text();
    // Makes sure the note has its real text; with an empty one the comparisons of the description
    // below would prove little.
    QVERIFY(note.contains(QStringLiteral("подстановочные символы")));
    QAccessibleInterface *field = QAccessible::queryAccessibleInterface(form.patternEdit);
    QCOMPARE(field->text(QAccessible::Description), message + QLatin1Char(' ') + note);
    QAccessibleInterface *told = QAccessible::queryAccessibleInterface(problem);
    QCOMPARE(told->role(), QAccessible::Notification);
    QCOMPARE(told->text(QAccessible::Name), QStringLiteral("Ошибка в шаблоне"));
    QCOMPARE(told->text(QAccessible::Description), message);

    // A corrected text searches and the message goes, from the description too.
    QTest::keyClick(form.patternEdit, Qt::Key_Backspace);
    QVERIFY(!problem->isVisible());
    // The same interface as before is read again, so the description must follow the state of the
    // panel and not be fixed when the interface is made.
    QCOMPARE(field->text(QAccessible::Description), note);
    // A set holding only "[", the way to search for the bracket itself that the message for
    // unclosed sets recommends.
    form.patternEdit->setText(QStringLiteral("[[]"));
    QTest::keyClick(form.patternEdit, Qt::Key_Return);
    QCOMPARE(m_host->handed.size(), 2);
    QCOMPARE(m_host->failures.constLast(), QString());
    QVERIFY(!problem->isVisible());
}

// Book 17 is spelled with ё: with the option off, only the ё spelling finds it. With it on, both
// spellings do, and so does е inside a set.
void TestTextPanels::yoMatchesYe_data()
{
    QTest::addColumn<bool>("ignoreYo");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QList<qint64>>("books");
    QTest::newRow("on: е finds ё") << true << QStringLiteral("бруцеллез") << QList<qint64>{17};
    QTest::newRow("on: ё finds ё") << true << QStringLiteral("бруцеллёз") << QList<qint64>{17};
    QTest::newRow("on: in a set") << true << QStringLiteral("бруцелл[е]з") << QList<qint64>{17};
    QTest::newRow("off: е is not ё") << false << QStringLiteral("бруцеллез") << QList<qint64>{};
    QTest::newRow("off: ё finds ё") << false << QStringLiteral("бруцеллёз") << QList<qint64>{17};
}

void TestTextPanels::yoMatchesYe()
{
    QFETCH(bool, ignoreYo);
    QFETCH(QString, typed);
    QFETCH(QList<qint64>, books);
    // Set before the panel is created, so the result holds whether the option is read then or at
    // the search.
    setIgnoreYo(ignoreYo);
    // A failing QCOMPARE returns early, and the guard still switches the option off. The other
    // tests expect the text to be searched exactly as typed and would otherwise inherit this row's
    // setting.
    const auto restore = qScopeGuard([] { setIgnoreYo(false); });
    const TextPanelForm form(showPanel(Name));
    form.patternEdit->setText(typed);
    QTest::keyClick(form.patternEdit, Qt::Key_Return);
    QCOMPARE(m_host->failures, QStringList{QString()});
    QCOMPARE(idsOf(m_host->lastResult), books);
}

void TestTextPanels::equalTextAcrossPanels()
{
    TextSearchPanel *title = showPanel(Name);
    TextSearchPanel *number = showPanel(RegNo);
    number->hide();
    const TextPanelForm titleForm(title), numberForm(number);
    titleForm.patternEdit->setText(QStringLiteral("грипп"));
    QTest::mouseClick(titleForm.searchButton, Qt::LeftButton);
    // Unchanged text: the same SQL text, which the host does not run again.
    QTest::mouseClick(titleForm.searchButton, Qt::LeftButton);
    // The second click is handed over but not run, because it repeats the query run last.
    QCOMPARE(m_host->ran.size(), 1);
    QCOMPARE(m_host->handed.size(), 2);

    // A search in the other panel in between: the same text runs again.
    title->hide();
    number->show();
    QTest::keyClicks(numberForm.patternEdit, QStringLiteral("123"));
    QTest::mouseClick(numberForm.searchButton, Qt::LeftButton);
    number->hide();
    title->show();
    QCOMPARE(titleForm.patternEdit->text(), QStringLiteral("грипп")); // kept while hidden
    QTest::mouseClick(titleForm.searchButton, Qt::LeftButton);
    // The title query appears twice because a repeat is skipped only against the last query, not
    // against all earlier ones. The extra parentheses are needed since the preprocessor would
    // split the macro's arguments at the commas between the list's items; braces do not prevent
    // that.
    QCOMPARE(m_host->ran, (QList<BookQuery>{expectedQuery(Name, QStringLiteral("грипп")), expectedQuery(RegNo, QStringLiteral("123")), expectedQuery(Name, QStringLiteral("грипп"))}));
    // A changed text runs.
    QTest::keyClick(titleForm.patternEdit, Qt::Key_A);
    QTest::mouseClick(titleForm.searchButton, Qt::LeftButton);
    QCOMPARE(m_host->ran.size(), 4);
    QCOMPARE(numberForm.patternEdit->text(), QStringLiteral("123"));
}

// The text is set but never searched, so any entry in handed would have to come from hiding,
// showing or reopening.
void TestTextPanels::refreshAndShowingIgnored()
{
    TextSearchPanel *panel = showPanel(Name);
    const TextPanelForm form(panel);
    form.patternEdit->setText(QStringLiteral("грипп"));
    panel->hide();
    panel->show();
    // The catalogue reopened: nothing happens to a text panel.
    m_host->catalogue().close();
    m_host->catalogue().open();
    QVERIFY(m_host->handed.isEmpty());
    QCOMPARE(form.patternEdit->text(), QStringLiteral("грипп"));
}

// The class with Q_OBJECT is declared in this .cpp, so the moc output has to be included at the
// end, where the class is already known.
FOLIO_TEST_MAIN(TestTextPanels)
#include "tst_textpanels.moc"
