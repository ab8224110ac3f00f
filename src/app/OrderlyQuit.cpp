/*
 * Turns a quit request into timer steps: `request` starts the timer, and each timeout closes one
 * popup or modal widget. When none is left, the timer stops, the windows are closed if the main
 * one is visible, and the quit function is called.
 */
#include "app/OrderlyQuit.h"

#include "base/QuitSignals.h"

#include <QApplication>
#include <QDialog>
#include <QWidget>

OrderlyQuit::OrderlyQuit(QWidget &window, QuitFunction quit)
    : QObject(&window), m_window(window), m_quit(std::move(quit)), m_signals(new QuitSignals(this))
{
    connect(m_signals, &QuitSignals::received, this, &OrderlyQuit::request);
    // Each step runs from the innermost loop, after the widget closed by the
    // step before has let its own loop return.
    m_step.setInterval(0);
    connect(&m_step, &QTimer::timeout, this, &OrderlyQuit::closeNext);
}

OrderlyQuit::~OrderlyQuit() = default;

void OrderlyQuit::defaultQuit()
{
    QCoreApplication::quit();
}

void OrderlyQuit::request()
{
    m_requested = true;
    m_step.start();
}

void OrderlyQuit::closeNext()
{
    if (QWidget *popup = QApplication::activePopupWidget()) {
        popup->close();
        return;
    }
    if (QWidget *modal = QApplication::activeModalWidget()) {
        if (auto *dialog = qobject_cast<QDialog *>(modal))
            dialog->reject();
        else
            modal->close();
        // The timer keeps running, so the next timeout looks again for whatever is then on top.
        return;
    }
    m_step.stop();
    if (m_window.isVisible()) {
        m_window.close();
        QApplication::closeAllWindows();
    }
    m_quit();
}
