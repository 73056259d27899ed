// Events from the real Evolution Data Server beside an iCalendar folder: its
// registry and calendar factory run on a private session bus with the test's
// own HOME, the test puts events and tasks in its local calendars through
// libecal, and the event manager's lists follow the store as a user's
// desktop would: coming up after the program, edits, a calendar disabled,
// the store going away.
#include "EventsTestSupport.h"
#include "platform/NotificationCenter.h"
#include "platform/calendar/EvolutionCalendarStore.h"
#include "platform/calendar/ICalendarFileStore.h"
#include "platform/calendar/MergedCalendarStore.h"
#include "platform/time/WallClock.h"
#include "support/EventLoop.h"
#include "support/EvolutionDataServer.h"
#include "support/PrivateBus.h"
#include "widgets/common/EventManager.h"
#include "widgets/events/EventsViewModel.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <ctime>
#include <unistd.h>

#ifdef QUORLET_TEST_EVOLUTION
// GLib's headers name a struct member `signals`, which Qt defines as a word.
#pragma push_macro("signals")
#undef signals
#include <libecal/libecal.h>
#pragma pop_macro("signals")
#endif

namespace {

#ifdef QUORLET_TEST_EVOLUTION

using EvolutionDataServer::kFactory;
using EvolutionDataServer::kFactoryBusName;
using EvolutionDataServer::kRegistry;
using RealStore = EvolutionDataServer::Processes;

// What the test writes into the store, through libecal as any program would.
class Writer
{
public:
    // open() can stop at any step, so each pointer may still be null here. The clients go first,
    // the registry they were opened from last.
    ~Writer()
    {
        for (ECalClient *c : {m_events, m_tasks, m_hiddenEvents})
            if (c)
                g_object_unref(c);
        if (m_hidden)
            g_object_unref(m_hidden);
        if (m_registry)
            g_object_unref(m_registry);
    }
    ESourceRegistry *registry() const { return m_registry; }

    ::testing::AssertionResult open()
    {
        GError *error = nullptr;
        m_registry = e_source_registry_new_sync(nullptr, &error);
        if (!m_registry)
            return failure("registry", error);
        // A second local calendar, which the widget's settings will hide.
        m_hidden = e_source_new_with_uid("quorlet-hidden", nullptr, &error);
        // The built-in local-stub source is the parent of the calendars kept on this machine,
        // which is also why the backend below is "local".
        e_source_set_parent(m_hidden, "local-stub");
        e_source_set_display_name(m_hidden, "Hidden");
        e_source_backend_set_backend_name(E_SOURCE_BACKEND(e_source_get_extension(m_hidden, E_SOURCE_EXTENSION_CALENDAR)),
                                          "local");
        if (!e_source_registry_commit_source_sync(m_registry, m_hidden, nullptr, &error))
            return failure("new calendar", error);
        // The commit returns once the service has taken the source, but this registry object
        // learns of it through a D-Bus signal. The event loop has to run until then, or the lookup
        // of "quorlet-hidden" below could give null.
        if (!TestEventLoop::waitUntil([&] { return hasSource("quorlet-hidden"); }, 60000))
            return ::testing::AssertionFailure() << "the new calendar never showed in the registry";
        ESource *calendar = e_source_registry_ref_builtin_calendar(m_registry);
        ESource *tasks = e_source_registry_ref_builtin_task_list(m_registry);
        // This is the registry's own object for the calendar, not m_hidden, which only described
        // it for the commit. The three lookups each return a reference, released below once the
        // connects are done.
        ESource *hidden = e_source_registry_ref_source(m_registry, "quorlet-hidden");
        m_events = connect(calendar, E_CAL_CLIENT_SOURCE_TYPE_EVENTS, &error);
        // Each connect runs only if the one before it succeeded. The error is therefore set by one
        // of them at most, and a non-null m_hiddenEvents at the end means that all three clients
        // are open.
        if (m_events)
            m_tasks = connect(tasks, E_CAL_CLIENT_SOURCE_TYPE_TASKS, &error);
        if (m_tasks)
            m_hiddenEvents = connect(hidden, E_CAL_CLIENT_SOURCE_TYPE_EVENTS, &error);
        g_object_unref(calendar);
        g_object_unref(tasks);
        g_object_unref(hidden);
        return m_hiddenEvents ? ::testing::AssertionSuccess() : failure("connect", error);
    }

    bool hasSource(const char *uid)
    {
        // The lookup returns a new reference or null. The reference is dropped at once, and
        // afterwards the pointer is only compared with null, not followed.
        ESource *s = e_source_registry_ref_source(m_registry, uid);
        if (s)
            g_object_unref(s);
        return s != nullptr;
    }

    // The zone's TZID as the store writes it, its definition added to the calendar.
    std::string zone(const char *location)
    {
        ICalTimezone *zone = i_cal_timezone_get_builtin_timezone(location);
        // The definition goes into m_events alone, so a component that uses the returned TZID
        // belongs in Events. open() must have succeeded first, as m_events is null before.
        e_cal_client_add_timezone_sync(m_events, zone, nullptr, nullptr);
        return i_cal_timezone_get_tzid(zone);
    }

    // Selects the client in write(): the built-in calendar, the built-in task list or the calendar
    // made in open().
    enum Target { Events, Tasks, HiddenEvents };
    ::testing::AssertionResult create(Target target, const std::string &component)
    {
        return write(target, component, false);
    }
    ::testing::AssertionResult modify(Target target, const std::string &component, ECalObjModType mod)
    {
        return write(target, component, true, mod);
    }

    ::testing::AssertionResult disableHidden()
    {
        GError *error = nullptr;
        // The change is made on the registry's object, since that one is tied to the source in the
        // service and can be written back. m_hidden is just the local description used to create
        // it.
        ESource *hidden = e_source_registry_ref_source(m_registry, "quorlet-hidden");
        e_source_set_enabled(hidden, FALSE);
        const bool ok = e_source_write_sync(hidden, nullptr, &error);
        g_object_unref(hidden);
        return ok ? ::testing::AssertionSuccess() : failure("disable", error);
    }

private:
    static ::testing::AssertionResult failure(const char *what, GError *error)
    {
        // The message is copied into the result before the error is freed. Only this function's
        // copy of the pointer is cleared, so a caller must return straight away and not touch its
        // own error again.
        auto result = ::testing::AssertionFailure() << what << ": " << (error ? error->message : "failed");
        g_clear_error(&error);
        return result;
    }
    static ECalClient *connect(ESource *source, ECalClientSourceType type, GError **error)
    {
        // For libecal a wait of guint32(-1) means not waiting for the backend to reach its
        // connected state. The caller owns the client returned, or gets null with the error set.
        return E_CAL_CLIENT(e_cal_client_connect_sync(source, type, guint32(-1), nullptr, error));
    }
    ::testing::AssertionResult write(Target target, const std::string &component, bool modify,
                                     ECalObjModType mod = E_CAL_OBJ_MOD_ALL)
    {
        ECalClient *client = target == Events ? m_events : target == Tasks ? m_tasks : m_hiddenEvents;
        // The text is a bare VEVENT or VTODO with no VCALENDAR around it. Text that does not parse
        // gives null and is reported before the store is called.
        ICalComponent *comp = i_cal_component_new_from_string(component.c_str());
        if (!comp)
            return ::testing::AssertionFailure() << "not a component: " << component;
        GError *error = nullptr;
        // A modify finds its target by the UID in the component, and by the RECURRENCE-ID for a
        // single occurrence, so the text must repeat the UID used at creation. A create has no use
        // for the UID handed back, as the texts bring their own.
        const bool ok = modify ? e_cal_client_modify_object_sync(client, comp, mod, E_CAL_OPERATION_FLAG_NONE,
                                                                 nullptr, &error)
                               : e_cal_client_create_object_sync(client, comp, E_CAL_OPERATION_FLAG_NONE, nullptr,
                                                                 nullptr, &error);
        g_object_unref(comp);
        return ok ? ::testing::AssertionSuccess() : failure(component.c_str(), error);
    }

    ESourceRegistry *m_registry = nullptr;
    // The local description of the second calendar. Like the other pointers here it holds one
    // reference, which the destructor releases.
    ESource *m_hidden = nullptr;
    ECalClient *m_events = nullptr;
    ECalClient *m_tasks = nullptr;
    ECalClient *m_hiddenEvents = nullptr;
};

// Wraps the lines in BEGIN and END with the CRLF endings iCalendar requires: "VEVENT" with
// {"UID:a"} gives "BEGIN:VEVENT\r\nUID:a\r\nEND:VEVENT\r\n". Nothing is escaped or folded, so each
// string must be a finished content line.
std::string component(const char *kind, std::initializer_list<std::string> lines)
{
    std::string out = std::string("BEGIN:") + kind + "\r\n";
    for (const std::string &l : lines)
        out += l + "\r\n";
    return out + "END:" + kind + "\r\n";
}

#endif

// Keeps the order of the list and any repeated titles, so comparisons against it are strict about
// both.
QStringList calendarTitles(const QList<CalendarStoreCalendar> &calendars)
{
    QStringList out;
    for (const CalendarStoreCalendar &c : calendars)
        out << c.title;
    return out;
}

} // namespace

TEST(EvolutionEvents, TheStoresCalendarsShowBesideTheFoldersAndFollowTheStore)
{
#ifndef QUORLET_TEST_EVOLUTION
    GTEST_SKIP() << "built without libecal";
#else
    if (!PrivateBus::isAvailable() || !QFile::exists(kRegistry) || !QFile::exists(kFactory))
        GTEST_SKIP() << "dbus-daemon or Evolution Data Server is not installed";
    // describe() prints local times, so the expected strings hold only in this zone. tzset() makes
    // the C library take up the new value.
    setenv("TZ", "Europe/Berlin", 1);
    tzset();
    // 28 March 2026 is a Saturday, and clocks in Berlin go forward the following night. The three
    // days looked at are thus the last in winter time, the day of the change and the first Monday
    // in summer time.
    WallClock::setNowForTesting([] { return berlin(2026, 3, 28, 10, 0); });

    // The bus would start the store's services from these, were they asked for.
    QTemporaryDir services;
    ASSERT_TRUE(services.isValid());
    for (const QString &name : {QString::fromLatin1(EvolutionCalendarStore::kRegistryBusName), kFactoryBusName}) {
        QFile f(services.filePath(name + QStringLiteral(".service")));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // Starting either service through the bus would run touch and leave the file "activated"
        // behind, which is what the test looks for later.
        f.write(QStringLiteral("[D-BUS Service]\nName=%1\nExec=/usr/bin/touch %2\n")
                    .arg(name, services.filePath(QStringLiteral("activated")))
                    .toUtf8());
    }
    PrivateBus bus;
    bus.setServiceDirectory(services.path());
    ASSERT_TRUE(bus.start());
    // The store's services, the module and this test's own libecal reach the
    // session bus through the environment; the store runs with a HOME of its own.
    QTemporaryDir runtime;
    ASSERT_TRUE(runtime.isValid());
    // These must be set before the first use of the session bus below, because GLib reads the
    // address then and shares that one connection across the process. The memory backend keeps
    // settings out of the user's own.
    qputenv("DBUS_SESSION_BUS_ADDRESS", bus.address().toUtf8());
    qputenv("XDG_RUNTIME_DIR", runtime.path().toUtf8());
    qputenv("GSETTINGS_BACKEND", "memory");
    GDBusConnection *gbus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr);
    ASSERT_NE(gbus, nullptr);
    // GLib ends the process by default when its shared session connection closes. The private bus
    // goes away with this test, and that must not take the test program with it.
    g_dbus_connection_set_exit_on_close(gbus, FALSE);
    QDBusConnection app = QDBusConnection::connectToBus(bus.address(), QStringLiteral("evolution-events-app"));

    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    QFile ics(folder.filePath(QStringLiteral("folder.ics")));
    ASSERT_TRUE(ics.open(QIODevice::WriteOnly));
    // 07:00Z is 08:00 in Berlin, still one hour ahead of UTC on this day.
    ics.write("BEGIN:VCALENDAR\r\nVERSION:2.0\r\nX-WR-CALNAME:Folder\r\nBEGIN:VEVENT\r\nUID:folder-1\r\n"
              "SUMMARY:Folder standup\r\nDTSTART:20260328T070000Z\r\nDTEND:20260328T073000Z\r\nEND:VEVENT\r\n"
              "END:VCALENDAR\r\n");
    ics.close();

    std::vector<std::unique_ptr<CalendarStore>> stores;
    stores.push_back(std::make_unique<ICalendarFileStore>(QStringList{folder.path()}));
    stores.push_back(std::make_unique<EvolutionCalendarStore>(app));
    EventManager manager(std::make_unique<MergedCalendarStore>(std::move(stores)));
    // Shows only that a first update arrived. The later waits compare the lists themselves, since
    // one change in the store may come as several updates.
    int updates = 0;
    QObject context;
    NotificationCenter::defaultCenter().addObserver(QString::fromLatin1(kDidUpdateEventsNotification), &context,
                                                    [&](const Notification &) { ++updates; });
    // Asks the manager afresh on each call, so a wait that polls it sees the present state:
    // Saturday, Sunday and Monday, in that order.
    const auto days = [&] {
        QList<QStringList> out;
        for (int i = 0; i < 3; ++i)
            out << describe(manager.eventsForDate(QDate(2026, 3, 28).addDays(i)));
        return out;
    };
    const QList<QStringList> folderOnly{{"Folder standup@08:00"}, {}, {}};

    // Before the store runs: the folder's items, and the store is not started.
    manager.startUpdates();
    ASSERT_TRUE(TestEventLoop::waitUntil([&] { return updates > 0; }));
    EXPECT_EQ(days(), folderOnly);
    // The wait is meant to run out: a full second passes with the event loop running, and the file
    // must not have appeared by then.
    EXPECT_FALSE(TestEventLoop::waitUntil([&] { return QFile::exists(services.filePath(QStringLiteral("activated"))); }, 1000));

    // The store comes up (as at a login where it starts after the program).
    // The registry first: the factory asks it for the sources as it starts.
    RealStore store;
    QDBusConnectionInterface *names = app.interface();
    store.start(kRegistry);
    ASSERT_TRUE(TestEventLoop::waitUntil(
        [&] { return names->isServiceRegistered(QString::fromLatin1(EvolutionCalendarStore::kRegistryBusName)); },
        60000));
    store.start(kFactory);
    ASSERT_TRUE(TestEventLoop::waitUntil([&] { return names->isServiceRegistered(kFactoryBusName); }, 60000));
    // Held by pointer so that its clients can be released before the store is stopped at the end.
    auto writer = std::make_unique<Writer>();
    ASSERT_TRUE(writer->open());
    const std::string newYork = writer->zone("America/New_York"), local = writer->zone("Europe/Berlin");
    // The United States went to summer time on 8 March, so New York is five hours behind Berlin
    // here, not the usual six. An all-day DTEND is exclusive: the holiday ending on 20260330
    // covers the 29th only.
    const struct
    {
        Writer::Target target;
        std::string component;
    } items[] = {
        {Writer::Events, component("VEVENT", {"UID:holiday", "SUMMARY:Holiday", "DTSTART;VALUE=DATE:20260329",
                                              "DTEND;VALUE=DATE:20260330"})},
        // 05:00 in New York is 10:00 here.
        {Writer::Events, component("VEVENT", {"UID:dentist", "SUMMARY:Dentist", "DTSTART;TZID=" + newYork +
                                              ":20260328T050000", "DTEND;TZID=" + newYork + ":20260328T060000"})},
        // Saturdays and Mondays, across the change to summer time.
        {Writer::Events, component("VEVENT", {"UID:sync", "SUMMARY:Team sync", "DTSTART;TZID=" + local +
                                              ":20260302T093000", "DTEND;TZID=" + local + ":20260302T100000",
                                              "RRULE:FREQ=WEEKLY;BYDAY=SA,MO"})},
        {Writer::Events, component("VEVENT", {"UID:lunch", "SUMMARY:Cancelled lunch", "STATUS:CANCELLED",
                                              "DTSTART:20260328T110000Z", "DTEND:20260328T120000Z"})},
        {Writer::HiddenEvents, component("VEVENT", {"UID:secret", "SUMMARY:Secret", "DTSTART:20260328T140000Z",
                                                    "DTEND:20260328T150000Z"})},
        {Writer::Tasks, component("VTODO", {"UID:taxes", "SUMMARY:File taxes", "DUE;VALUE=DATE:20260329"})},
        // Overdue: it stays in today's list.
        {Writer::Tasks, component("VTODO", {"UID:visa", "SUMMARY:Renew visa", "DUE:20260320T090000Z"})},
        {Writer::Tasks, component("VTODO", {"UID:done", "SUMMARY:Done chore", "DUE;VALUE=DATE:20260328",
                                            "STATUS:COMPLETED", "COMPLETED:20260327T100000Z"})},
    };
    // The weekly series has to exist before the change to one of its occurrences. That change
    // names the occurrence by its original start, 09:30 on the 28th, and with E_CAL_OBJ_MOD_THIS
    // leaves the others alone, so Monday stays at 09:30.
    for (const auto &item : items)
        ASSERT_TRUE(writer->create(item.target, item.component));
    // This Saturday's meeting moved to 11:00.
    ASSERT_TRUE(writer->modify(Writer::Events,
                              component("VEVENT", {"UID:sync", "SUMMARY:Team sync (moved)", "RECURRENCE-ID;TZID=" +
                                                   local + ":20260328T093000", "DTSTART;TZID=" + local +
                                                   ":20260328T110000", "DTEND;TZID=" + local + ":20260328T113000"}),
                              E_CAL_OBJ_MOD_THIS));

    // Order counts in the comparison. Secret at 14:00Z shows as 15:00, and the visa task, due at
    // 09:00Z on the 20th, keeps its time of 10:00 yet stands after the events. The cancelled lunch
    // and the completed chore appear nowhere.
    const QList<QStringList> expected{
        {"Folder standup@08:00", "Dentist@10:00", "Team sync (moved)@11:00", "Secret@15:00", "Renew visa@10:00"},
        {"Holiday@all-day", "File taxes@all-day"},
        {"Team sync@09:30"},
    };
    // The items arrive one by one, so the lists are polled until complete. The assertion after it
    // prints both sides on a mismatch and ends the test, as the later steps build on this state.
    EXPECT_TRUE(TestEventLoop::waitUntil([&] { return days() == expected; }, 60000));
    ASSERT_EQ(days(), expected);
    EXPECT_TRUE(manager.hasAccess());

    // The settings list the store's calendars beside the folder's; an
    // unticked one hides its items.
    auto settings = std::make_shared<EventsWidgetSettings>();
    EventsViewModel vm(&manager, settings);
    // Filtered to the three titles of interest, so other calendars the store may list do not
    // matter.
    EXPECT_EQ(calendarTitles(manager.eventCalendars()).filter(QRegularExpression("^(Folder|Hidden|Personal)$")),
              (QStringList{"Folder", "Hidden", "Personal"}));
    EXPECT_TRUE(calendarTitles(manager.reminderCalendars()).contains("Personal"));
    // A row may have no cell info, hence the test of info before its title. The row is found by
    // title, so its position does not matter.
    for (qint64 row = 0; row < vm.countOfCellInTable(); ++row)
        if (const auto info = vm.cellInfoAt(row); info && info->titlle == QLatin1String("Hidden"))
            vm.changeMarkCellAt(row);
    // The identifier in the settings is the UID that Writer::open() gave the source.
    EXPECT_EQ(settings->excludedCalendarsIdentifiers(), QStringList{"quorlet-hidden"});
    // Secret is gone from the view model's list only. The manager's own lists still hold it, as
    // the next check shows.
    EXPECT_EQ(describe(vm.todayEvents()),
              (QStringList{"Folder standup@08:00", "Dentist@10:00", "Team sync (moved)@11:00", "Renew visa@10:00"}));

    // An edit in the store shows without anything else happening.
    ASSERT_TRUE(writer->modify(Writer::Events,
                              component("VEVENT", {"UID:dentist", "SUMMARY:Dentist (moved)", "DTSTART;TZID=" + newYork +
                                                   ":20260328T090000", "DTEND;TZID=" + newYork + ":20260328T100000"}),
                              E_CAL_OBJ_MOD_ALL));
    // 09:00 in New York is 14:00 here, so the dentist now comes after the 11:00 meeting instead of
    // before it.
    EXPECT_TRUE(TestEventLoop::waitUntil(
        [&] {
            return days().value(0) == QStringList{"Folder standup@08:00", "Team sync (moved)@11:00",
                                                  "Dentist (moved)@14:00", "Secret@15:00", "Renew visa@10:00"};
        },
        60000))
        << days().value(0).join(", ").toStdString();

    // A calendar disabled in the store goes from the list and the settings.
    ASSERT_TRUE(writer->disableHidden());
    // days() reads the manager, which ignores the unticked box, so Secret can only vanish here
    // because the store dropped the calendar. Both conditions are polled together, as the items
    // and the calendar list need not change at the same moment.
    EXPECT_TRUE(TestEventLoop::waitUntil(
        [&] { return !days().value(0).contains("Secret@15:00") && !calendarTitles(manager.eventCalendars()).contains("Hidden"); },
        60000));

    // The store stops: the folder's items stay.
    writer.reset();
    store.stop();
    // The same lists as before the store came up: its events and tasks must all go, and the
    // folder's item must survive.
    EXPECT_TRUE(TestEventLoop::waitUntil([&] { return days() == folderOnly; }, 60000))
        << days().value(0).join(", ").toStdString();
    EXPECT_EQ(calendarTitles(manager.eventCalendars()), QStringList{"Folder"});
    // Access still holds with the folder as the only source left.
    EXPECT_TRUE(manager.hasAccess());
    // Gives back the reference from g_bus_get_sync().
    g_object_unref(gbus);
    // The replaced clock would otherwise stay in force for later tests in this process.
    WallClock::resetForTesting();
#endif
}
