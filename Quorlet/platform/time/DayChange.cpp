#include "platform/time/DayChange.h"

#include "platform/system/SystemWake.h"
#include "platform/time/WallClock.h"

#include <algorithm>

namespace {
// Without a wall-clock alarm or a zone watch, a set clock or a new zone is
// noticed by re-reading the date at least this often.
constexpr qint64 kUnwatchedCheckMs = 3600 * 1000;
} // namespace

DayChange &DayChange::shared()
{
    static DayChange *instance = new DayChange(&SystemWake::shared());
    return *instance;
}

DayChange::DayChange(SystemWake *wake, const QString &zoneFolder, QObject *parent)
    : QObject(parent)
    , m_zones(zoneFolder)
{
    // The alarm goes off on a resume only when midnight passed meanwhile,
    // and its clock-change notice may not come on every kernel: a wake
    // checks the day as well.
    if (wake)
        connect(wake, &SystemWake::didWake, this, &DayChange::check);
    connect(&m_alarm, &WallClockAlarm::reached, this, &DayChange::check);
    connect(&m_alarm, &WallClockAlarm::clockChanged, this, &DayChange::check);
    connect(&m_zones, &ZoneWatch::zoneFilesChanged, this, &DayChange::check);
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
    // A little past midnight, so that the new date is read for certain.
    qint64 ms = msecsToNextDay(WallClock::now(), WallClock::localZone()) + 500;
    if (!m_alarm.tellsClockChanges() || !m_zones.isWatching())
        ms = std::min(ms, kUnwatchedCheckMs);
    m_alarm.arm(ms);
}
