/*
 * Follows the registry's name on the session bus and reads the calendars while that name has an
 * owner. A fetch parks its completion in m_waiting; startRead hands the session a Collector, which
 * gathers the findings on the session's thread, and its snapshot returns through the main queue to
 * readDone, which answers the waiting completions together. m_registry decides whether a fetch
 * waits, reads or gets an empty answer, and m_readId tells the current read's result from outdated
 * ones. The store's own members are touched on the main thread.
 */
#include "platform/calendar/EvolutionCalendarStore.h"

#include "platform/ProgramModule.h"
#include "platform/Queues.h"
#include "platform/SessionBus.h"
#include "platform/calendar/CalendarColors.h"
#include "platform/calendar/EvolutionCalendarSession.h"
#include "platform/text/OutsideText.h"
#include "platform/time/WallClock.h"

#include <QCoreApplication>
#include <QDBusConnectionInterface>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusServiceWatcher>
#include <QDebug>
#include <QPointer>

#include <algorithm>
#include <utility>

namespace {

QDateTime toDateTime(const EvolutionTime &t)
{
    if (!t.valid)
        return {};
    if (t.isDate) {
        const QDate day(t.year, t.month, t.day);
        return day.isValid() ? day.startOfDay() : QDateTime();
    }
    return QDateTime::fromSecsSinceEpoch(t.secs);
}

// Gathers one read's findings (on the session's thread) into a snapshot of
// the asked window, then hands it on.
class Collector final : public EvolutionReadSink
{
public:
    using Done = std::function<void(CalendarStoreSnapshot)>;
    Collector(const QDateTime &windowStart, const QDateTime &windowEnd, Done done)
        : m_start(windowStart), m_end(windowEnd), m_done(std::move(done))
    {
    }

    void calendar(const char *uid, const char *title, const char *color, bool events, bool tasks) override
    {
        CalendarStoreCalendar c;
        // The identifier is kept as the store gives it: the settings match it
        // byte for byte. Only the name is drawn.
        c.identifier = uid ? QString::fromUtf8(uid) : QString();
        c.title = EvolutionCalendarStore::storeText(title);
        c.color = parseCalendarColor(color ? QString::fromUtf8(color) : QString());
        if (!c.color.isValid())
            c.color = paletteCalendarColor(c.identifier);
        c.hasEvents = events;
        c.hasReminders = tasks;
        // Items name their calendar by its place in this list, so each calendar told is appended
        // in the order told; leaving one out would shift the items of those after it.
        m_snapshot.calendars.push_back(c);
    }

    void event(int calendar, const char *title, const EvolutionTime &start, const EvolutionTime &end) override
    {
        const QDateTime s = toDateTime(start);
        if (!s.isValid())
            return;
        QDateTime e = toDateTime(end);
        // A missing or earlier end is replaced: an all-day event on 3 May then runs to the start
        // of 4 May, while a timed one at 10:00 gets no length. Adding a calendar day rather than
        // 86400 seconds stays right on days of 23 or 25 hours.
        if (!e.isValid() || e < s)
            e = start.isDate ? s.date().addDays(1).startOfDay() : s;
        // The store was asked for a day more on each side.
        if (touchesWindow(s, e, m_start, m_end))
            m_snapshot.events.push_back(item(CalendarStoreItem::Event, title, s, start.isDate, calendar));
    }

    void task(int calendar, const char *title, const EvolutionTime &due, const EvolutionTime &start) override
    {
        const QDateTime d = toDateTime(due);
        // No lower limit, so overdue tasks are kept; one due exactly at the window's end is not.
        if (!d.isValid() || !(d < m_end))
            return;
        m_snapshot.reminders.push_back(item(CalendarStoreItem::Reminder, title, d, due.isDate, calendar));
        m_snapshot.reminders.back().reminderStart = toDateTime(start);
    }

    void finished(bool ok) override
    {
        // Whatever was gathered before a failure is dropped, so a snapshot without access has no
        // calendars or items.
        if (!ok)
            m_snapshot = {};
        m_snapshot.hasAccess = ok;
        std::stable_sort(m_snapshot.events.begin(), m_snapshot.events.end(),
                         [](const CalendarStoreItem &a, const CalendarStoreItem &b) { return a.date < b.date; });
        m_done(std::move(m_snapshot));
    }

private:
    static CalendarStoreItem item(CalendarStoreItem::Type type, const char *title, const QDateTime &date, bool isAllDay,
                                  int calendar)
    {
        CalendarStoreItem i;
        i.type = type;
        i.title = EvolutionCalendarStore::storeText(title);
        i.date = date;
        i.isAllDay = isAllDay;
        i.calendarIndex = calendar;
        return i;
    }

    QDateTime m_start, m_end;
    Done m_done;
    CalendarStoreSnapshot m_snapshot;
};

std::unique_ptr<EvolutionCalendarSession> moduleSession(std::function<void()> changed,
                                                        std::function<void(const std::string &)> log)
{
#ifdef QUORLET_HAVE_EVOLUTION
    // The lookup runs on the first call only and its result is kept, a failed one too. The null
    // session returned then makes registryAppeared treat the store as absent.
    static MakeEvolutionCalendarSession *const make =
        reinterpret_cast<MakeEvolutionCalendarSession *>(ProgramModule::resolve(
            QStringLiteral("quorlet_evolution.so"), kMakeEvolutionCalendarSessionSymbol, "[CALENDAR]",
            "no Evolution Data Server module: its calendars are not read"));
    if (make) {
        // Quitting waits for the session's thread within its bound, or ends
        // the process without the teardown while the thread is inside libecal.
        std::function<void()> ended = [token = BackgroundJobs::trackThread()]() mutable { token.reset(); };
        return std::unique_ptr<EvolutionCalendarSession>(make(std::move(changed), std::move(log), std::move(ended)));
    }
#else
    Q_UNUSED(changed);
    Q_UNUSED(log);
#endif
    return nullptr;
}

} // namespace

EvolutionCalendarStore::EvolutionCalendarStore(SessionFactory factory, QObject *parent)
    : EvolutionCalendarStore(SessionBus::instance().connection(), std::move(factory), parent)
{
    // A lost bus takes the store's names with it; on the new one the store
    // is looked for again (it restarts with the desktop's session).
    connect(&SessionBus::instance(), &SessionBus::lost, this, [this] {
        m_watcher.reset();
        registryVanished();
    });
    connect(&SessionBus::instance(), &SessionBus::reconnected, this, [this] {
        // Returns at once if the loss was already handled; otherwise it ends the old session
        // before watch sets the state back to Unknown.
        registryVanished();
        watch(SessionBus::instance().connection());
    });
}

EvolutionCalendarStore::EvolutionCalendarStore(const QDBusConnection &bus, SessionFactory factory, QObject *parent)
    : CalendarStore(parent), m_bus(bus), m_factory(factory ? std::move(factory) : SessionFactory(moduleSession))
{
    m_bound.setSingleShot(true);
    m_bound.setInterval(3000);
    connect(&m_bound, &QTimer::timeout, this, &EvolutionCalendarStore::boundPassed);
    // Each change restarts this timer, so changes at 0, 100 and 200 ms give one storeChanged at
    // 500 ms.
    m_coalesce.setSingleShot(true);
    m_coalesce.setInterval(300);
    connect(&m_coalesce, &QTimer::timeout, this, &CalendarStore::storeChanged);
    // The session's thread is told to end before the teardown, which waits
    // for it only within the bound that quitting gives stuck work.
    if (QCoreApplication *app = QCoreApplication::instance())
        connect(app, &QCoreApplication::aboutToQuit, this, [this] {
            // With no watcher and the state at Absent, neither a signal nor a late NameHasOwner
            // reply can open a new session while quitting; the new read id turns away results
            // already queued.
            m_watcher.reset();
            m_session.reset();
            ++m_readId;
            m_registry = Registry::Absent;
        });
    watch(bus);
}

void EvolutionCalendarStore::watch(const QDBusConnection &bus)
{
    m_bus = bus;
    const quint64 watchId = ++m_watchId;
    m_registry = Registry::Unknown;
    if (!m_bus.isConnected()) {
        m_watcher.reset();
        m_registry = Registry::Absent;
        if (!m_waiting.empty())
            answer(nullptr);
        return;
    }
    const QString name = QString::fromLatin1(kRegistryBusName);
    // The watcher is set up before the question below: a registry that appears between the two is
    // then reported by the signal.
    m_watcher = std::make_unique<QDBusServiceWatcher>(
        name, m_bus, QDBusServiceWatcher::WatchForRegistration | QDBusServiceWatcher::WatchForUnregistration);
    connect(m_watcher.get(), &QDBusServiceWatcher::serviceRegistered, this,
            &EvolutionCalendarStore::registryAppeared);
    connect(m_watcher.get(), &QDBusServiceWatcher::serviceUnregistered, this,
            &EvolutionCalendarStore::registryVanished);
    // Whether it runs now, asked without starting it (NameHasOwner, unlike a
    // call to the store, activates nothing).
    QDBusMessage ask = QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.DBus"),
                                                      QStringLiteral("/org/freedesktop/DBus"),
                                                      QStringLiteral("org.freedesktop.DBus"),
                                                      QStringLiteral("NameHasOwner"));
    ask << name;
    auto *pending = new QDBusPendingCallWatcher(m_bus.asyncCall(ask), this);
    connect(pending, &QDBusPendingCallWatcher::finished, this, [this, watchId](QDBusPendingCallWatcher *call) {
        call->deleteLater();
        // A signal may have settled the state before this reply came; the reply is then out of
        // date.
        if (watchId != m_watchId || m_registry != Registry::Unknown)
            return;
        const QDBusPendingReply<bool> reply = *call;
        if (reply.isValid() && reply.value()) {
            registryAppeared();
            return;
        }
        m_registry = Registry::Absent;
        if (!m_waiting.empty())
            answer(nullptr);
    });
}

// Defined here because the header only forward-declares QDBusServiceWatcher, and the unique_ptr
// needs the full type to delete it.
EvolutionCalendarStore::~EvolutionCalendarStore() = default;

bool EvolutionCalendarStore::isAvailable()
{
#ifdef QUORLET_HAVE_EVOLUTION
    return true;
#else
    return false;
#endif
}

QString EvolutionCalendarStore::storeText(const char *utf8)
{
    return utf8 ? OutsideText::oneLine(QString::fromUtf8(utf8)) : QString();
}

void EvolutionCalendarStore::fetch(const QDateTime &windowStart, const QDateTime &windowEnd, Completion completion)
{
    m_windowStart = windowStart;
    m_windowEnd = windowEnd;
    if (m_registry == Registry::Absent) {
        // Posted rather than called, so the completion does not run inside the caller's own fetch.
        MainQueue::async([completion = std::move(completion)] { completion(CalendarStoreSnapshot{}); }, this);
        return;
    }
    m_waiting.push_back(std::move(completion));
    // Not restarted by later fetches: with one at 0 s and one at 2 s, both are answered by 3 s.
    if (!m_bound.isActive())
        m_bound.start();
    if (m_registry == Registry::Unknown)
        return;
    // The running read has the window of an earlier fetch. However many fetches come meanwhile,
    // one further read with the latest window serves them all.
    if (m_reading)
        m_readAgain = true;
    else
        startRead();
}

void EvolutionCalendarStore::registryAppeared()
{
    if (m_registry == Registry::Present)
        return;
    m_registry = Registry::Present;
    if (!m_session) {
        // The session's thread may call this after the store is gone, so self is checked once the
        // call has reached the main thread.
        QPointer<EvolutionCalendarStore> self(this);
        // Called on the session's thread: the store hears of it on its own.
        m_session = m_factory(
            [self] {
                MainQueue::async([self] {
                    if (self)
                        self->m_coalesce.start();
                });
            },
            [](const std::string &line) { qWarning().noquote() << QString::fromStdString(line); });
    }
    if (!m_session) {
        m_registry = Registry::Absent;
        if (!m_waiting.empty())
            answer(nullptr);
        return;
    }
    qInfo() << "[CALENDAR] reading the calendars of Evolution Data Server";
    if (!m_waiting.empty())
        startRead();
    else
        Q_EMIT storeChanged();
}

void EvolutionCalendarStore::registryVanished()
{
    if (m_registry == Registry::Absent)
        return;
    const bool wasReading = m_session != nullptr;
    m_registry = Registry::Absent;
    // The new id matters once another session is open: a result of the old one still in the main
    // queue would pass readDone's m_session check. m_last goes too, so that a slow new session is
    // not answered with the old one's items.
    m_session.reset();
    ++m_readId;
    m_reading = false;
    m_readAgain = false;
    m_last.reset();
    if (wasReading)
        qInfo() << "[CALENDAR] Evolution Data Server has gone: its calendars are not shown";
    // Waiting fetches learn of the loss through their answer; otherwise a signal is needed only if
    // the last answer held something, be it just access.
    if (!m_waiting.empty())
        answer(nullptr);
    else if (m_shown && *m_shown != CalendarStoreSnapshot{})
        Q_EMIT storeChanged();
    m_shown.reset();
}

void EvolutionCalendarStore::startRead()
{
    m_reading = true;
    const quint64 id = ++m_readId;
    QPointer<EvolutionCalendarStore> self(this);
    auto sink = std::make_shared<Collector>(m_windowStart, m_windowEnd, [self, id](CalendarStoreSnapshot snapshot) {
        Snapshot shared = std::make_shared<const CalendarStoreSnapshot>(std::move(snapshot));
        MainQueue::async([self, id, shared] {
            if (self)
                self->readDone(id, shared);
        });
    });
    // The app's own zone: a system zone unknown to the zone database has
    // become a fixed offset there, as every wall time of the app has.
    m_session->read(m_windowStart.toSecsSinceEpoch(), m_windowEnd.toSecsSinceEpoch(),
                    WallClock::localZone().id().toStdString(), std::move(sink));
}

// Answers the waiting fetches or, when boundPassed already has, compares the result with what was
// shown. Say the first read takes 5 s: the fetch gets no items at 3 s, and storeChanged goes out
// at 5 s. If the next fetch is slow too, it gets those items at its bound, and the same items
// arriving late give no further signal.
void EvolutionCalendarStore::readDone(quint64 read, const Snapshot &snapshot)
{
    if (read != m_readId || !m_session)
        return;
    m_reading = false;
    // Kept even when another read follows, so that boundPassed has these items to answer with.
    m_last = snapshot;
    // This result is for the window of an earlier fetch; the waiting ones are left for the read
    // started here.
    if (m_readAgain) {
        m_readAgain = false;
        startRead();
        return;
    }
    if (!m_waiting.empty()) {
        m_loggedSlow = false;
        answer(snapshot);
        return;
    }
    // Late: the bound answered meanwhile, with older items.
    if (!m_shown || *m_shown != *snapshot)
        Q_EMIT storeChanged();
}

void EvolutionCalendarStore::boundPassed()
{
    if (m_waiting.empty())
        return;
    if (m_registry == Registry::Present && !m_loggedSlow) {
        m_loggedSlow = true;
        qWarning() << "[CALENDAR] Evolution Data Server is slow to answer: its calendars show as last read until it does";
    }
    // A registry that is present counts as access even before the first read is done; one whose
    // state is still Unknown does not.
    const bool access = m_registry == Registry::Present;
    if (m_last && m_last->hasAccess == access) {
        answer(m_last);
        return;
    }
    auto last = std::make_shared<CalendarStoreSnapshot>(m_last ? *m_last : CalendarStoreSnapshot{});
    last->hasAccess = access;
    answer(last);
}

void EvolutionCalendarStore::answer(const Snapshot &snapshot)
{
    static const CalendarStoreSnapshot none;
    m_bound.stop();
    m_shown = snapshot ? snapshot : std::make_shared<const CalendarStoreSnapshot>();
    // Emptied before the calls: a completion may fetch again, and its new entry must neither
    // disturb this loop nor be cleared with the old ones.
    const std::vector<Completion> waiting = std::exchange(m_waiting, {});
    for (const Completion &completion : waiting)
        completion(snapshot ? *snapshot : none);
}
