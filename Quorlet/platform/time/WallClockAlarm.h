#pragma once

#include <QObject>
#include <QTimer>

class QSocketNotifier;
struct itimerspec;

// An alarm on the wall clock. A timer on the monotonic clock (QTimer) that
// aims at a wall-clock moment goes astray when the wall clock is set or the
// machine sleeps: the monotonic clock neither jumps with the one nor runs
// during the other. This alarm is a timerfd on CLOCK_REALTIME with an
// absolute expiry: it goes off when the wall clock reaches the moment, at
// once on a resume that passed it, and it tells as soon as the wall clock is
// set (by hand, by NTP, by the kernel on a resume), through
// TFD_TIMER_CANCEL_ON_SET. No polling: an idle alarm costs nothing.
//
// Where no timerfd can be made, a monotonic timer stands in that goes off at
// least once an hour, so that a changed clock is noticed within the hour.
class WallClockAlarm : public QObject
{
    Q_OBJECT
public:
    explicit WallClockAlarm(QObject *parent = nullptr);
    ~WallClockAlarm() override;

    // Goes off once, when the wall clock has moved on by ms from now (at once
    // for 0 or less). Re-arming replaces the previous moment.
    void arm(qint64 ms);
    // The last ms given to arm(), or -1.
    qint64 armedInterval() const { return m_armedMs; }
    // False when the stand-in timer runs: clock changes are then not told.
    bool tellsClockChanges() const { return m_fd >= 0; }
    // True while the stand-in timer is counting (no descriptor, or it could
    // not be armed).
    bool standInRunning() const { return m_fallback.isActive(); }

    // Tests stand in for timerfd_settime(2): same arguments, same result.
    // nullptr puts the system's back.
    using SetTimeFunction = int (*)(int, int, const itimerspec *, itimerspec *);
    static void setSetTimeForTesting(SetTimeFunction setTime);

Q_SIGNALS:
    // The armed moment was reached (or, for the stand-in, an hour passed).
    void reached();
    // The wall clock was set; the armed moment stays armed.
    void clockChanged();

private:
    void readable();
    int m_fd = -1;
    QSocketNotifier *m_notifier = nullptr;
    QTimer m_fallback;
    qint64 m_armedMs = -1;
};
