#pragma once

#include "app/MainWindow.h"

#include "TestEnvironment.h"

#include <QTemporaryDir>

#include <memory>

class BookQuery;

// Serves the event loop until the window's book list has loaded (or
// stopped, or failed); false when it is still loading after 30 s.
bool waitForList(MainWindow &window);
// Runs a query as the book list and waits until it has loaded.
bool loadList(MainWindow &window, const BookQuery &query);

// A main window started on a private copy of a fixture catalogue, with the
// settings of both scopes redirected and no search panel chosen.
class MainWindowFixture
{
public:
    explicit MainWindowFixture(const QString &fixture = QStringLiteral("books-edge.mdb"));
    ~MainWindowFixture();

    MainWindow &window() { return *m_window; }
    QString catalogueFile() const { return m_catalogue; }
    QString folder() const { return m_dir.path(); }

    // Makes the row of a document current in the book list, once it has
    // loaded; false when the list does not show it.
    bool selectBook(qint64 bookId);
    // The documents the book list shows, top to bottom, once it has loaded.
    QList<qint64> shownBookIds();

private:
    ScopedSettings m_settings;
    QTemporaryDir m_dir;
    QString m_catalogue;
    std::unique_ptr<MainWindow> m_window;
};
