#include "platform/time/DayChange.h"

#include "platform/system/SystemWake.h"
#include "platform/time/WallClock.h"

DayChange &DayChange::shared()
{
    static DayChange *instance = [] {
        auto *d = new DayChange();
        QObject::connect(&SystemWake::shared(), &SystemWake::didWake, d, &DayChange::check);
        return d;
    }();
    return *instance;
}

DayChange::DayChange(QObject *parent) : QObject(parent)
{
    m_timer.setSingleShot(true);
    m_timer.setTimerType(Qt::CoarseTimer);
    connect(&m_timer, &QTimer::timeout, this, &DayChange::check);
    m_day = WallClock::localNow().date();
    arm();
}

qint64 DayChange::msecsToNextDay(const QDateTime &now, const QTimeZone &zone)
{
    const QDateTime local = now.toTimeZone(zone);
    const QDateTime next = local.date().addDays(1).startOfDay(zone);
    return std::max<qint64>(0, local.msecsTo(next));
}

void DayChange::check()
{
    const QDate today = WallClock::localNow().date();
    const bool changed = today != m_day;
    m_day = today;
    arm();
    if (changed)
        Q_EMIT dayChanged();
}

void DayChange::arm()
{
    // A little past midnight, so the new date is read for certain; capped so
    // that a changed system zone is noticed within the hour.
    const qint64 ms = msecsToNextDay(WallClock::now(), WallClock::localZone()) + 500;
    m_timer.start(int(std::min<qint64>(ms, 3600 * 1000)));
}
