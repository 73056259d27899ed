#include "measurement/AlignedTimer.h"

#include <algorithm>

AlignedTimer::AlignedTimer(QObject *parent, Now now)
    : QObject(parent)
    , m_now(now ? std::move(now) : Now([] { return QDateTime::currentDateTime(); }))
{
    m_timer.setSingleShot(true);
    m_timer.setTimerType(Qt::PreciseTimer);
    connect(&m_timer, &QTimer::timeout, this, &AlignedTimer::onTimeout);
}

QDateTime AlignedTimer::firstStepNotBefore(const QDateTime &base, qint64 stepSeconds, const QDateTime &now)
{
    const qint64 stepMs = std::max<qint64>(1, stepSeconds) * 1000;
    const qint64 behind = base.msecsTo(now);
    if (behind <= 0)
        return base;
    const qint64 steps = (behind + stepMs - 1) / stepMs;
    return base.addMSecs(steps * stepMs);
}

void AlignedTimer::start(const QDateTime &firstFire, qint64 intervalMs)
{
    m_intervalMs = std::max<qint64>(1, intervalMs);
    m_next = firstFire;
    m_active = true;
    arm();
}

void AlignedTimer::stop()
{
    m_active = false;
    m_timer.stop();
}

void AlignedTimer::arm()
{
    const QDateTime now = m_now();
    const qint64 wait = std::max<qint64>(0, now.msecsTo(m_next));
    // QTimer takes an int; a far date is re-armed when the first wait ends.
    const qint64 chunk = std::min<qint64>(wait, 24LL * 3600 * 1000);
    m_expected = now.addMSecs(chunk);
    m_timer.start(int(chunk));
}

void AlignedTimer::onTimeout()
{
    if (!m_active)
        return;
    const QDateTime now = m_now();
    // The wait runs on the monotonic clock: when the wall clock was set back
    // meanwhile, the dates move back with it instead of pausing the timer.
    const qint64 setBack = now.msecsTo(m_expected);
    if (setBack > 1000)
        m_next = m_next.addMSecs(-setBack);
    if (now < m_next.addMSecs(-5)) { // woke early (a long wait was cut in pieces)
        arm();
        return;
    }
    m_next = m_next.addMSecs(m_intervalMs);
    // Skip the dates that passed while nobody listened (and one due this
    // very moment, which this firing stands for).
    const qint64 behind = m_next.msecsTo(now);
    if (behind >= 0)
        m_next = m_next.addMSecs((behind / m_intervalMs + 1) * m_intervalMs);
    arm();
    Q_EMIT fired();
}
