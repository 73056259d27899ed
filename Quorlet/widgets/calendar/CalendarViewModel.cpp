/*
 * Keeps how far the shown month is from the current one and turns that distance into a date on
 * demand. A new offset, a day change and a wake all end in updateTime(), which only signals; the
 * delegate then reads the date back.
 */
#include "widgets/calendar/CalendarViewModel.h"

#include "platform/system/SystemWake.h"
#include "platform/time/DayChange.h"
#include "platform/time/WallClock.h"
#include "widgets/calendar/MonthGrid.h"

CalendarViewModel::CalendarViewModel(QObject *parent) : BaseViewModel(parent)
{
    connect(&DayChange::shared(), &DayChange::dayChanged, this, &CalendarViewModel::dayChanged);
    connect(&SystemWake::shared(), &SystemWake::didWake, this, &CalendarViewModel::dayChanged);
}

void CalendarViewModel::setOffsetInMonths(qint64 offset)
{
    m_offset = offset;
    updateTime();
}

QDateTime CalendarViewModel::selectedDate() const
{
    const QDateTime now = WallClock::localNow();
    if (m_offset == 0)
        return now;
    // Date arithmetic, then the same wall time: a shown day whose time does
    // not exist (a daylight-saving gap) moves to the next valid instant.
    const QDate day = MonthGrid::addMonths(now.date(), int(std::clamp<qint64>(m_offset, -120000, 120000)));
    return QDateTime(day, now.time(), now.timeZone());
}

qint64 CalendarViewModel::selectedYear() const
{
    return selectedDate().date().year();
}

qint64 CalendarViewModel::selectedMonth() const
{
    return selectedDate().date().month();
}

void CalendarViewModel::updateTime()
{
    if (auto *d = delegateAs<CalendarViewModelDelegate>())
        d->calendarViewModelDidUpdateCurrentDate();
}
