/*
 * Polls for the active modal widget every 10 ms, so a test can go through code that blocks in a
 * message box.
 */
#pragma once

#include <QApplication>
#include <QMessageBox>
#include <QStringList>
#include <QTimer>

// Closes every message box shown while it lives, and keeps their texts.
class MessageBoxCounter
{
public:
    MessageBoxCounter()
    {
        m_timer.setInterval(10);
        // The timer also fires inside the box's own event loop, and done() ends that loop.
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            if (box && box->isVisible()) {
                texts.append(box->text());
                box->done(QMessageBox::Ok);
            }
        });
        m_timer.start();
    }

    int count() const { return static_cast<int>(texts.size()); }

    QStringList texts;

private:
    QTimer m_timer;
};
