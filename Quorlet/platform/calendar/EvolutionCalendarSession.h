#pragma once

// What the program and its Evolution Data Server module say to each other.
// The module (built from platform/calendar/module) links libecal and the
// libraries under it (GIO's D-Bus, libsoup, libxml2, libsecret, libical-glib
// and more, some thirty); the program opens it only once the store's
// registry is on the session bus, so a desktop without Evolution Data Server
// never loads them. Only plain types cross: the program's own code (its
// QObjects, its log) stays on the program's side.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

// A time as the store gives it: a day (all-day events, dates without a time)
// or a point in time.
struct EvolutionTime
{
    bool valid = false;
    bool isDate = false;
    int year = 0, month = 0, day = 0;
    // Seconds since 1970 (UTC), when not a date.
    int64_t secs = 0;
};

// Hears what one read finds, on the session's thread, while the read runs.
class EvolutionReadSink
{
public:
    virtual ~EvolutionReadSink() = default;
    // One enabled calendar or task list (its index: how many were told
    // before it). Texts are UTF-8 as the store has them; colour as "#rrggbb"
    // or empty.
    virtual void calendar(const char *uid, const char *title, const char *color, bool events, bool tasks) = 0;
    // One instance of an event that is not cancelled, lasting [start, end).
    virtual void event(int calendar, const char *title, const EvolutionTime &start, const EvolutionTime &end) = 0;
    // One open task due before the read's end (start: its DTSTART, if any).
    virtual void task(int calendar, const char *title, const EvolutionTime &due, const EvolutionTime &start) = 0;
    // The read is over. ok is false when the store could not be read at
    // all (its registry did not answer); a calendar that could not be read
    // is told with no items.
    virtual void finished(bool ok) = 0;
};

// The store's source registry: while its name has an owner the store runs.
inline constexpr const char *kEvolutionRegistryBusName = "org.gnome.evolution.dataserver.Sources5";

// One connection to the store: its registry, a client and a change view per
// calendar, on a thread of its own with a GLib main loop of its own. Nothing
// it sends starts the store: once the registry's name has gone, the session's
// connection is closed before anything it holds is let go.
class EvolutionCalendarSession
{
public:
    // Ends the session without waiting: the read in progress is cancelled
    // and the thread stops on its own (a call to a store that does not answer
    // may hold it until the bus gives up on the call).
    virtual ~EvolutionCalendarSession() = default;
    // Queues one read of the events touching [start - 1 day, end + 1 day) and
    // the open tasks due before end (seconds since 1970). Floating times and
    // dates count in `zone`: an IANA zone name, or a fixed offset as Qt
    // writes one ("UTC+05:30", "UTC-03", "UTC"). Reads run one after another.
    virtual void read(int64_t start, int64_t end, const std::string &zone, std::shared_ptr<EvolutionReadSink> sink) = 0;
};

// The module's one entry point, looked up by this name. `changed` is called
// (on the session's thread) when a calendar's items or the set of calendars
// changed; `log` with a line for the program's log; `ended` once, as the
// session's thread's last act, when it has left the store's libraries for
// good (the program must not end its teardown before: a thread inside them
// while the libraries' static data goes would crash the exit).
using MakeEvolutionCalendarSession = EvolutionCalendarSession *(std::function<void()> changed,
                                                                  std::function<void(const std::string &)> log,
                                                                  std::function<void()> ended);
inline constexpr const char *kMakeEvolutionCalendarSessionSymbol = "quorlet_make_evolution_calendar_session";
