#pragma once

#include "platform/calendar/CalendarStore.h"
#include "platform/calendar/EvolutionCalendarSession.h"

#include <QDBusConnection>
#include <QTimer>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class QDBusServiceWatcher;

// The calendars and task lists of Evolution Data Server: the store that
// GNOME, Budgie, Cinnamon, MATE, Unity and Xfce keep with Evolution or GNOME
// Calendar, local calendars and online accounts alike. Read through a module
// of the program's own (libecal, on a thread of its own), opened only once
// the store's registry is on the session bus: the program never starts the
// store, and begins reading when it comes up (at login it may come after the
// program); when it goes, its calendars go, and nothing the program sends
// afterwards starts it again. The session bus is the app's (SessionBus):
// when the bus restarts, the store is looked for on the new one. A calendar
// is known by its source's UID, which stays the same across runs.
//
// Every fetch answers within the read bound: a read that takes longer
// answers with the last read's items (none before the first), and its own
// late answer, when it differs, counts as a change of the store. Without the
// registry the answer comes at once, with nothing and no access.
class EvolutionCalendarStore : public CalendarStore
{
    Q_OBJECT
public:
    static constexpr const char *kRegistryBusName = kEvolutionRegistryBusName;
    using SessionFactory = std::function<std::unique_ptr<EvolutionCalendarSession>(
        std::function<void()> changed, std::function<void(const std::string &)> log)>;

    // Without a factory, sessions come from the module. This one follows the
    // app's session bus across restarts.
    explicit EvolutionCalendarStore(SessionFactory factory = {}, QObject *parent = nullptr);
    // Watches the store on `bus` alone (tests).
    explicit EvolutionCalendarStore(const QDBusConnection &bus, SessionFactory factory = {},
                                    QObject *parent = nullptr);
    ~EvolutionCalendarStore() override;

    // Whether this build has the module.
    static bool isAvailable();
    // Where a text of the store (a title, a calendar's name) becomes ours: in
    // its one-line form, bounded like every text others wrote.
    static QString storeText(const char *utf8);

    void fetch(const QDateTime &windowStart, const QDateTime &windowEnd, Completion completion) override;

    // The registry is on the bus and a session reads it.
    bool isReading() const { return m_session != nullptr; }
    void setReadBound(int ms) { m_bound.setInterval(ms); }
    // Delay that gathers a burst of changes into one storeChanged.
    void setCoalescingInterval(int ms) { m_coalesce.setInterval(ms); }

private:
    enum class Registry { Unknown, Absent, Present };
    void watch(const QDBusConnection &bus);
    void registryAppeared();
    void registryVanished();
    void startRead();
    using Snapshot = std::shared_ptr<const CalendarStoreSnapshot>;
    void readDone(quint64 read, const Snapshot &snapshot);
    void boundPassed();
    void answer(const Snapshot &snapshot);

    QDBusConnection m_bus;
    SessionFactory m_factory;
    std::unique_ptr<QDBusServiceWatcher> m_watcher;
    // Answers of an earlier watch (another connection) are dropped.
    quint64 m_watchId = 0;
    Registry m_registry = Registry::Unknown;
    std::unique_ptr<EvolutionCalendarSession> m_session;
    // Fetches not answered yet, and the window of the latest.
    std::vector<Completion> m_waiting;
    QDateTime m_windowStart, m_windowEnd;
    bool m_reading = false;
    // A fetch came while a read ran: its answer needs a read of its own.
    bool m_readAgain = false;
    // The read in flight; answers of reads of an earlier session are dropped.
    quint64 m_readId = 0;
    // The last read and the last answer: mostly one and the same, held once
    // (a store's events are kept as long as they show).
    Snapshot m_last;
    Snapshot m_shown;
    bool m_loggedSlow = false;
    QTimer m_bound;
    QTimer m_coalesce;
};
