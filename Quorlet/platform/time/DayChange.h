#pragma once

#include <QDate>
#include <QDateTime>
#include <QObject>
#include <QTimeZone>
#include <QTimer>

// Tells when the local calendar day changes: a single timer aimed at the next
// local midnight, re-armed after every firing and after every wake from sleep
// (a timer does not count the time the machine slept). No polling.
class DayChange : public QObject
{
    Q_OBJECT
public:
    // The app's one instance, listening to SystemWake::shared().
    static DayChange &shared();

    explicit DayChange(QObject *parent = nullptr);

    // Milliseconds from `now` to the start of the next calendar day in `zone`.
    // Day arithmetic is done on dates, so a day whose midnight falls into a
    // daylight-saving gap starts at its first existing instant.
    static qint64 msecsToNextDay(const QDateTime &now, const QTimeZone &zone);

    // Re-reads the clock: sends dayChanged when the local date differs from
    // the one seen last, and aims the timer at the next midnight.
    void check();
    QDate currentDay() const { return m_day; }
    qint64 scheduledInterval() const { return m_timer.interval(); }

Q_SIGNALS:
    // The local date changed (sent on the thread of this object, the main one).
    void dayChanged();

private:
    void arm();
    QTimer m_timer;
    QDate m_day;
};
