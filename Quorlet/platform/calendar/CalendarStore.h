#pragma once

#include <QColor>
#include <QDateTime>
#include <QObject>
#include <QString>
#include <functional>
#include <vector>

// One calendar of the store.
struct CalendarStoreCalendar
{
    // Stable across runs: the canonical path of its folder or file.
    QString identifier;
    QString title;
    QColor color;
    bool hasEvents = false;    // listed among the event calendars
    bool hasReminders = false; // listed among the reminder calendars
    // Its files, and how many of them could not be read (over the size cap,
    // malformed, not permitted): their items are missing.
    int files = 0;
    int unreadableFiles = 0;

    bool operator==(const CalendarStoreCalendar &) const = default;
};

// One event instance or one open reminder, as the store read it.
struct CalendarStoreItem
{
    enum Type { Event = 0, Reminder = 1 };
    Type type = Event;
    QString title;
    // An event's start; a reminder's due date.
    QDateTime date;
    bool isAllDay = false;
    // Index into the snapshot's calendars.
    int calendarIndex = -1;
    // Reminders: their start, invalid when they have none.
    QDateTime reminderStart;

    bool operator==(const CalendarStoreItem &) const = default;
};

// Everything one refresh reads, handed to the main thread as a value.
struct CalendarStoreSnapshot
{
    bool hasAccess = false;
    // In the store's own order (by path).
    std::vector<CalendarStoreCalendar> calendars;
    // Events overlapping the asked window, by start.
    std::vector<CalendarStoreItem> events;
    // Open reminders due before the window's end, in file order within each calendar.
    std::vector<CalendarStoreItem> reminders;

    bool operator==(const CalendarStoreSnapshot &) const = default;
};

// Whether an item lasting [start, end) shows in the window [windowStart,
// windowEnd): it begins before the window ends and ends after it begins; an
// item without length shows when it begins inside.
inline bool touchesWindow(const QDateTime &start, const QDateTime &end, const QDateTime &windowStart,
                          const QDateTime &windowEnd)
{
    if (!(start < windowEnd))
        return false;
    return end > windowStart || (end == start && start >= windowStart);
}

// The calendar store that the events widgets read. Reading happens off the
// main thread; the answer comes back on the main thread.
class CalendarStore : public QObject
{
    Q_OBJECT
public:
    using Completion = std::function<void(const CalendarStoreSnapshot &)>;
    explicit CalendarStore(QObject *parent = nullptr) : QObject(parent) {}

    // Reads the events overlapping [windowStart, windowEnd) and the open
    // reminders due before windowEnd. completion runs on the main thread,
    // unless this object is gone by then.
    virtual void fetch(const QDateTime &windowStart, const QDateTime &windowEnd, Completion completion) = 0;

Q_SIGNALS:
    // The store's contents changed (a burst of changes gives one signal).
    void storeChanged();
};
