#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

// Notes the longest gap between the ticks of a 5 ms timer while it runs:
// how long the event loop was held up at most.
class LoopWatch
{
public:
    LoopWatch()
    {
        m_timer.setInterval(5);
        QObject::connect(&m_timer, &QTimer::timeout, [this] { m_longest = qMax(m_longest, m_tick.restart()); });
    }
    void start()
    {
        m_longest = 0;
        m_tick.start();
        m_timer.start();
    }
    qint64 stop()
    {
        m_timer.stop();
        return m_longest;
    }

private:
    QTimer m_timer;
    QElapsedTimer m_tick;
    qint64 m_longest = 0;
};
