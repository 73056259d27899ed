#pragma once

#include <QDateTime>
#include <QObject>
#include <QTimer>
#include <functional>

// A repeating timer on fixed dates: first at a given moment, then every
// interval after it (first + k x interval), without drift. A moment already
// past fires on the next pass of the event loop; dates missed while the
// machine slept are skipped, not caught up one by one.
class AlignedTimer : public QObject
{
    Q_OBJECT
public:
    using Now = std::function<QDateTime()>;
    explicit AlignedTimer(QObject *parent = nullptr, Now now = {});

    void start(const QDateTime &firstFire, qint64 intervalMs);
    void stop();
    bool isActive() const { return m_active; }
    QDateTime nextFireDate() const { return QDateTime::fromMSecsSinceEpoch(m_nextMs); }
    qint64 intervalMs() const { return m_intervalMs; }

    // The first whole multiple of step seconds counted from base that is not
    // earlier than now (base itself when it is not earlier). step >= 1.
    static QDateTime firstStepNotBefore(const QDateTime &base, qint64 stepSeconds, const QDateTime &now);

Q_SIGNALS:
    void fired();

private:
    void arm();
    void onTimeout();
    qint64 nowMs() const;

    // Dates are kept as milliseconds since the epoch: arithmetic on local
    // QDateTimes asks the C library for the zone, which re-reads the zone file
    // each time, and this runs at every firing of every widget's timer.
    Now m_now;
    QTimer m_timer;
    qint64 m_nextMs = 0;
    qint64 m_expectedMs = 0; // when the armed wait ends, by the wall clock
    qint64 m_intervalMs = 1000;
    bool m_active = false;
};
