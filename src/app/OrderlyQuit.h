#pragma once

#include <QObject>
#include <QTimer>

#include <functional>

class QWidget;
class QuitSignals;

// Ends the program as «Выход» does when the session ends it (SIGTERM,
// SIGINT, SIGHUP): open menus and dialogs are closed first, one after the
// other as their own loops return (a dialog may lead to another), then the
// main window, so that it stores what it stores on an orderly quit, and
// then any other window. A signal before the window is shown only closes
// the dialogs of the start-up: the start asks `isRequested` and ends.
class OrderlyQuit : public QObject
{
    Q_OBJECT

public:
    using QuitFunction = std::function<void()>;

    explicit OrderlyQuit(QWidget &window, QuitFunction quit = defaultQuit);
    ~OrderlyQuit() override;

    bool isRequested() const { return m_requested; }
    void request();

private:
    static void defaultQuit();
    void closeNext();

    QWidget &m_window;
    QuitFunction m_quit;
    QuitSignals *m_signals;
    QTimer m_step;
    bool m_requested = false;
};
