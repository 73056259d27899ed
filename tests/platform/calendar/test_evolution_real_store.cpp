// The Evolution Data Server half of the calendar store against the real
// store on a session bus of the test's own: the store is never started by
// the app (not when it ends while the app runs either), a restart of the bus
// brings its events back, a series' instances moved inside and out of the
// window show where they went, a calendar that could not be opened is opened
// again once a factory runs, and a session whose registry is stopped ends
// without the main thread waiting for it.
#include "platform/Queues.h"
#include "platform/calendar/EvolutionCalendarStore.h"
#include "platform/time/WallClock.h"
#include "support/EventLoop.h"
#include "support/EvolutionDataServer.h"
#include "support/PrivateBus.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <memory>
#include <optional>

#ifdef QUORLET_TEST_EVOLUTION
// GLib's headers name a struct member `signals`, which Qt defines as a word.
#pragma push_macro("signals")
#undef signals
#include <libecal/libecal.h>
#pragma pop_macro("signals")

namespace {

using namespace EvolutionDataServer;

const QDateTime kStart(QDate(2026, 3, 28), QTime(0, 0), QTimeZone::utc());
const QDateTime kEnd(QDate(2026, 3, 31), QTime(0, 0), QTimeZone::utc());

// The environment the store's services, the module and this test's libecal
// find their session bus in, put back at the end where it named a bus (left
// naming the test's, gone by then, where it named none: GLib, asked for a
// bus the environment does not name, would start one for the process).
class StoreEnvironment
{
public:
    explicit StoreEnvironment(const QString &busAddress)
        : m_address(qgetenv("DBUS_SESSION_BUS_ADDRESS")), m_runtime(qgetenv("XDG_RUNTIME_DIR"))
    {
        qputenv("DBUS_SESSION_BUS_ADDRESS", busAddress.toUtf8());
        qputenv("XDG_RUNTIME_DIR", m_runtimeDir.path().toUtf8());
        qputenv("GSETTINGS_BACKEND", "memory");
        WallClock::setLocalZoneForTesting(QTimeZone::utc());
    }
    ~StoreEnvironment()
    {
        if (!m_address.isEmpty())
            qputenv("DBUS_SESSION_BUS_ADDRESS", m_address);
        if (!m_runtime.isEmpty())
            qputenv("XDG_RUNTIME_DIR", m_runtime);
        WallClock::resetForTesting();
    }

private:
    QByteArray m_address, m_runtime;
    QTemporaryDir m_runtimeDir;
};

// Service files with which the bus would start the store's registry and
// calendar factory, were it asked to: each start leaves its name instead.
// (The factory's own birthdays calendar asks for the address books: no
// file is there for them, so they are not started.)
class ActivationMarks
{
public:
    ActivationMarks()
    {
        for (const char *name : {kEvolutionRegistryBusName, "org.gnome.evolution.dataserver.Calendar8"}) {
            QFile f(m_dir.filePath(QLatin1String(name) + QStringLiteral(".service")));
            if (f.open(QIODevice::WriteOnly))
                f.write(QStringLiteral("[D-BUS Service]\nName=%1\nExec=/bin/sh -c 'echo %1 >> %2'\n")
                            .arg(QLatin1String(name), marker())
                            .toUtf8());
        }
    }
    QString path() const { return m_dir.path(); }
    QString marker() const { return m_dir.filePath(QStringLiteral("activated")); }

private:
    QTemporaryDir m_dir;
};

bool nameOwned(const QString &name)
{
    QDBusConnection bus = QDBusConnection::connectToBus(QString::fromUtf8(qgetenv("DBUS_SESSION_BUS_ADDRESS")),
                                                        QStringLiteral("evolution-name-check"));
    const bool owned = bus.interface() && bus.interface()->isServiceRegistered(name);
    QDBusConnection::disconnectFromBus(QStringLiteral("evolution-name-check"));
    return owned;
}

// The registry, then the factory (which asks the registry for the sources as it starts).
::testing::AssertionResult startStore(Processes &store, bool withFactory = true)
{
    store.start(kRegistry);
    if (!TestEventLoop::waitUntil([] { return nameOwned(QLatin1String(kEvolutionRegistryBusName)); }, 60000))
        return ::testing::AssertionFailure() << "the registry never came up";
    if (!withFactory)
        return ::testing::AssertionSuccess();
    store.start(kFactory);
    if (!TestEventLoop::waitUntil([] { return nameOwned(kFactoryBusName); }, 60000))
        return ::testing::AssertionFailure() << "the calendar factory never came up";
    return ::testing::AssertionSuccess();
}

// Writes components into the store's built-in calendar, through libecal as any program would.
::testing::AssertionResult write(const std::vector<std::pair<std::string, bool>> &components)
{
    // The process's one GLib connection to the bus, which the module shares:
    // it must not end the test when the bus restarts.
    GDBusConnection *connection = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr);
    if (!connection)
        return ::testing::AssertionFailure() << "no session bus";
    g_dbus_connection_set_exit_on_close(connection, FALSE);
    GError *error = nullptr;
    ESourceRegistry *registry = e_source_registry_new_sync(nullptr, &error);
    ESource *source = registry ? e_source_registry_ref_builtin_calendar(registry) : nullptr;
    EClient *client =
        source ? e_cal_client_connect_sync(source, E_CAL_CLIENT_SOURCE_TYPE_EVENTS, guint32(-1), nullptr, &error)
               : nullptr;
    bool ok = client != nullptr;
    for (const auto &[text, thisInstance] : components) {
        if (!ok)
            break;
        ICalComponent *comp = i_cal_component_new_from_string(text.c_str());
        ok = comp && (thisInstance ? e_cal_client_modify_object_sync(E_CAL_CLIENT(client), comp, E_CAL_OBJ_MOD_THIS,
                                                                     E_CAL_OPERATION_FLAG_NONE, nullptr, &error)
                                   : e_cal_client_create_object_sync(E_CAL_CLIENT(client), comp,
                                                                     E_CAL_OPERATION_FLAG_NONE, nullptr, nullptr,
                                                                     &error));
        if (comp)
            g_object_unref(comp);
    }
    auto result = ok ? ::testing::AssertionSuccess()
                     : ::testing::AssertionFailure() << (error ? error->message : "cannot write into the store");
    g_clear_error(&error);
    for (gpointer object : {gpointer(client), gpointer(source), gpointer(registry), gpointer(connection)})
        if (object)
            g_object_unref(object);
    return result;
}

std::string vevent(std::initializer_list<std::string> lines)
{
    std::string out = "BEGIN:VEVENT\r\n";
    for (const std::string &l : lines)
        out += l + "\r\n";
    return out + "END:VEVENT\r\n";
}

// "title@ddThh:mm" (UTC) of a snapshot's events.
QStringList eventsOf(const CalendarStoreSnapshot &snapshot)
{
    QStringList out;
    for (const CalendarStoreItem &e : snapshot.events)
        out << e.title + QLatin1Char('@') + e.date.toUTC().toString(QStringLiteral("ddThh:mm"));
    return out;
}

// The events the store answers with now.
QStringList eventsNow(CalendarStore &store)
{
    std::optional<CalendarStoreSnapshot> got;
    store.fetch(kStart, kEnd, [&](const CalendarStoreSnapshot &s) { got = s; });
    if (!TestEventLoop::waitUntil([&] { return got.has_value(); }, 10000))
        return {QStringLiteral("no answer")};
    return eventsOf(*got);
}

// The events as the app shows them: read at the start and again only when
// the store says it changed (or when asked, as the app's own refresh does).
class ShownEvents
{
public:
    explicit ShownEvents(CalendarStore &store) : m_store(store)
    {
        QObject::connect(&store, &CalendarStore::storeChanged, &m_receiver, [this] {
            ++*m_changes;
            refresh();
        });
        refresh();
    }
    void refresh()
    {
        m_store.fetch(kStart, kEnd, [events = m_events, answers = m_answers](const CalendarStoreSnapshot &s) {
            *events = eventsOf(s);
            ++*answers;
        });
    }
    QStringList events() const { return *m_events; }
    int changes() const { return *m_changes; }
    int answers() const { return *m_answers; }

private:
    CalendarStore &m_store;
    QObject m_receiver;
    std::shared_ptr<QStringList> m_events = std::make_shared<QStringList>();
    std::shared_ptr<int> m_changes = std::make_shared<int>(0);
    std::shared_ptr<int> m_answers = std::make_shared<int>(0);
};

// The store's calendars as a new user's (a run before this one left its events).
void forgetStoredCalendars()
{
    QDir(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/evolution"))
        .removeRecursively();
    QDir(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + QStringLiteral("/evolution"))
        .removeRecursively();
}

} // namespace

TEST(EvolutionRealStore, EndedItStaysDownAndABusRestartBringsItsEventsBack)
{
    if (!PrivateBus::isAvailable() || !isInstalled())
        GTEST_SKIP() << "dbus-daemon or Evolution Data Server is not installed";
    ActivationMarks marks;
    AppSessionBus bus;
    bus.setServiceDirectory(marks.path());
    ASSERT_TRUE(bus.start());
    StoreEnvironment environment(bus.sessionAddress());
    EvolutionCalendarStore store;
    forgetStoredCalendars();

    Processes processes;
    ASSERT_TRUE(startStore(processes));
    // A daily series, one instance moved later the same day and one moved
    // out of the window: each shows where it went, and only there.
    const std::string uid = "standup-" + std::to_string(QDateTime::currentMSecsSinceEpoch());
    ASSERT_TRUE(write({
        {vevent({"UID:" + uid, "SUMMARY:Standup", "DTSTART:20260320T090000Z", "DTEND:20260320T093000Z",
                 "RRULE:FREQ=DAILY"}),
         false},
        {vevent({"UID:" + uid, "SUMMARY:Standup (later)", "RECURRENCE-ID:20260329T090000Z",
                 "DTSTART:20260329T150000Z", "DTEND:20260329T153000Z"}),
         true},
        {vevent({"UID:" + uid, "SUMMARY:Standup (moved away)", "RECURRENCE-ID:20260330T090000Z",
                 "DTSTART:20260420T090000Z", "DTEND:20260420T093000Z"}),
         true},
    }));
    const QStringList expected{"Standup@28T09:00", "Standup (later)@29T15:00"};
    EXPECT_TRUE(TestEventLoop::waitUntil([&] { return eventsNow(store) == expected; }, 60000))
        << eventsNow(store).join(", ").toStdString();

    // The bus restarts (the store's services go with it and are started
    // again with the session): the events come back.
    bus.stop();
    processes.stop();
    EXPECT_TRUE(TestEventLoop::waitUntil([&] { return eventsNow(store).isEmpty(); }, 20000));
    ASSERT_TRUE(bus.start());
    ASSERT_TRUE(startStore(processes));
    EXPECT_TRUE(TestEventLoop::waitUntil([&] { return eventsNow(store) == expected; }, 60000))
        << "after the restart: " << eventsNow(store).join(", ").toStdString();

    // The store ends while the app runs: its events go, and nothing the app
    // sends starts it again. Killed, its processes send nothing as they go
    // (ended gently, the factory itself may ask for the registry): what
    // starts the store now comes from the app.
    QFile::remove(marks.marker());
    processes.signal(SIGKILL);
    processes.stop();
    EXPECT_TRUE(TestEventLoop::waitUntil([&] { return eventsNow(store).isEmpty(); }, 20000));
    EXPECT_FALSE(TestEventLoop::waitUntil([&] { return QFile::exists(marks.marker()); }, 2000))
        << "the app started the store: " << [&] {
               QFile f(marks.marker());
               return f.open(QIODevice::ReadOnly) ? f.readAll().simplified().toStdString() : std::string();
           }();
}

// A calendar that could not be opened (its factory had gone, and the bus
// can start none) is opened again once a factory runs, without the app
// asking; and a factory that takes over from the one that opened the
// calendars has them read again.
TEST(EvolutionRealStore, ACalendarThatCouldNotBeOpenedIsOpenedAgain)
{
    if (!PrivateBus::isAvailable() || !isInstalled())
        GTEST_SKIP() << "dbus-daemon or Evolution Data Server is not installed";
    // The bus can start none of the store's services: an open with no factory fails at once.
    QTemporaryDir noServices;
    AppSessionBus bus;
    bus.setServiceDirectory(noServices.path());
    ASSERT_TRUE(bus.start());
    StoreEnvironment environment(bus.sessionAddress());
    forgetStoredCalendars();
    Processes registry, firstFactory, secondFactory, thirdFactory;
    ASSERT_TRUE(startStore(registry, false));
    firstFactory.start(kFactory);
    ASSERT_TRUE(TestEventLoop::waitUntil([] { return nameOwned(kFactoryBusName); }, 60000));
    ASSERT_TRUE(write({{vevent({"UID:review-" + std::to_string(QDateTime::currentMSecsSinceEpoch()),
                                "SUMMARY:Review", "DTSTART:20260329T100000Z", "DTEND:20260329T110000Z"}),
                        false}}));
    const QStringList expected{"Review@29T10:00"};

    // The factory goes before the app starts: the app's open fails.
    firstFactory.stop();
    ASSERT_TRUE(TestEventLoop::waitUntil([] { return !nameOwned(kFactoryBusName); }, 20000));
    EvolutionCalendarStore store;
    ShownEvents shown(store);
    ASSERT_TRUE(TestEventLoop::waitUntil([&] { return shown.answers() > 0; }, 20000));
    ASSERT_TRUE(shown.events().isEmpty()) << shown.events().join(", ").toStdString();

    // A factory is started by hand: the calendar is opened again, without the app asking.
    secondFactory.start(kFactory);
    ASSERT_TRUE(TestEventLoop::waitUntil([] { return nameOwned(kFactoryBusName); }, 60000));
    EXPECT_TRUE(TestEventLoop::waitUntil([&] { return shown.events() == expected; }, 30000))
        << "the calendar was not opened again: " << shown.events().join(", ").toStdString();

    // Another takes over from it: the calendar is read again from the new one.
    const int changes = shown.changes();
    thirdFactory.start(kFactory);
    EXPECT_TRUE(
        TestEventLoop::waitUntil([&] { return shown.changes() > changes && shown.events() == expected; }, 30000))
        << "after the takeover: " << shown.events().join(", ").toStdString();
}

TEST(EvolutionRealStore, ASessionWhoseRegistryIsStoppedEndsWithoutWaiting)
{
    if (!PrivateBus::isAvailable() || !isInstalled())
        GTEST_SKIP() << "dbus-daemon or Evolution Data Server is not installed";
    // Nothing is started from the system's service files on this bus.
    ActivationMarks marks;
    PrivateBus bus;
    bus.setServiceDirectory(marks.path());
    ASSERT_TRUE(bus.start());
    StoreEnvironment environment(bus.address());
    Processes processes;
    ASSERT_TRUE(startStore(processes, false));
    // Its name stays on the bus; it answers nothing.
    processes.signal(SIGSTOP);

    QDBusConnection app = QDBusConnection::connectToBus(bus.address(), QStringLiteral("evolution-stopped-app"));
    auto store = std::make_unique<EvolutionCalendarStore>(app);
    store->setReadBound(100);
    ASSERT_TRUE(TestEventLoop::waitUntil([&] { return store->isReading(); }));
    // Answered by the bound: the read is with the stopped registry.
    EXPECT_TRUE(eventsNow(*store).isEmpty());

    QElapsedTimer ending;
    ending.start();
    store.reset();
    EXPECT_LT(ending.elapsed(), 1000) << "the main thread waited for the session's thread";
    // Its thread leaves at once, though the registry still does not answer:
    // nothing of libecal's is running when the process ends.
    EXPECT_TRUE(TestEventLoop::waitUntil([] { return BackgroundJobs::pending() == 0; }, 5000))
        << "the session's thread is still at work";
    processes.stop();
    QDBusConnection::disconnectFromBus(QStringLiteral("evolution-stopped-app"));
}

#endif
