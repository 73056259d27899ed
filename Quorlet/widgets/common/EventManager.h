#pragma once

#include "platform/calendar/CalendarStore.h"

#include <QColor>
#include <QDateTime>
#include <QList>
#include <QObject>
#include <array>
#include <functional>
#include <memory>
#include <optional>

// Posted on the main thread after every completed refresh, also when the list is empty.
inline constexpr const char *kDidUpdateEventsNotification = "did_update_events";

// One event or reminder as the events widgets show it.
struct QRLEvent
{
    QString name;
    // The title of the item's calendar; empty for preview items.
    QString categoryName;
    // An event's start; a reminder's due date.
    QDateTime date;
    QColor color;
    // 0 event, 1 reminder.
    quint64 type = 0;
    bool isAllDay = false;
    QString calendarIdentifier;

    // A preview item: no calendar behind it.
    static QRLEvent fake(const QString &name, const QDateTime &date, const QColor &color);
};

// The one reader of the calendar store for every events widget. It reads from
// the start of today to the end of the day after tomorrow, keeps the merged
// list (events, then open reminders) and refreshes on store changes, on a
// change of the 12/24-hour setting, on wake and when the day changes.
class EventManager : public QObject
{
    Q_OBJECT
public:
    // Reads the desktop's calendars (made on first use): the iCalendar folders of
    // the "calendar_folders" setting and Evolution Data Server where it runs.
    explicit EventManager(QObject *parent = nullptr);
    // Reads the given store (tests).
    explicit EventManager(std::unique_ptr<CalendarStore> store, QObject *parent = nullptr);
    ~EventManager() override;

    // The items dated in the day of `date`: from its start (for today: from
    // any earlier time, so overdue reminders and events that began earlier
    // stay) to the start of the next day. For the three days read, the list
    // is made once per refresh and every caller shares it.
    QList<QRLEvent> eventsForDate(const QDate &date) const;
    const QList<QRLEvent> &currentEvents() const { return m_currentEvents; }

    // The first call starts a refresh and the refresh triggers; later calls do nothing.
    void startUpdates();
    bool isEventsUpdateActive() const { return m_isEventsUpdateActive; }
    // One refresh; the answer arrives later. Of overlapping refreshes the one
    // started last decides the list.
    void updateEvents();
    // Whether the store can be read; completion runs on the main thread.
    void requestAccess(std::function<void(bool granted)> completion);
    // From the last refresh: the store could be read (true until one arrived).
    bool hasAccess() const { return m_hasAccess; }

    // The calendars of the last refresh, by title (plain character order).
    QList<CalendarStoreCalendar> eventCalendars() const;
    QList<CalendarStoreCalendar> reminderCalendars() const;

    // [start of today, start of the day three days on).
    static QDateTime fetchWindowStart(const QDate &today);
    static QDateTime fetchWindowEnd(const QDate &today);
    // The merged list of a snapshot, reminders grouped by calendar order, the
    // latest start first (no start counts as `now`).
    static QList<QRLEvent> merge(const CalendarStoreSnapshot &snapshot, const QDateTime &now);

    CalendarStore *store();

private:
    void apply(quint64 generation, const CalendarStoreSnapshot &snapshot);
    QList<QRLEvent> listFor(const QDate &date, const QDate &today) const;

    std::unique_ptr<CalendarStore> m_store;
    QList<QRLEvent> m_currentEvents;
    std::vector<CalendarStoreCalendar> m_calendars;
    // The lists of today and the two days after, as handed out (see eventsForDate).
    mutable QDate m_daysToday;
    mutable std::array<std::optional<QList<QRLEvent>>, 3> m_days;
    bool m_isEventsUpdateActive = false;
    bool m_hasAccess = true;
    quint64 m_started = 0;
    quint64 m_applied = 0;
};
