#pragma once

#include <QElapsedTimer>
#include <QTimer>
#include <algorithm>

// The main thread's longest stand-still while it lives: a 10 ms timer's
// longest gap between two ticks. A main thread that waits on a peer shows the
// wait here, however the wait is spread over events.
class StallMeter
{
public:
    StallMeter()
    {
        m_clock.start();
        m_timer.setInterval(10);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            const qint64 now = m_clock.elapsed();
            m_longest = std::max(m_longest, now - m_last);
            m_last = now;
        });
        m_timer.start();
    }
    // Milliseconds, counting the time since the last tick.
    qint64 longestMs() const { return std::max(m_longest, m_clock.elapsed() - m_last); }

private:
    QTimer m_timer;
    QElapsedTimer m_clock;
    qint64 m_last = 0;
    qint64 m_longest = 0;
};
