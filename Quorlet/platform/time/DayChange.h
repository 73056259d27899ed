#pragma once

#include "platform/time/WallClockAlarm.h"
#include "platform/time/ZoneWatch.h"

#include <QDate>
#include <QDateTime>
#include <QObject>
#include <QTimeZone>

class SystemWake;

// Tells when the local calendar day changes: at midnight, and at once when
// the wall clock is set, the machine wakes from sleep or the system time zone
// changes. One alarm on the wall clock aimed at the next local midnight,
// re-armed after each of these; no polling.
class DayChange : public QObject
{
    Q_OBJECT
public:
    // The app's one instance, told of wakes by SystemWake::shared().
    static DayChange &shared();

    // wake: checks the day after each wake it tells of (none: no wakes).
    // zoneFolder: where the system zone files live (/etc); tests pass their own.
    explicit DayChange(SystemWake *wake = nullptr, const QString &zoneFolder = QStringLiteral("/etc"),
                       QObject *parent = nullptr);

    // Milliseconds from `now` to the start of the next calendar day in `zone`.
    // Day arithmetic is done on dates, so a day whose midnight falls into a
    // daylight-saving gap starts at its first existing instant.
    static qint64 msecsToNextDay(const QDateTime &now, const QTimeZone &zone);

    // Re-reads the clock: sends dayChanged when the local date differs from
    // the one seen last, and aims the alarm at the next midnight.
    void check();
    QDate currentDay() const { return m_day; }
    // Milliseconds the alarm was last aimed ahead.
    qint64 scheduledInterval() const { return m_alarm.armedInterval(); }
    // The alarm and the zone watch, whose signals tests send.
    WallClockAlarm &alarm() { return m_alarm; }
    ZoneWatch &zoneWatch() { return m_zones; }

Q_SIGNALS:
    // The local date changed (sent on the thread of this object, the main one).
    void dayChanged();

private:
    void arm();
    WallClockAlarm m_alarm;
    ZoneWatch m_zones;
    QDate m_day;
};
