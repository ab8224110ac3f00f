#pragma once

#include <QAbstractButton>
#include <QApplication>
#include <QList>
#include <QMessageBox>
#include <QPointer>
#include <QTimer>

struct SeenMessageBox
{
    QString caption;
    QString text;
    QMessageBox::Icon icon;
    QWidget *owner;
};

// Answers every message box that comes up while it lives with its OK button,
// and notes it.
class MessageBoxSpy
{
public:
    MessageBoxSpy()
    {
        m_timer.setInterval(10);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            if (!box || !box->isVisible() || m_answered.contains(box))
                return;
            m_answered.append(box);
            seen.append({box->windowTitle(), box->text(), box->icon(), box->parentWidget()});
            box->button(QMessageBox::Ok)->click();
        });
        m_timer.start();
    }

    QList<SeenMessageBox> seen;

private:
    QTimer m_timer;
    // Boxes once answered; a box freed since leaves a null, so a new box at
    // the same address is answered too.
    QList<QPointer<QMessageBox>> m_answered;
};
