/*
 * Holds the calendar events and reminders of the coming days and serves them as one list per day.
 * startUpdates fetches once and then again on store changes, a time format notification, system
 * wake and day change. Each updateEvents asks the store for a snapshot; apply drops outdated
 * answers, merges the rest into m_currentEvents, empties the per-day cache and posts a
 * notification. eventsForDate then rebuilds a day's list when it is first asked for.
 */
#include "widgets/common/EventManager.h"

#include "platform/NotificationCenter.h"
#include "platform/calendar/MergedCalendarStore.h"
#include "platform/system/SystemWake.h"
#include "platform/time/DayChange.h"
#include "platform/time/WallClock.h"

#include <QPointer>
#include <algorithm>

QRLEvent QRLEvent::fake(const QString &name, const QDateTime &date, const QColor &color)
{
    QRLEvent e;
    e.name = name;
    e.date = date;
    e.color = color;
    e.calendarIdentifier = QStringLiteral("fake_calendar");
    return e;
}

EventManager::EventManager(QObject *parent) : QObject(parent) {}

EventManager::EventManager(std::unique_ptr<CalendarStore> store, QObject *parent)
    : QObject(parent), m_store(std::move(store))
{
}

EventManager::~EventManager() = default;

CalendarStore *EventManager::store()
{
    // Created on first use, so a manager built with its own store does not create the desktop one.
    if (!m_store)
        m_store = makeDesktopCalendarStore();
    return m_store.get();
}

QDateTime EventManager::fetchWindowStart(const QDate &today)
{
    return today.startOfDay();
}

QDateTime EventManager::fetchWindowEnd(const QDate &today)
{
    // The end is exclusive: on a Monday the window runs from Monday 00:00 to Thursday 00:00, which
    // is three days.
    return today.addDays(3).startOfDay();
}

QList<QRLEvent> EventManager::eventsForDate(const QDate &date) const
{
    const QDate today = WallClock::localNow().date();
    // Every widget showing a day holds this one list, not a copy of its own.
    const qint64 day = today.daysTo(date);
    // Slots are indexed by days from today, so past days and days beyond the array are worked out
    // afresh on each call.
    if (day < 0 || day >= qint64(m_days.size()))
        return listFor(date, today);
    // After midnight every slot would stand for a different date, so the whole cache is emptied
    // before use.
    if (m_daysToday != today) {
        m_daysToday = today;
        m_days.fill(std::nullopt);
    }
    std::optional<QList<QRLEvent>> &list = m_days[std::size_t(day)];
    if (!list)
        list = listFor(date, today);
    return *list;
}

QList<QRLEvent> EventManager::listFor(const QDate &date, const QDate &today) const
{
    // Today's list reaches back to the epoch, so an item dated yesterday that is still in the
    // events shows up under today. Other days begin at their own midnight, and the end is
    // exclusive.
    const QDateTime start = date == today ? QDateTime::fromSecsSinceEpoch(0) : date.startOfDay();
    const QDateTime end = date.addDays(1).startOfDay();
    QList<QRLEvent> out;
    for (const QRLEvent &e : m_currentEvents)
        if (e.date >= start && e.date < end)
            out << e;
    return out;
}

void EventManager::startUpdates()
{
    // A second call would add the connections again and make each change trigger several fetches.
    if (m_isEventsUpdateActive)
        return;
    m_isEventsUpdateActive = true;
    updateEvents();
    connect(store(), &CalendarStore::storeChanged, this, &EventManager::updateEvents);
    NotificationCenter::defaultCenter().addObserver(
        QStringLiteral("qrl_is_ampm_time_did_change"), this, [this](const Notification &) { updateEvents(); },
        NotificationCenter::Delivery::MainThread);
    connect(&SystemWake::shared(), &SystemWake::didWake, this, &EventManager::updateEvents);
    // Without this, today's list would keep yesterday's items after midnight.
    connect(&DayChange::shared(), &DayChange::dayChanged, this, &EventManager::updateEvents);
}

void EventManager::updateEvents()
{
    // The number lets apply order the answers: if refresh 5 answers before refresh 4, the late 4
    // is dropped, but if 4 comes first it is shown until 5 replaces it.
    const quint64 generation = ++m_started;
    const QDate today = WallClock::localNow().date();
    // The answer may arrive after this object is gone; the QPointer is null by then and the
    // callback does nothing.
    QPointer<EventManager> self(this);
    store()->fetch(fetchWindowStart(today), fetchWindowEnd(today),
                   [self, generation](const CalendarStoreSnapshot &snapshot) {
                       if (self)
                           self->apply(generation, snapshot);
                   });
}

void EventManager::apply(quint64 generation, const CalendarStoreSnapshot &snapshot)
{
    // An answer to an older refresh than the one shown is stale.
    if (generation < m_applied)
        return;
    m_applied = generation;
    m_hasAccess = snapshot.hasAccess;
    m_calendars = snapshot.calendars;
    m_currentEvents = merge(snapshot, WallClock::localNow());
    // Emptied before the notification goes out, so observers that call eventsForDate get lists
    // built from the new events.
    m_days.fill(std::nullopt);
    NotificationCenter::defaultCenter().post(QString::fromLatin1(kDidUpdateEventsNotification));
}

QList<QRLEvent> EventManager::merge(const CalendarStoreSnapshot &snapshot, const QDateTime &now)
{
    auto record = [&](const CalendarStoreItem &item) {
        QRLEvent e;
        e.name = item.title;
        e.date = item.date;
        e.isAllDay = item.isAllDay;
        e.type = quint64(item.type);
        // An index outside the calendar list leaves the colour, category and identifier at their
        // defaults, but the item is kept.
        if (item.calendarIndex >= 0 && item.calendarIndex < int(snapshot.calendars.size())) {
            const CalendarStoreCalendar &c = snapshot.calendars[std::size_t(item.calendarIndex)];
            e.color = c.color;
            e.categoryName = c.title;
            e.calendarIdentifier = c.identifier;
        }
        return e;
    };
    QList<QRLEvent> out;
    for (const CalendarStoreItem &item : snapshot.events)
        out << record(item);
    std::vector<CalendarStoreItem> reminders = snapshot.reminders;
    // Reminders follow the events, grouped by calendar index and latest start first within a
    // calendar. The stable sort keeps the store's order for equal starts.
    std::stable_sort(reminders.begin(), reminders.end(), [&](const CalendarStoreItem &a, const CalendarStoreItem &b) {
        if (a.calendarIndex != b.calendarIndex)
            return a.calendarIndex < b.calendarIndex;
        // A reminder without a start counts as starting now, so it falls between one that starts
        // tomorrow and one that started yesterday. Using a single now for the whole sort keeps the
        // comparisons consistent.
        const QDateTime sa = a.reminderStart.isValid() ? a.reminderStart : now;
        const QDateTime sb = b.reminderStart.isValid() ? b.reminderStart : now;
        return sa > sb;
    });
    for (const CalendarStoreItem &item : reminders)
        out << record(item);
    return out;
}

void EventManager::requestAccess(std::function<void(bool granted)> completion)
{
    // Answers at once with the access flag from the last applied snapshot; an empty callback is
    // skipped.
    if (completion)
        completion(m_hasAccess);
}

namespace {
// A calendar that holds both kinds appears in both the event and the reminder list.
QList<CalendarStoreCalendar> byTitle(const std::vector<CalendarStoreCalendar> &all, bool reminders)
{
    QList<CalendarStoreCalendar> out;
    for (const CalendarStoreCalendar &c : all)
        if (reminders ? c.hasReminders : c.hasEvents)
            out << c;
    // The comparison is case-sensitive, so "Work" comes before "home". Equal titles keep the
    // store's order.
    std::stable_sort(out.begin(), out.end(), [](const CalendarStoreCalendar &a, const CalendarStoreCalendar &b) {
        return QString::compare(a.title, b.title, Qt::CaseSensitive) < 0;
    });
    return out;
}
} // namespace

QList<CalendarStoreCalendar> EventManager::eventCalendars() const
{
    return byTitle(m_calendars, false);
}

QList<CalendarStoreCalendar> EventManager::reminderCalendars() const
{
    return byTitle(m_calendars, true);
}
