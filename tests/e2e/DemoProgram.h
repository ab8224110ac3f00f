#pragma once

// What the end-to-end tests share: the program started as a new user starts
// it, on the demo catalogue beside it; the user's ways of driving it with the
// keyboard; and the demo's contents, read from its JSON copy, which say what
// a search ought to find without asking the program.
//
// A test that includes this includes "ui_MainWindow.h" itself as well, so that
// the build generates the form's header for it.

#include "booklist/BookListModel.h"
#include "booklist/BookListRoles.h"
#include "booklist/BookListView.h"
#include "app/MainWindow.h"
#include "MainWindowFixture.h"
#include "base/PathSettings.h"
#include "base/SettingsStore.h"
#include "search/ListPanel.h"
#include "viewer/DocumentViewer.h"
#include "ui_MainWindow.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QRegularExpression>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <memory>

namespace Demo {

// The selector's items.
enum SearchType {
    Rubrics,
    Authors,
    Institutions,
    Years,
    Types,
    Titles,
    RegNos
};

// ---------------------------------------------------------------------------
// The demo catalogue's contents

// One table of the demo's JSON copy.
class Table
{
public:
    explicit Table(const QJsonObject &table)
    {
        for (const QJsonValue &column : table.value(QStringLiteral("columns")).toArray())
            m_columns.append(column.toObject().value(QStringLiteral("name")).toString());
        for (const QJsonValue &row : table.value(QStringLiteral("rows")).toArray())
            rows.append(row.toArray());
    }

    QJsonValue value(const QJsonArray &row, const QString &column) const
    {
        return row.at(m_columns.indexOf(column));
    }

    QList<QJsonArray> rows;

private:
    QStringList m_columns;
};

inline Table table(const QString &name)
{
    static const QJsonObject tables = [] {
        QFile file(QStringLiteral(FOLIOSCOPE_SOURCE_DIR "/demo/books.json"));
        if (!file.open(QIODevice::ReadOnly))
            qFatal("the demo's JSON copy cannot be read");
        return QJsonDocument::fromJson(file.readAll()).object().value(QStringLiteral("tables")).toObject();
    }();
    return Table(tables.value(name).toObject());
}

// The documents whose column `column` of Book passes `test`, sorted.
template <class Test>
QList<qint64> booksWhere(const QString &column, Test test)
{
    const Table books = table(QStringLiteral("Book"));
    QList<qint64> ids;
    for (const QJsonArray &row : books.rows)
        if (test(books.value(row, column)))
            ids.append(books.value(row, QStringLiteral("Book_ID")).toInteger());
    std::sort(ids.begin(), ids.end());
    return ids;
}

// The documents that a link table joins to the rows of `table` passing
// `test`, through the key `key`; one entry per link, as a join gives them.
template <class Test>
QList<qint64> linkedBooks(const QString &tableName, const QString &key, const QString &links, Test test)
{
    const Table owners = table(tableName);
    QList<qint64> keys;
    for (const QJsonArray &row : owners.rows)
        if (test(owners, row))
            keys.append(owners.value(row, key).toInteger());
    const Table link = table(links);
    QList<qint64> ids;
    for (const QJsonArray &row : link.rows)
        if (keys.contains(link.value(row, key).toInteger()))
            ids.append(link.value(row, QStringLiteral("Book_Id")).toInteger());
    std::sort(ids.begin(), ids.end());
    return ids;
}

// The documents that a row of a list panel stands for, worked out from the
// text the row shows.
inline QList<qint64> booksOfListRow(SearchType type, QString shown)
{
    shown.replace(QChar(QChar::Nbsp), QLatin1Char(' '));
    switch (type) {
    case Rubrics: {
        const QRegularExpressionMatch codes = QRegularExpression(QStringLiteral("^(\\d+)\\.(\\d+)\\.(\\d+)\\. ")).match(shown);
        const Table rubrics = table(QStringLiteral("Book_Rubrica"));
        QList<qint64> ids;
        for (const QJsonArray &row : rubrics.rows)
            if (codes.hasMatch() && rubrics.value(row, QStringLiteral("Code1")).toInteger() == codes.captured(1).toInt()
                && rubrics.value(row, QStringLiteral("Code2")).toInteger() == codes.captured(2).toInt()
                && rubrics.value(row, QStringLiteral("Code3")).toInteger() == codes.captured(3).toInt())
                ids.append(rubrics.value(row, QStringLiteral("Book_Id")).toInteger());
        std::sort(ids.begin(), ids.end());
        return ids;
    }
    case Authors:
        return linkedBooks(QStringLiteral("Author"), QStringLiteral("Author_Id"), QStringLiteral("Book_Author"),
                           [&](const Table &authors, const QJsonArray &row) {
                               return authors.value(row, QStringLiteral("Name")).toString() + QLatin1Char(' ')
                                   + authors.value(row, QStringLiteral("Initials")).toString()
                                   == shown;
                           });
    case Institutions:
        return linkedBooks(QStringLiteral("Institution"), QStringLiteral("Inst_Id"), QStringLiteral("Book_Institution"),
                           [&](const Table &institutions, const QJsonArray &row) {
                               return institutions.value(row, QStringLiteral("Name")).toString() == shown;
                           });
    case Years:
        return booksWhere(QStringLiteral("Year"), [&](const QJsonValue &year) {
            return QStringLiteral("%1 год").arg(year.toInteger()) == shown;
        });
    case Types: {
        const QHash<QString, QString> codes{{QStringLiteral("Инструкция по применению"), QStringLiteral("ИПП")},
                                            {QStringLiteral("Методические рекомендации"), QStringLiteral("МР")},
                                            {QStringLiteral("Методические указания"), QStringLiteral("МУ")}};
        return booksWhere(QStringLiteral("Type"), [&](const QJsonValue &code) { return code.toString() == codes.value(shown); });
    }
    default:
        return {};
    }
}

// The documents whose title or annotation contains `word`, in any letter case.
inline QList<qint64> booksWithText(const QString &word)
{
    const Table books = table(QStringLiteral("Book"));
    QList<qint64> ids;
    for (const QJsonArray &row : books.rows)
        if (books.value(row, QStringLiteral("Title")).toString().contains(word, Qt::CaseInsensitive)
            || books.value(row, QStringLiteral("Annotation")).toString().contains(word, Qt::CaseInsensitive))
            ids.append(books.value(row, QStringLiteral("Book_ID")).toInteger());
    std::sort(ids.begin(), ids.end());
    return ids;
}

inline QList<qint64> booksWithRegNoPrefix(const QString &prefix)
{
    return booksWhere(QStringLiteral("RegNo"), [&](const QJsonValue &regNo) {
        return regNo.toString().startsWith(prefix, Qt::CaseInsensitive);
    });
}

// The file name of a document's PDF: its PDFName, else its RegNo, and ".pdf".
inline QString pdfFileOf(qint64 bookId)
{
    const Table books = table(QStringLiteral("Book"));
    for (const QJsonArray &row : books.rows) {
        if (books.value(row, QStringLiteral("Book_ID")).toInteger() != bookId)
            continue;
        const QString name = books.value(row, QStringLiteral("PDFName")).toString().trimmed();
        return (name.isEmpty() ? books.value(row, QStringLiteral("RegNo")).toString().trimmed() : name)
            + QStringLiteral(".pdf");
    }
    return QString();
}

// The authors of a document as its annotation names them: "Name Initials"
// with a no-break space, in their order, joined by ", ".
inline QString authorLine(qint64 bookId)
{
    const Table links = table(QStringLiteral("Book_Author"));
    QList<std::pair<qint64, qint64>> order; // OrdNo, Author_Id
    for (const QJsonArray &row : links.rows)
        if (links.value(row, QStringLiteral("Book_Id")).toInteger() == bookId)
            order.append({links.value(row, QStringLiteral("OrdNo")).toInteger(),
                          links.value(row, QStringLiteral("Author_Id")).toInteger()});
    std::sort(order.begin(), order.end());
    const Table authors = table(QStringLiteral("Author"));
    QStringList names;
    for (const auto &[ordNo, id] : order)
        for (const QJsonArray &row : authors.rows)
            if (authors.value(row, QStringLiteral("Author_Id")).toInteger() == id)
                names.append(authors.value(row, QStringLiteral("Name")).toString() + QChar(QChar::Nbsp)
                             + authors.value(row, QStringLiteral("Initials")).toString());
    return names.join(QStringLiteral(", "));
}

// ---------------------------------------------------------------------------
// The program

// Stores a machine-wide value, as an administrator sets it up beforehand.
inline bool storeMachineWide(const SettingKey<QString> &key, const QString &value)
{
    SettingsStore::Writer machine(SettingsStore::Scope::Machine);
    machine.write(key, value);
    return machine.commit() == SettingsStore::WriteResult::Stored;
}

// Every dialog or message box that comes up while this lives is noted and
// closed: for the stretches in which the program is to ask the user nothing.
class UnaskedDialogs
{
public:
    UnaskedDialogs()
    {
        m_timer.setInterval(10);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            // An unseen modal (holding the input while a catalogue imports) asks nothing.
            QWidget *modal = QApplication::activeModalWidget();
            if (!modal || !modal->isVisible() || modal->testAttribute(Qt::WA_DontShowOnScreen))
                return;
            const auto *box = qobject_cast<QMessageBox *>(modal);
            seen.append(QStringLiteral("%1 \"%2\" %3")
                            .arg(QString::fromLatin1(modal->metaObject()->className()), modal->windowTitle(),
                                 box ? box->text() : QString()));
            if (auto *dialog = qobject_cast<QDialog *>(modal))
                dialog->reject();
            else
                modal->close();
        });
        m_timer.start();
    }

    QString list() const { return seen.join(QStringLiteral("; ")); }

    QStringList seen;

private:
    QTimer m_timer;
};

// One start of the program, as its entry point does it: the defaults beside
// the program, then whatever the settings hold; the window shown maximised
// and active. Closing it (if the test has not) is the user's close box.
// Waits, as a user would, until the window's list panels have read their lists.
inline bool waitForLists(QWidget &window)
{
    return QTest::qWaitFor([&window] {
        const QList<ListPanel *> panels = window.findChildren<ListPanel *>();
        return std::none_of(panels.begin(), panels.end(), [](const ListPanel *panel) { return panel->isReading(); });
    });
}

class Start
{
public:
    Start()
    {
        PathSettings::current().setDefaults();
        m_window = std::make_unique<MainWindow>();
        started = m_window->initialize();
        if (!started)
            return;
        m_window->showMaximized();
        shown = QTest::qWaitForWindowExposed(m_window.get());
        m_window->activateWindow();
        shown = shown && QTest::qWaitForWindowActive(m_window.get()) && waitForLists(*m_window);
    }

    ~Start()
    {
        if (m_window && m_window->isVisible())
            m_window->close();
    }

    MainWindow &window() const { return *m_window; }
    Ui::MainWindow &ui() const { return *m_window->ui(); }

    bool started = false;
    bool shown = false;

private:
    std::unique_ptr<MainWindow> m_window;
};

// ---------------------------------------------------------------------------
// The user's ways

// Chooses a search type as a keyboard user does: the focus into the
// selector, then the arrow keys. Returns the panel shown for it.
inline QWidget *chooseSearchType(MainWindow &window, int index)
{
    QComboBox *selector = window.searchTypeSelector();
    selector->setFocus(Qt::ShortcutFocusReason);
    if (QApplication::focusWidget() != selector)
        return nullptr;
    for (int presses = 0; presses < MainWindow::SearchTypeCount && selector->currentIndex() != index; ++presses)
        QTest::keyClick(selector, selector->currentIndex() < index ? Qt::Key_Down : Qt::Key_Up);
    QWidget *panel = window.searchPanel(index);
    return selector->currentIndex() == index && panel && panel->isVisible() && waitForLists(window) ? panel : nullptr;
}

// Presses Tab until the focus is on `target` (or inside it); false when it
// does not get there within `presses` presses.
inline bool tabTo(const QWidget *target, int presses = 6)
{
    for (int press = 0; press < presses; ++press) {
        QWidget *focus = QApplication::focusWidget();
        if (!focus)
            return false;
        QTest::keyClick(focus, Qt::Key_Tab);
        focus = QApplication::focusWidget();
        if (focus && (focus == target || target->isAncestorOf(focus)))
            return true;
    }
    return false;
}

// The count the status bar gives for the book list, "N документ…" with the
// noun in the form the number takes; 0 for an empty list (the panel is
// empty then), -1 for any other text.
inline int statusCount(MainWindow &window)
{
    const QString text = window.statusText()->text();
    if (text.isEmpty())
        return 0;
    const QRegularExpressionMatch match = QRegularExpression(QStringLiteral("^(\\d+) (документ|документа|документов)$")).match(text);
    if (!match.hasMatch())
        return -1;
    const int count = match.captured(1).toInt();
    const int lastTwo = count % 100;
    const int last = count % 10;
    const QString noun = lastTwo >= 11 && lastTwo <= 14 ? QStringLiteral("документов")
        : last == 1                                     ? QStringLiteral("документ")
        : last >= 2 && last <= 4                        ? QStringLiteral("документа")
                                                        : QStringLiteral("документов");
    return match.captured(2) == noun ? count : -1;
}

// The documents the book list shows, by the identifiers of its rows, sorted.
inline QList<qint64> shownBooks(MainWindow &window)
{
    const QAbstractItemModel *rows = window.ui()->bookListView->model();
    QList<qint64> ids;
    for (int row = 0; row < rows->rowCount(); ++row)
        ids.append(rows->index(row, 0).data(BookListRoles::BookId).toLongLong());
    std::sort(ids.begin(), ids.end());
    return ids;
}

// Types a text key by key; Cyrillic letters too, which QTest::keyClicks
// cannot send.
inline void typeText(QWidget *widget, const QString &text)
{
    for (const QChar letter : text)
        QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, QString(letter), Qt::NoModifier);
}

// The document of the book list's current row, as the row shows it; 0 when
// there is none.
inline qint64 currentBook(MainWindow &window)
{
    const QModelIndex current = window.ui()->bookListView->currentIndex();
    return current.isValid() ? current.data(BookListRoles::BookId).toLongLong() : 0;
}

// The viewer has finished opening the document asked for last (shown, or
// told why not); false when it is still opening after a few seconds.
inline bool documentOpened(MainWindow &window)
{
    return QTest::qWaitFor([&window] { return !window.viewer()->isOpening(); }, 10000);
}

// Chooses a text panel, types `text` into its box and presses Enter.
inline bool searchFor(MainWindow &window, int index, const QString &text)
{
    QWidget *panel = chooseSearchType(window, index);
    if (!panel)
        return false;
    auto *box = panel->findChild<QLineEdit *>(QStringLiteral("patternEdit"));
    if (!box || !tabTo(box))
        return false;
    box->selectAll();
    typeText(box, text);
    QTest::keyClick(box, Qt::Key_Return);
    return waitForList(window);
}

// The offscreen platform leaves a pop-up menu that has closed as the active
// window, so no key reaches the main window; on a desktop the main window
// never loses the activation to a pop-up.
inline bool activateAfterPopup(QWidget &window)
{
    QApplication::setActiveWindow(&window);
    return QTest::qWaitFor([&window] { return QApplication::activeWindow() == &window; });
}

// Opens a menu of the menu bar with the mouse and clicks one of its items;
// false when the item is not in the menu or not enabled.
inline bool clickMenuItem(MainWindow &window, QMenu *menu, QAction *item)
{
    QMenuBar *bar = window.ui()->mainMenuBar;
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(menu->menuAction()).center());
    if (!QTest::qWaitFor([menu] { return menu->isVisible(); }))
        return false;
    if (!menu->actions().contains(item) || !item->isEnabled()) {
        menu->close();
        return false;
    }
    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(item).center());
    return QTest::qWaitFor([menu] { return !menu->isVisible(); }) && (!window.isVisible() || activateAfterPopup(window));
}

// Copies a folder with its files (one level, as the PDF folder is).
inline bool copyFolder(const QString &from, const QString &to)
{
    if (!QDir().mkpath(to))
        return false;
    const QStringList files = QDir(from).entryList(QDir::Files);
    for (const QString &file : files)
        if (!QFile::copy(from + QLatin1Char('/') + file, to + QLatin1Char('/') + file))
            return false;
    return !files.isEmpty();
}

// The PDF folder the build placed beside the program; only read.
inline QString demoPdfFolder()
{
    return PathSettings::programFolder() + QStringLiteral("PDF");
}

} // namespace Demo
