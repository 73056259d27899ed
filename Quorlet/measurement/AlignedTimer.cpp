#include "measurement/AlignedTimer.h"

#include <algorithm>

AlignedTimer::AlignedTimer(QObject *parent, Now now)
    : QObject(parent)
    , m_now(std::move(now))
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

qint64 AlignedTimer::nowMs() const
{
    return m_now ? m_now().toMSecsSinceEpoch() : QDateTime::currentMSecsSinceEpoch();
}

void AlignedTimer::start(const QDateTime &firstFire, qint64 intervalMs)
{
    m_intervalMs = std::max<qint64>(1, intervalMs);
    m_nextMs = firstFire.toMSecsSinceEpoch();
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
    const qint64 now = nowMs();
    const qint64 wait = std::max<qint64>(0, m_nextMs - now);
    // QTimer takes an int; a far date is re-armed when the first wait ends.
    const qint64 chunk = std::min<qint64>(wait, 24LL * 3600 * 1000);
    m_expectedMs = now + chunk;
    m_timer.start(int(chunk));
}

void AlignedTimer::onTimeout()
{
    if (!m_active)
        return;
    const qint64 now = nowMs();
    // The wait runs on the monotonic clock: when the wall clock was set back
    // meanwhile, the dates move back with it instead of pausing the timer.
    const qint64 setBack = m_expectedMs - now;
    if (setBack > 1000)
        m_nextMs -= setBack;
    if (now < m_nextMs - 5) { // woke early (a long wait was cut in pieces)
        arm();
        return;
    }
    m_nextMs += m_intervalMs;
    // Skip the dates that passed while nobody listened (and one due this
    // very moment, which this firing stands for).
    const qint64 behind = now - m_nextMs;
    if (behind >= 0)
        m_nextMs += (behind / m_intervalMs + 1) * m_intervalMs;
    arm();
    Q_EMIT fired();
}
