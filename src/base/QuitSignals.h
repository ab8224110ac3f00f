#pragma once

#include <QObject>

class QSocketNotifier;

// SIGTERM, SIGINT and SIGHUP (a logout, a shutdown, `kill`, Ctrl+C in the
// terminal, the terminal closed) as a Qt signal in the thread that made
// this object. The handler only writes the signal's number into a socket
// pair; its notifier reads it in the event loop, where anything may be
// done. A second signal that arrives before the event loop has read the
// first ends the program at once, so that a program that no longer answers
// can still be stopped. One object at a time; its destruction gives the
// signals back their earlier handling.
class QuitSignals : public QObject
{
    Q_OBJECT

public:
    explicit QuitSignals(QObject *parent = nullptr);
    ~QuitSignals() override;

signals:
    void received(int signalNumber);

private:
    void readSignal();

    QSocketNotifier *m_notifier = nullptr;
};
