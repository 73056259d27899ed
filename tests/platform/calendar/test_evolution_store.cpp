// The Evolution Data Server half of the calendar store, with a scripted
// session in place of the module: it waits for the store's registry on the
// bus without starting it, turns what a read finds into the asked window's
// items, answers within its bound when the store is slow, and lets the
// store's calendars go with it; it follows the app's session bus across a
// restart and reads in the app's own zone. And the merging of several stores.
#include "platform/Queues.h"
#include "platform/SessionBus.h"
#include "platform/calendar/EvolutionCalendarSession.h"
#include "platform/calendar/EvolutionCalendarStore.h"
#include "platform/calendar/MergedCalendarStore.h"
#include "platform/text/OutsideText.h"
#include "platform/time/WallClock.h"
#include "support/EventLoop.h"
#include "support/PrivateBus.h"

#include <QDBusConnection>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <optional>

namespace {

// The sessions a store made and the reads they were asked for, answered by
// the test (on the main thread, which is as good as the session's).
struct Script
{
    int sessions = 0;
    int ended = 0;
    std::vector<std::shared_ptr<EvolutionReadSink>> reads;
    std::vector<std::string> zones;
    std::function<void()> changed;
};

class ScriptedSession : public EvolutionCalendarSession
{
public:
    explicit ScriptedSession(Script &script) : m_script(script) { ++m_script.sessions; }
    ~ScriptedSession() override { ++m_script.ended; }
    void read(int64_t, int64_t, const std::string &zone, std::shared_ptr<EvolutionReadSink> sink) override
    {
        m_script.zones.push_back(zone);
        m_script.reads.push_back(std::move(sink));
    }

private:
    Script &m_script;
};

EvolutionCalendarStore::SessionFactory factoryFor(Script &script)
{
    return [&script](std::function<void()> changed, std::function<void(const std::string &)>) {
        script.changed = std::move(changed);
        return std::make_unique<ScriptedSession>(script);
    };
}

EvolutionTime at(const QDateTime &t)
{
    EvolutionTime out;
    out.valid = true;
    out.secs = t.toSecsSinceEpoch();
    return out;
}

EvolutionTime day(int y, int m, int d)
{
    EvolutionTime out;
    out.valid = true;
    out.isDate = true;
    out.year = y;
    out.month = m;
    out.day = d;
    return out;
}

const QDateTime kStart(QDate(2026, 3, 28), QTime(0, 0));
const QDateTime kEnd(QDate(2026, 3, 31), QTime(0, 0));

// One read's findings: two calendars, items inside and just outside the window.
void answerRead(EvolutionReadSink &sink, const char *title = "Dentist")
{
    sink.calendar("system-calendar", "Personal", "#62a0ea", true, false);
    sink.calendar("tasks-uid", "Chores", "", false, true);
    sink.event(0, title, at(kStart.addSecs(10 * 3600)), at(kStart.addSecs(11 * 3600)));
    sink.event(0, "Holiday", day(2026, 3, 29), day(2026, 3, 30));
    // The day before the window and the day after it, as the store is asked for them.
    sink.event(0, "Yesterday", day(2026, 3, 27), day(2026, 3, 28));
    sink.event(0, "Too late", at(kEnd), at(kEnd.addSecs(3600)));
    // Began yesterday, ends today: it shows.
    sink.event(0, "Night shift", at(kStart.addSecs(-3600)), at(kStart.addSecs(3600)));
    sink.task(1, "File taxes", day(2026, 3, 29), {});
    sink.task(1, "Renew visa", at(kStart.addDays(-10)), at(kStart.addDays(-12)));
    sink.task(1, "Next month", day(2026, 4, 30), {});
    sink.finished(true);
}

QStringList titles(const std::vector<CalendarStoreItem> &items)
{
    QStringList out;
    for (const CalendarStoreItem &i : items)
        out << i.title;
    return out;
}

// Fetches once and waits for the answer.
std::optional<CalendarStoreSnapshot> fetchOnce(CalendarStore &store, const std::function<void()> &meanwhile = {})
{
    std::optional<CalendarStoreSnapshot> got;
    store.fetch(kStart, kEnd, [&](const CalendarStoreSnapshot &s) { got = s; });
    if (meanwhile)
        meanwhile();
    TestEventLoop::waitUntil([&] { return got.has_value(); }, 10000);
    return got;
}

class EvolutionStore : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!PrivateBus::isAvailable())
            GTEST_SKIP() << "dbus-daemon is not installed";
        ASSERT_TRUE(m_services.isValid());
        // Were the store activated by a call, the bus would run this.
        QFile service(m_services.filePath(QStringLiteral("registry.service")));
        ASSERT_TRUE(service.open(QIODevice::WriteOnly));
        service.write(QStringLiteral("[D-BUS Service]\nName=%1\nExec=/usr/bin/touch %2\n")
                          .arg(QString::fromLatin1(EvolutionCalendarStore::kRegistryBusName), activatedMarker())
                          .toUtf8());
        service.close();
        m_bus.setServiceDirectory(m_services.path());
        ASSERT_TRUE(m_bus.start());
        m_app = QDBusConnection::connectToBus(m_bus.address(), QStringLiteral("evolution-app"));
        m_registry = QDBusConnection::connectToBus(m_bus.address(), QStringLiteral("evolution-registry"));
        ASSERT_TRUE(m_app.isConnected());
    }
    void TearDown() override
    {
        // The next test's connections of the same names are to its own bus.
        QDBusConnection::disconnectFromBus(QStringLiteral("evolution-app"));
        QDBusConnection::disconnectFromBus(QStringLiteral("evolution-registry"));
    }
    QString activatedMarker() const { return m_services.filePath(QStringLiteral("activated")); }
    bool registryUp() { return m_registry.registerService(QString::fromLatin1(EvolutionCalendarStore::kRegistryBusName)); }
    bool registryDown()
    {
        return m_registry.unregisterService(QString::fromLatin1(EvolutionCalendarStore::kRegistryBusName));
    }

    QTemporaryDir m_services;
    PrivateBus m_bus;
    QDBusConnection m_app{QStringLiteral("none")};
    QDBusConnection m_registry{QStringLiteral("none")};
    Script m_script;
};

} // namespace

TEST_F(EvolutionStore, WithoutTheRegistryItAnswersEmptyAndStartsNothing)
{
    EvolutionCalendarStore store(m_app, factoryFor(m_script));
    const auto answer = fetchOnce(store);
    ASSERT_TRUE(answer.has_value());
    EXPECT_FALSE(answer->hasAccess);
    EXPECT_TRUE(answer->calendars.empty());
    EXPECT_EQ(m_script.sessions, 0) << "the module is opened only for a running store";
    // Asking whether it runs must not run it.
    EXPECT_FALSE(TestEventLoop::waitUntil([&] { return QFile::exists(activatedMarker()); }, 1000));
}

TEST_F(EvolutionStore, ReadsFromWhenTheRegistryAppearsAndDropsItsCalendarsWhenItGoes)
{
    EvolutionCalendarStore store(m_app, factoryFor(m_script));
    int changes = 0;
    QObject::connect(&store, &CalendarStore::storeChanged, [&] { ++changes; });
    ASSERT_FALSE(fetchOnce(store)->hasAccess);

    // At login the store may come up after the program.
    ASSERT_TRUE(registryUp());
    ASSERT_TRUE(TestEventLoop::waitUntil([&] { return changes > 0; }));
    EXPECT_EQ(m_script.sessions, 1);
    EXPECT_TRUE(store.isReading());

    const auto answer = fetchOnce(store, [&] {
        ASSERT_EQ(m_script.reads.size(), 1u);
        answerRead(*m_script.reads.back());
    });
    ASSERT_TRUE(answer.has_value());
    EXPECT_TRUE(answer->hasAccess);
    ASSERT_EQ(answer->calendars.size(), 2u);
    EXPECT_EQ(answer->calendars[0].identifier, "system-calendar");
    EXPECT_EQ(answer->calendars[0].title, "Personal");
    EXPECT_EQ(answer->calendars[0].color, QColor(0x62, 0xa0, 0xea));
    EXPECT_TRUE(answer->calendars[0].hasEvents);
    EXPECT_FALSE(answer->calendars[0].hasReminders);
    EXPECT_TRUE(answer->calendars[1].color.isValid()) << "a list without a colour gets one of the palette";
    EXPECT_TRUE(answer->calendars[1].hasReminders);
    // Only what touches the window, by start; reminders due before its end, overdue ones too.
    EXPECT_EQ(titles(answer->events), (QStringList{"Night shift", "Dentist", "Holiday"}));
    EXPECT_EQ(answer->events[2].date, QDate(2026, 3, 29).startOfDay());
    EXPECT_TRUE(answer->events[2].isAllDay);
    EXPECT_EQ(titles(answer->reminders), (QStringList{"File taxes", "Renew visa"}));
    EXPECT_EQ(answer->reminders[1].calendarIndex, 1);
    EXPECT_EQ(answer->reminders[1].reminderStart, kStart.addDays(-12));
    EXPECT_FALSE(answer->reminders[0].reminderStart.isValid());

    // A burst of changes from the store is one change: a single change
    // after it is the second.
    changes = 0;
    for (int i = 0; i < 5; ++i)
        m_script.changed();
    ASSERT_TRUE(TestEventLoop::waitUntil([&] { return changes > 0; }));
    m_script.changed();
    ASSERT_TRUE(TestEventLoop::waitUntil([&] { return changes > 1; }));
    EXPECT_EQ(changes, 2);

    // When the store goes its calendars go, and a later fetch answers at once.
    changes = 0;
    ASSERT_TRUE(registryDown());
    ASSERT_TRUE(TestEventLoop::waitUntil([&] { return changes > 0; }));
    EXPECT_EQ(m_script.ended, 1);
    EXPECT_FALSE(store.isReading());
    const auto after = fetchOnce(store);
    ASSERT_TRUE(after.has_value());
    EXPECT_FALSE(after->hasAccess);
    EXPECT_TRUE(after->events.empty());
    EXPECT_EQ(m_script.reads.size(), 1u);
    EXPECT_FALSE(QFile::exists(activatedMarker()));
}

TEST_F(EvolutionStore, ItsTitlesComeInTheirBoundedOneLineForm)
{
    ASSERT_TRUE(registryUp());
    EvolutionCalendarStore store(m_app, factoryFor(m_script));
    // One letter with 300,000 accents, and a name that would turn its line round.
    QByteArray heavy("a");
    for (int i = 0; i < 300000; ++i)
        heavy += "\xcc\x81";
    const auto answer = fetchOnce(store, [&] {
        ASSERT_TRUE(TestEventLoop::waitUntil([&] { return m_script.reads.size() == 1; }));
        EvolutionReadSink &sink = *m_script.reads.back();
        sink.calendar("rlo-uid", "\xe2\x80\xaetxt.exe", "", true, false);
        sink.event(0, heavy.constData(), at(kStart.addSecs(3600)), at(kStart.addSecs(7200)));
        sink.finished(true);
    });
    ASSERT_TRUE(answer.has_value());
    ASSERT_EQ(answer->events.size(), 1u);
    EXPECT_EQ(answer->events[0].title, QStringLiteral("a") + QString(OutsideText::kMaxMarks, QChar(0x0301)));
    ASSERT_EQ(answer->calendars.size(), 1u);
    EXPECT_EQ(answer->calendars[0].identifier, "rlo-uid");
    EXPECT_FALSE(answer->calendars[0].title.contains(QChar(0x202E)));
    EXPECT_TRUE(answer->calendars[0].title.contains(QStringLiteral("txt.exe")));
}

TEST_F(EvolutionStore, ASlowStoreAnswersWithinTheBoundAndItsLateAnswerIsAChange)
{
    ASSERT_TRUE(registryUp());
    EvolutionCalendarStore store(m_app, factoryFor(m_script));
    store.setReadBound(100);
    int changes = 0;
    QObject::connect(&store, &CalendarStore::storeChanged, [&] { ++changes; });

    // The first read answers in time.
    const auto first = fetchOnce(store, [&] {
        ASSERT_TRUE(TestEventLoop::waitUntil([&] { return m_script.reads.size() == 1; }));
        answerRead(*m_script.reads.back());
    });
    ASSERT_TRUE(first.has_value());
    EXPECT_EQ(titles(first->events), (QStringList{"Night shift", "Dentist", "Holiday"}));

    // The second does not: the last read's items stand in for it.
    const auto second = fetchOnce(store);
    ASSERT_TRUE(second.has_value());
    EXPECT_EQ(*second, *first);
    ASSERT_EQ(m_script.reads.size(), 2u);

    // Its answer, late and different, is a change; a late answer that
    // changes nothing is none.
    changes = 0;
    answerRead(*m_script.reads[1], "Dentist (moved)");
    ASSERT_TRUE(TestEventLoop::waitUntil([&] { return changes > 0; }));
    const auto third = fetchOnce(store);
    ASSERT_EQ(m_script.reads.size(), 3u);
    EXPECT_EQ(titles(third->events), (QStringList{"Night shift", "Dentist (moved)", "Holiday"}));
    changes = 0;
    answerRead(*m_script.reads[2], "Dentist (moved)");
    // The main thread takes answers in turn: once this runs, the answer was taken.
    bool taken = false;
    MainQueue::async([&] { taken = true; });
    ASSERT_TRUE(TestEventLoop::waitUntil([&] { return taken; }));
    EXPECT_EQ(changes, 0);
}

TEST_F(EvolutionStore, ReadsInTheAppsZone)
{
    ASSERT_TRUE(registryUp());
    EvolutionCalendarStore store(m_app, factoryFor(m_script));
    // The app's zone, not the system's: a zone the database does not know
    // has become a fixed offset there.
    const struct
    {
        QTimeZone zone;
        std::string sent;
    } cases[] = {{QTimeZone("Asia/Kathmandu"), "Asia/Kathmandu"}, {QTimeZone(5 * 3600 + 1800), "UTC+05:30"},
                 {QTimeZone(-3 * 3600), "UTC-03"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.sent);
        WallClock::setLocalZoneForTesting(c.zone);
        const auto answer = fetchOnce(store, [&] {
            ASSERT_TRUE(TestEventLoop::waitUntil([&] { return !m_script.reads.empty(); }));
            answerRead(*m_script.reads.back());
        });
        m_script.reads.clear();
        ASSERT_TRUE(answer.has_value());
        ASSERT_FALSE(m_script.zones.empty());
        EXPECT_EQ(m_script.zones.back(), c.sent);
    }
    WallClock::resetForTesting();
}

TEST(EvolutionStoreOnTheSessionBus, FollowsTheBusAcrossARestart)
{
    if (!PrivateBus::isAvailable())
        GTEST_SKIP() << "dbus-daemon is not installed";
    AppSessionBus bus;
    ASSERT_TRUE(bus.start());
    Script script;
    EvolutionCalendarStore store(factoryFor(script));
    const auto registryOn = [&](const char *connection) {
        QDBusConnection peer = QDBusConnection::connectToBus(bus.address(), QLatin1String(connection));
        return peer.registerService(QString::fromLatin1(EvolutionCalendarStore::kRegistryBusName));
    };
    ASSERT_TRUE(registryOn("registry-before-restart"));
    ASSERT_TRUE(TestEventLoop::waitUntil([&] { return store.isReading(); }));
    EXPECT_EQ(script.sessions, 1);

    // The bus goes, and the store's registry with it.
    bus.stop();
    EXPECT_TRUE(TestEventLoop::waitUntil([&] { return !store.isReading(); }));
    EXPECT_EQ(script.ended, 1);
    // It comes back (a desktop's session restarts its services with it).
    ASSERT_TRUE(bus.start());
    ASSERT_TRUE(TestEventLoop::waitUntil([&] { return SessionBus::instance().isConnected(); }, 20000));
    ASSERT_TRUE(registryOn("registry-after-restart"));
    EXPECT_TRUE(TestEventLoop::waitUntil([&] { return store.isReading(); }, 20000))
        << "the store was not looked for on the new bus";
    EXPECT_EQ(script.sessions, 2);
    QDBusConnection::disconnectFromBus(QStringLiteral("registry-before-restart"));
    QDBusConnection::disconnectFromBus(QStringLiteral("registry-after-restart"));
}

TEST(MergedCalendarStore, CalendarsFollowEachOtherAndEventsGoByStart)
{
    const QDateTime t0(QDate(2026, 3, 28), QTime(8, 0));
    auto part = [&](bool access, const char *calendar, std::vector<std::pair<const char *, int>> events,
                    std::vector<const char *> reminders) {
        CalendarStoreSnapshot s;
        s.hasAccess = access;
        s.calendars.push_back({QString::fromLatin1(calendar), QString::fromLatin1(calendar), Qt::red, true, true});
        for (const auto &[title, hours] : events)
            s.events.push_back({CalendarStoreItem::Event, QString::fromLatin1(title), t0.addSecs(hours * 3600), false, 0, {}});
        for (const char *title : reminders)
            s.reminders.push_back({CalendarStoreItem::Reminder, QString::fromLatin1(title), t0, false, 0, {}});
        return s;
    };
    struct Case
    {
        const char *name;
        std::vector<CalendarStoreSnapshot> parts;
        bool access;
        QStringList events, reminders;
        std::vector<int> eventCalendars;
    };
    const Case cases[] = {
        {"folders and the store",
         {part(true, "/home/u/.calendars/work", {{"Standup", 0}, {"Review", 6}}, {"Folder task"}),
          part(true, "system-calendar", {{"Dentist", 2}, {"Late", 6}}, {"Store task"})},
         true,
         {"Standup", "Dentist", "Review", "Late"},
         {"Folder task", "Store task"},
         {0, 1, 0, 1}},
        {"no folders, the store only",
         {part(false, "/nowhere", {}, {}), part(true, "system-calendar", {{"Dentist", 2}}, {})},
         true,
         {"Dentist"},
         {},
         {1}},
        {"neither", {part(false, "/nowhere", {}, {}), part(false, "x", {}, {})}, false, {}, {}, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const CalendarStoreSnapshot merged = MergedCalendarStore::merge(c.parts);
        EXPECT_EQ(merged.hasAccess, c.access);
        EXPECT_EQ(merged.calendars.size(), c.parts.size());
        EXPECT_EQ(titles(merged.events), c.events);
        EXPECT_EQ(titles(merged.reminders), c.reminders);
        std::vector<int> calendars;
        for (const CalendarStoreItem &e : merged.events)
            calendars.push_back(e.calendarIndex);
        EXPECT_EQ(calendars, c.eventCalendars);
    }
}
