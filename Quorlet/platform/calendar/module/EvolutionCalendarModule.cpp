// The Evolution Data Server module: the store's registry, a client and a
// change view per enabled calendar and task list, read with libecal's calls
// on a thread of its own around a GLib main loop of its own (see
// EvolutionCalendarSession.h). The program's main thread never waits for the
// store, and nothing here depends on Qt's event loop being GLib's.
#include "platform/calendar/EvolutionCalendarSession.h"

#include <libecal/libecal.h>
#include <libedataserver/libedataserver.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdio>
#include <ctime>
#include <map>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

namespace {

// The queries' times: "20260328T000000Z".
std::string isoTime(int64_t secs)
{
    const time_t t = time_t(secs);
    struct tm parts;
    gmtime_r(&t, &parts);
    char text[32];
    strftime(text, sizeof text, "%Y%m%dT%H%M%SZ", &parts);
    return text;
}

bool isCancelled(const GError *error)
{
    return error && g_error_matches(error, G_IO_ERROR, G_IO_ERROR_CANCELLED);
}

// A point in time or a day; a time without a zone of its own counts in
// `floating` (the zone the read asked for).
EvolutionTime toTime(ICalTime *t, ICalTimezone *zone, ICalTimezone *floating)
{
    EvolutionTime out;
    if (!t || i_cal_time_is_null_time(t) || !i_cal_time_is_valid_time(t))
        return out;
    out.valid = true;
    if (i_cal_time_is_date(t)) {
        out.isDate = true;
        out.year = i_cal_time_get_year(t);
        out.month = i_cal_time_get_month(t);
        out.day = i_cal_time_get_day(t);
        return out;
    }
    if (i_cal_time_is_utc(t))
        zone = i_cal_timezone_get_utc_timezone();
    out.secs = int64_t(i_cal_time_as_timet_with_zone(t, zone ? zone : floating));
    return out;
}

// The same time as a point, a day counting from its start in `floating`:
// how a replaced instance of a recurring event is matched to its master's.
int64_t pointOf(ICalTime *t, ICalTimezone *zone, ICalTimezone *floating)
{
    if (i_cal_time_is_utc(t))
        zone = i_cal_timezone_get_utc_timezone();
    if (!zone || i_cal_time_is_date(t))
        zone = floating;
    return int64_t(i_cal_time_as_timet_with_zone(t, zone));
}

// A zone written as a fixed offset ("UTC+05:30", "UTC-03"): the one the
// program falls back to when the system's zone is unknown to the zone database.
ICalTimezone *fixedOffsetZone(const std::string &name)
{
    int sign = 0, hours = 0, minutes = 0;
    if (name == "UTC")
        return i_cal_timezone_get_utc_timezone();
    if ((name.size() != 6 && (name.size() != 9 || name[6] != ':')) || name.compare(0, 3, "UTC") != 0)
        return nullptr;
    sign = name[3] == '+' ? 1 : name[3] == '-' ? -1 : 0;
    const int read = sscanf(name.c_str() + 4, "%2d:%2d", &hours, &minutes);
    if (!sign || read != (name.size() == 6 ? 1 : 2) || hours > 23 || minutes > 59)
        return nullptr;
    // One made per offset and kept: instances keep pointers to their zone.
    static std::mutex lock;
    static std::map<std::string, ICalTimezone *> made;
    std::lock_guard<std::mutex> guard(lock);
    ICalTimezone *&zone = made[name];
    if (zone)
        return zone;
    char offset[8];
    snprintf(offset, sizeof offset, "%c%02d%02d", sign > 0 ? '+' : '-', hours, minutes);
    const std::string text = "BEGIN:VTIMEZONE\r\nTZID:" + name + "\r\nBEGIN:STANDARD\r\nDTSTART:19700101T000000\r\n" +
                             "TZOFFSETFROM:" + offset + "\r\nTZOFFSETTO:" + offset +
                             "\r\nEND:STANDARD\r\nEND:VTIMEZONE\r\n";
    ICalComponent *component = i_cal_component_new_from_string(text.c_str());
    if (!component)
        return nullptr;
    zone = i_cal_timezone_new();
    if (!i_cal_timezone_set_component(zone, component))
        g_clear_object(&zone);
    g_object_unref(component);
    return zone;
}

// GLib keeps one session bus connection per process, and libecal's objects
// open it by themselves. A session closes it when it ends (see closeAll), so
// the next session must not take it before the last one is done with it:
// sessions take turns.
struct BusTurn
{
    std::mutex lock;
    std::condition_variable free;
    bool taken = false;
};

BusTurn &busTurn()
{
    // Never destroyed: a thread may still hand the turn back while the process goes.
    static BusTurn *turn = new BusTurn();
    return *turn;
}

// The calendar factory's name: a factory started later takes it over, and
// the first one ends with the calendars it opened.
constexpr const char *kFactoryBusName = "org.gnome.evolution.dataserver.Calendar8";

// How long after a calendar could not be opened or read it is tried again:
// doubling from the first wait up to the last, while it keeps failing.
constexpr guint kFirstRetryMs = 1000, kLastRetryMs = 60000;

class State;

// One read asked of the session's thread.
struct Request
{
    int64_t start = 0, end = 0;
    std::string zone;
    std::shared_ptr<EvolutionReadSink> sink;
    std::shared_ptr<State> state;
};

// Everything the session's thread works with. Shared by the session and its
// thread, so that a thread still stuck in a call to the store when the
// session ends finds its state when it comes back.
class State
{
public:
    State(std::function<void()> changed, std::function<void(const std::string &)> log)
        : m_changed(std::move(changed)), m_log(std::move(log)), m_context(g_main_context_new()),
          m_loop(g_main_loop_new(m_context, FALSE)), m_cancel(g_cancellable_new())
    {
    }
    ~State()
    {
        g_object_unref(m_cancel);
        g_main_loop_unref(m_loop);
        g_main_context_unref(m_context);
    }

    void run();
    // From the session's owner: cancels the call in progress and ends the loop.
    void stop()
    {
        {
            std::lock_guard<std::mutex> guard(busTurn().lock);
            m_stopping = true;
        }
        busTurn().free.notify_all();
        g_cancellable_cancel(m_cancel);
        post([this] { g_main_loop_quit(m_loop); }, G_PRIORITY_HIGH);
    }
    // Runs fn on the session's thread, after what was posted before.
    void post(std::function<void()> fn, int priority = G_PRIORITY_DEFAULT)
    {
        GSource *source = g_idle_source_new();
        g_source_set_priority(source, priority);
        g_source_set_callback(
            source,
            [](gpointer data) -> gboolean {
                (*static_cast<std::function<void()> *>(data))();
                return G_SOURCE_REMOVE;
            },
            new std::function<void()>(std::move(fn)),
            [](gpointer data) { delete static_cast<std::function<void()> *>(data); });
        g_source_attach(source, m_context);
        g_source_unref(source);
    }
    void read(const Request &request);

private:
    struct Client
    {
        ECalClient *client = nullptr;
        ECalClientView *view = nullptr;
        bool died = false;
    };
    struct Source
    {
        ESource *source = nullptr;
        std::string uid, title, color;
        bool events = false, tasks = false;
    };

    bool takeTurn();
    void giveTurnBack();
    bool connect();
    bool openRegistry();
    bool registryRuns();
    void closeConnection();
    void closeAll();
    void drop(Client &c);
    ECalClient *clientFor(ESource *source, ECalClientSourceType type, const std::string &key);
    // The calendar's components that match the query; false (logged) when the store cannot answer.
    bool query(ECalClient *client, const std::string &sexp, const char *what, GSList **objects);
    void scheduleRetry();
    void cancelRetry();
    void readEvents(ECalClient *client, int calendar, const Request &request, ICalTimezone *floating);
    void addMovedInstances(ECalClient *client, GSList **objects);
    void readTasks(ECalClient *client, int calendar, const Request &request, ICalTimezone *floating);
    EvolutionTime propertyTime(ICalComponent *comp, ICalPropertyKind kind, ECalClient *client,
                               ICalTimezone *floating);
    void notifyChanged()
    {
        if (!m_stopping && m_changed)
            m_changed();
    }
    // Said once per calendar and kind of failure, not at every refresh.
    void logOnce(const std::string &key, const std::string &what, const GError *error)
    {
        if (isCancelled(error) || !m_logged.insert(key).second)
            return;
        m_log(what + (error ? std::string(": ") + error->message : std::string()));
    }

    static void onSourceListChanged(ESourceRegistry *, ESource *source, gpointer self);
    static void onSourceChanged(ESourceRegistry *, ESource *source, gpointer self);
    static void onObjectsChanged(ECalClientView *, gpointer, gpointer self);
    static void onBackendDied(EClient *client, gpointer self);
    static void onRegistryVanished(GDBusConnection *, const gchar *, gpointer self);
    static void onFactoryAppeared(GDBusConnection *, const gchar *, const gchar *owner, gpointer self);

    std::function<void()> m_changed;
    std::function<void(const std::string &)> m_log;
    GMainContext *m_context;
    GMainLoop *m_loop;
    GCancellable *m_cancel;
    std::atomic<bool> m_stopping{false};

    // The session's thread only.
    GDBusConnection *m_bus = nullptr;
    guint m_registryWatch = 0;
    guint m_factoryWatch = 0;
    // The unique name of the factory the calendars were last seen with.
    std::string m_factoryOwner;
    // A calendar could not be opened or read at the last read: the next is
    // asked for after m_retryDelay (0: none failed since the last good read).
    bool m_failed = false;
    guint m_retrySource = 0;
    guint m_retryDelay = 0;
    // The registry's name lost its owner: the connection is closed.
    bool m_storeGone = false;
    ESourceRegistry *m_registry = nullptr;
    // Keyed by the source's UID and the kind of client.
    std::map<std::string, Client> m_clients;
    // Title and colour of each calendar at the last read: a change of
    // anything else of a source (its sync times) asks for no new read.
    std::map<std::string, std::string> m_looks;
    std::set<std::string> m_logged;
};

void State::run()
{
    g_main_context_push_thread_default(m_context);
    if (takeTurn()) {
        if (connect())
            openRegistry();
        if (!m_stopping)
            g_main_loop_run(m_loop);
        closeAll();
        giveTurnBack();
    }
    // Reads still queued are dropped with their sources.
    while (g_main_context_iteration(m_context, FALSE)) {
    }
    g_main_context_pop_thread_default(m_context);
}

bool State::takeTurn()
{
    BusTurn &turn = busTurn();
    std::unique_lock<std::mutex> guard(turn.lock);
    turn.free.wait(guard, [&] { return !turn.taken || m_stopping; });
    if (m_stopping)
        return false;
    turn.taken = true;
    return true;
}

void State::giveTurnBack()
{
    {
        std::lock_guard<std::mutex> guard(busTurn().lock);
        busTurn().taken = false;
    }
    busTurn().free.notify_all();
}

bool State::connect()
{
    // The last session's connection may still be held for a moment by the
    // store's library threads after that session closed it: a closed one is
    // let go and asked for again (for at most two seconds).
    for (int tries = 0; tries < 100 && !m_stopping; ++tries) {
        m_bus = g_bus_get_sync(G_BUS_TYPE_SESSION, m_cancel, nullptr);
        if (!m_bus || !g_dbus_connection_is_closed(m_bus))
            break;
        g_clear_object(&m_bus);
        g_usleep(20000);
    }
    if (!m_bus || g_dbus_connection_is_closed(m_bus)) {
        m_log("[CALENDAR] no session bus connection for Evolution Data Server");
        g_clear_object(&m_bus);
        return false;
    }
    // GLib ends the program when the session bus it opened closes; the
    // program has its own idea of what to do then.
    g_dbus_connection_set_exit_on_close(m_bus, FALSE);
    // Watching asks the bus, never the store: it starts nothing.
    m_registryWatch = g_bus_watch_name_on_connection(m_bus, kEvolutionRegistryBusName, G_BUS_NAME_WATCHER_FLAGS_NONE,
                                                     nullptr, onRegistryVanished, this, nullptr);
    m_factoryWatch = g_bus_watch_name_on_connection(m_bus, kFactoryBusName, G_BUS_NAME_WATCHER_FLAGS_NONE,
                                                    onFactoryAppeared, nullptr, this, nullptr);
    return true;
}

// Another factory took the name: the one that opened the calendars ends,
// and with it what they were opened with (a calendar it was still opening
// fails), so each is opened again with the new one.
void State::onFactoryAppeared(GDBusConnection *, const gchar *, const gchar *owner, gpointer self)
{
    auto *state = static_cast<State *>(self);
    const bool replaced = !state->m_factoryOwner.empty() && state->m_factoryOwner != owner;
    state->m_factoryOwner = owner;
    if (!replaced || state->m_storeGone)
        return;
    for (auto &[key, c] : state->m_clients)
        c.died = true;
    state->notifyChanged();
}

void State::scheduleRetry()
{
    if (m_retrySource || m_stopping || m_storeGone)
        return;
    m_retryDelay = m_retryDelay ? std::min(m_retryDelay * 2, kLastRetryMs) : kFirstRetryMs;
    GSource *source = g_timeout_source_new(m_retryDelay);
    g_source_set_callback(
        source,
        [](gpointer self) -> gboolean {
            auto *state = static_cast<State *>(self);
            state->m_retrySource = 0;
            // Only a running registry: asking it cannot start the store.
            if (state->registryRuns())
                state->notifyChanged();
            else
                state->scheduleRetry();
            return G_SOURCE_REMOVE;
        },
        this, nullptr);
    m_retrySource = g_source_attach(source, m_context);
    g_source_unref(source);
}

void State::cancelRetry()
{
    if (!m_retrySource)
        return;
    if (GSource *source = g_main_context_find_source_by_id(m_context, m_retrySource))
        g_source_destroy(source);
    m_retrySource = 0;
}

// Once the store has gone, anything sent to its names would have the bus
// start it again (letting go of a change view tells its factory, a new
// client asks for one): the connection is closed first, so that nothing is.
void State::onRegistryVanished(GDBusConnection *, const gchar *, gpointer self)
{
    auto *state = static_cast<State *>(self);
    state->m_storeGone = true;
    state->cancelRetry();
    state->closeConnection();
    state->notifyChanged();
}

void State::closeConnection()
{
    if (m_registryWatch) {
        g_bus_unwatch_name(m_registryWatch);
        m_registryWatch = 0;
    }
    if (m_factoryWatch) {
        g_bus_unwatch_name(m_factoryWatch);
        m_factoryWatch = 0;
    }
    if (m_bus && !g_dbus_connection_is_closed(m_bus))
        g_dbus_connection_close_sync(m_bus, nullptr, nullptr);
}

// Whether the registry answers, asked so that it cannot start it. Unlike
// e_source_registry_new_sync, whose first call to the registry cannot be
// cancelled, this gives up at once when the session ends: a registry that
// is stopped holds the thread here, not inside libecal.
bool State::registryRuns()
{
    if (m_storeGone || !m_bus)
        return false;
    GError *error = nullptr;
    GVariant *reply = g_dbus_connection_call_sync(
        m_bus, kEvolutionRegistryBusName, "/org/gnome/evolution/dataserver/SourceManager", "org.freedesktop.DBus.Peer",
        "Ping", nullptr, nullptr, G_DBUS_CALL_FLAGS_NO_AUTO_START, -1, m_cancel, &error);
    if (!reply) {
        logOnce("registry", "[CALENDAR] cannot read Evolution Data Server's calendars", error);
        g_clear_error(&error);
        return false;
    }
    g_variant_unref(reply);
    return true;
}

bool State::openRegistry()
{
    if (m_registry)
        return true;
    if (!registryRuns())
        return false;
    GError *error = nullptr;
    m_registry = e_source_registry_new_sync(m_cancel, &error);
    if (!m_registry) {
        logOnce("registry", "[CALENDAR] cannot read Evolution Data Server's calendars", error);
        g_clear_error(&error);
        return false;
    }
    m_logged.erase("registry");
    for (const char *signal : {"source-added", "source-removed", "source-enabled", "source-disabled"})
        g_signal_connect(m_registry, signal, G_CALLBACK(onSourceListChanged), this);
    g_signal_connect(m_registry, "source-changed", G_CALLBACK(onSourceChanged), this);
    return true;
}

void State::drop(Client &c)
{
    if (c.view) {
        g_signal_handlers_disconnect_by_data(c.view, this);
        g_object_unref(c.view);
    }
    if (c.client) {
        g_signal_handlers_disconnect_by_data(c.client, this);
        g_object_unref(c.client);
    }
    c = {};
}

void State::closeAll()
{
    // Closed before anything is let go: see onRegistryVanished. A store that
    // still runs hears of the closed connection and lets go of its views.
    cancelRetry();
    closeConnection();
    for (auto &[key, c] : m_clients)
        drop(c);
    m_clients.clear();
    if (m_registry) {
        g_signal_handlers_disconnect_by_data(m_registry, this);
        g_clear_object(&m_registry);
    }
    // The connection's own "closed" news, which holds it, is delivered here.
    while (g_main_context_iteration(m_context, FALSE)) {
    }
    g_clear_object(&m_bus);
}

bool isCalendarSource(ESource *source)
{
    return e_source_has_extension(source, E_SOURCE_EXTENSION_CALENDAR) ||
           e_source_has_extension(source, E_SOURCE_EXTENSION_TASK_LIST);
}

void State::onSourceListChanged(ESourceRegistry *, ESource *source, gpointer self)
{
    if (isCalendarSource(source))
    static_cast<State *>(self)->notifyChanged();
}

void State::onSourceChanged(ESourceRegistry *, ESource *source, gpointer self)
{
    auto *state = static_cast<State *>(self);
    if (!isCalendarSource(source))
        return;
    const char *uid = e_source_get_uid(source);
    const auto known = state->m_looks.find(uid ? uid : "");
    if (known == state->m_looks.end())
        return;
    const char *extension = e_source_has_extension(source, E_SOURCE_EXTENSION_CALENDAR) ? E_SOURCE_EXTENSION_CALENDAR
                                                                                        : E_SOURCE_EXTENSION_TASK_LIST;
    gchar *color = e_source_selectable_dup_color(E_SOURCE_SELECTABLE(e_source_get_extension(source, extension)));
    gchar *title = e_source_dup_display_name(source);
    const std::string look = std::string(title ? title : "") + '\n' + (color ? color : "");
    g_free(color);
    g_free(title);
    if (look != known->second)
        state->notifyChanged();
}

void State::onObjectsChanged(ECalClientView *, gpointer, gpointer self)
{
    static_cast<State *>(self)->notifyChanged();
}

void State::onBackendDied(EClient *client, gpointer self)
{
    auto *state = static_cast<State *>(self);
    for (auto &[key, c] : state->m_clients)
        if (E_CLIENT(c.client) == client)
            c.died = true;
    state->notifyChanged();
}

ECalClient *State::clientFor(ESource *source, ECalClientSourceType type, const std::string &key)
{
    auto found = m_clients.find(key);
    if (found != m_clients.end() && !found->second.died)
        return found->second.client;
    if (found != m_clients.end()) {
        // Its factory ended: asking for a new client would start one, which
        // only a running store may be asked for.
        if (!registryRuns())
            return nullptr;
        drop(found->second);
    }
    GError *error = nullptr;
    // Never waits for a remote calendar to come online: its backend answers
    // from its own copy meanwhile.
    EClient *client = e_cal_client_connect_sync(source, type, guint32(-1), m_cancel, &error);
    if (!client) {
        logOnce(key + "/connect", "[CALENDAR] cannot open an Evolution Data Server calendar", error);
        if (!isCancelled(error))
            m_failed = true;
        g_clear_error(&error);
        m_clients.erase(key);
        return nullptr;
    }
    m_logged.erase(key + "/connect");
    Client c;
    c.client = E_CAL_CLIENT(client);
    g_signal_connect(client, "backend-died", G_CALLBACK(onBackendDied), this);
    // Told of every change, without the whole calendar sent first.
    if (e_cal_client_get_view_sync(c.client, "#t", &c.view, m_cancel, &error)) {
        e_cal_client_view_set_flags(c.view, E_CAL_CLIENT_VIEW_FLAGS_NONE, nullptr);
        for (const char *signal : {"objects-added", "objects-modified", "objects-removed"})
            g_signal_connect(c.view, signal, G_CALLBACK(onObjectsChanged), this);
        e_cal_client_view_start(c.view, &error);
    }
    if (error) {
        logOnce(key + "/view", "[CALENDAR] changes to an Evolution Data Server calendar show at the next refresh only",
                error);
        g_clear_error(&error);
    }
    m_clients[key] = c;
    return c.client;
}

EvolutionTime State::propertyTime(ICalComponent *comp, ICalPropertyKind kind, ECalClient *client,
                                  ICalTimezone *floating)
{
    ICalProperty *prop = i_cal_component_get_first_property(comp, kind);
    if (!prop)
        return {};
    ICalTime *t = kind == I_CAL_DUE_PROPERTY       ? i_cal_property_get_due(prop)
                  : kind == I_CAL_DTSTART_PROPERTY ? i_cal_property_get_dtstart(prop)
                                                   : i_cal_property_get_recurrenceid(prop);
    ICalTimezone *zone = nullptr;
    if (gchar *tzid = i_cal_property_get_parameter_as_string(prop, "TZID")) {
        // The store's own definition of the zone (owned by the client).
        zone = e_cal_client_tzlookup_cb(tzid, client, m_cancel, nullptr);
        g_free(tzid);
    }
    EvolutionTime out = toTime(t, zone, floating);
    if (out.valid && kind == I_CAL_RECURRENCEID_PROPERTY)
        out.secs = pointOf(t, zone, floating);
    g_clear_object(&t);
    g_object_unref(prop);
    return out;
}

struct InstanceWalk
{
    EvolutionReadSink *sink = nullptr;
    int calendar = 0;
    ICalTimezone *floating = nullptr;
    // Instances replaced by an item of their own, by UID and point in time.
    const std::map<std::string, std::set<int64_t>> *replaced = nullptr;
};

gboolean onInstance(ICalComponent *comp, ICalTime *start, ICalTime *end, gpointer data, GCancellable *, GError **)
{
    const auto *walk = static_cast<const InstanceWalk *>(data);
    ICalTimezone *zone = i_cal_time_get_timezone(start);
    if (!e_cal_util_component_has_property(comp, I_CAL_RECURRENCEID_PROPERTY)) {
        const char *uid = i_cal_component_get_uid(comp);
        const auto replaced = walk->replaced->find(uid ? uid : "");
        if (replaced != walk->replaced->end() && replaced->second.count(pointOf(start, zone, walk->floating)))
            return TRUE;
    }
    // A cancelled event, or a cancelled instance of one: the widgets have no
    // look for it, so it is left out.
    if (i_cal_component_get_status(comp) == I_CAL_STATUS_CANCELLED)
        return TRUE;
    walk->sink->event(walk->calendar, i_cal_component_get_summary(comp), toTime(start, zone, walk->floating),
                      toTime(end, i_cal_time_get_timezone(end), walk->floating));
    return TRUE;
}

bool State::query(ECalClient *client, const std::string &sexp, const char *what, GSList **objects)
{
    GError *error = nullptr;
    if (e_cal_client_get_object_list_sync(client, sexp.c_str(), objects, m_cancel, &error))
        return true;
    logOnce(std::string(e_source_get_uid(e_client_get_source(E_CLIENT(client)))) + "/" + what,
            std::string("[CALENDAR] cannot read the ") + what + " of an Evolution Data Server calendar", error);
    // What it was opened with may have gone with its factory: it is opened again.
    if (!isCancelled(error)) {
        m_failed = true;
        for (auto &[key, c] : m_clients)
            if (c.client == client)
                c.died = true;
    }
    g_clear_error(&error);
    return false;
}

// The time-range query answers with a series but not always with the
// instances of it that were moved on their own (the local calendar keeps them
// beside the series and matches the series only), and never with one moved
// out of the window, whose series would then show it at its old time (as
// e_cal_client_generate_instances_sync does): so each series' own items are
// asked for and the moved instances not yet listed are added.
void State::addMovedInstances(ECalClient *client, GSList **objects)
{
    std::set<std::string> listed, series;
    for (GSList *l = *objects; l; l = l->next) {
        auto *comp = static_cast<ICalComponent *>(l->data);
        const char *uid = i_cal_component_get_uid(comp);
        if (!uid)
            continue;
        if (e_cal_util_component_is_instance(comp)) {
            gchar *rid = e_cal_util_component_get_recurid_as_string(comp);
            listed.insert(std::string(uid) + '\n' + (rid ? rid : ""));
            g_free(rid);
        } else if (e_cal_util_component_has_recurrences(comp)) {
            series.insert(uid);
        }
    }
    for (const std::string &uid : series) {
        GSList *comps = nullptr;
        GError *error = nullptr;
        if (!e_cal_client_get_objects_for_uid_sync(client, uid.c_str(), &comps, m_cancel, &error)) {
            g_clear_error(&error);
            continue;
        }
        for (GSList *c = comps; c; c = c->next) {
            ICalComponent *comp = e_cal_component_get_icalcomponent(E_CAL_COMPONENT(c->data));
            if (!comp || !e_cal_util_component_is_instance(comp))
                continue;
            gchar *rid = e_cal_util_component_get_recurid_as_string(comp);
            const bool known = !listed.insert(uid + '\n' + (rid ? rid : "")).second;
            g_free(rid);
            if (!known)
                *objects = g_slist_prepend(*objects, i_cal_component_clone(comp));
        }
        g_slist_free_full(comps, g_object_unref);
    }
}

void State::readEvents(ECalClient *client, int calendar, const Request &request, ICalTimezone *floating)
{
    // A day more on each side: the store reads dates and floating times in
    // a zone of its own. The program keeps what touches its window.
    const int64_t from = request.start - 86400, to = request.end + 86400;
    const std::string sexp =
        "(occur-in-time-range? (make-time \"" + isoTime(from) + "\") (make-time \"" + isoTime(to) + "\"))";
    GSList *objects = nullptr;
    if (!query(client, sexp, "events", &objects))
        return;
    addMovedInstances(client, &objects);
    // Instances moved or changed on their own (RECURRENCE-ID) replace the
    // instance of the series they name.
    std::map<std::string, std::set<int64_t>> replaced;
    for (GSList *l = objects; l; l = l->next) {
        auto *comp = static_cast<ICalComponent *>(l->data);
        const EvolutionTime rid = propertyTime(comp, I_CAL_RECURRENCEID_PROPERTY, client, floating);
        const char *uid = i_cal_component_get_uid(comp);
        if (rid.valid && uid)
            replaced[uid].insert(rid.secs);
    }
    ICalTimezone *utc = i_cal_timezone_get_utc_timezone();
    ICalTime *intervalStart = i_cal_time_new_from_timet_with_zone(time_t(from), FALSE, utc);
    ICalTime *intervalEnd = i_cal_time_new_from_timet_with_zone(time_t(to), FALSE, utc);
    const InstanceWalk walk{request.sink.get(), calendar, floating, &replaced};
    GError *error = nullptr;
    for (GSList *l = objects; l && !g_cancellable_is_cancelled(m_cancel); l = l->next) {
        // The store's own recurrence rules, with its zones.
        if (!e_cal_recur_generate_instances_sync(static_cast<ICalComponent *>(l->data), intervalStart, intervalEnd,
                                                 onInstance, const_cast<InstanceWalk *>(&walk),
                                                 e_cal_client_tzlookup_cb, client, floating, m_cancel, &error)) {
            logOnce(std::string(e_source_get_uid(e_client_get_source(E_CLIENT(client)))) + "/recurrence",
                    "[CALENDAR] left out an Evolution Data Server event whose dates cannot be worked out", error);
            g_clear_error(&error);
        }
    }
    g_object_unref(intervalStart);
    g_object_unref(intervalEnd);
    g_slist_free_full(objects, g_object_unref);
}

void State::readTasks(ECalClient *client, int calendar, const Request &request, ICalTimezone *floating)
{
    // Open tasks due before the window's end, overdue ones included; a
    // recurring task counts even when marked completed.
    const std::string sexp = "(and (due-in-time-range? (make-time \"" + isoTime(0) + "\") (make-time \"" +
                             isoTime(request.end) + "\")) (or (not (is-completed?)) (has-recurrences?)))";
    GSList *objects = nullptr;
    if (!query(client, sexp, "tasks", &objects))
        return;
    for (GSList *l = objects; l; l = l->next) {
        auto *comp = static_cast<ICalComponent *>(l->data);
        if (i_cal_component_isa(comp) != I_CAL_VTODO_COMPONENT)
            continue;
        const EvolutionTime due = propertyTime(comp, I_CAL_DUE_PROPERTY, client, floating);
        if (due.valid)
            request.sink->task(calendar, i_cal_component_get_summary(comp), due,
                               propertyTime(comp, I_CAL_DTSTART_PROPERTY, client, floating));
    }
    g_slist_free_full(objects, g_object_unref);
}

void State::read(const Request &request)
{
    if (m_stopping)
        return;
    if (m_storeGone || !openRegistry()) {
        request.sink->finished(false);
        return;
    }
    ICalTimezone *floating = i_cal_timezone_get_builtin_timezone(request.zone.c_str());
    if (!floating)
        floating = fixedOffsetZone(request.zone);
    if (!floating)
        floating = i_cal_timezone_get_utc_timezone();

    // The enabled calendars and task lists (a source of a disabled account
    // counts as disabled), in a stable order.
    std::map<std::string, Source> sources;
    for (const char *extension : {E_SOURCE_EXTENSION_CALENDAR, E_SOURCE_EXTENSION_TASK_LIST}) {
        GList *list = e_source_registry_list_enabled(m_registry, extension);
        for (GList *l = list; l; l = l->next) {
            auto *source = E_SOURCE(l->data);
            const char *uid = e_source_get_uid(source);
            if (!uid)
                continue;
            Source &s = sources[uid];
            if (!s.source) {
                s.source = E_SOURCE(g_object_ref(source));
                s.uid = uid;
                gchar *title = e_source_dup_display_name(source);
                s.title = title ? title : "";
                g_free(title);
            }
            const bool events = extension == std::string(E_SOURCE_EXTENSION_CALENDAR);
            (events ? s.events : s.tasks) = true;
            if (s.color.empty()) {
                gchar *color =
                    e_source_selectable_dup_color(E_SOURCE_SELECTABLE(e_source_get_extension(source, extension)));
                s.color = color ? color : "";
                g_free(color);
            }
        }
        g_list_free_full(list, g_object_unref);
    }

    m_failed = false;
    std::set<std::string> used;
    std::map<std::string, std::string> looks;
    int index = 0;
    for (auto &[uid, s] : sources) {
        if (m_stopping)
            break;
        looks[uid] = s.title + '\n' + s.color;
        request.sink->calendar(uid.c_str(), s.title.c_str(), s.color.c_str(), s.events, s.tasks);
        if (s.events) {
            const std::string key = uid + "\n" + "events";
            used.insert(key);
            if (ECalClient *client = clientFor(s.source, E_CAL_CLIENT_SOURCE_TYPE_EVENTS, key))
                readEvents(client, index, request, floating);
        }
        if (s.tasks) {
            const std::string key = uid + "\n" + "tasks";
            used.insert(key);
            if (ECalClient *client = clientFor(s.source, E_CAL_CLIENT_SOURCE_TYPE_TASKS, key))
                readTasks(client, index, request, floating);
        }
        ++index;
    }
    for (auto &[uid, s] : sources)
        g_object_unref(s.source);
    if (m_stopping)
        return;
    // Calendars removed or disabled since: their clients and views go.
    for (auto it = m_clients.begin(); it != m_clients.end();) {
        if (used.count(it->first)) {
            ++it;
            continue;
        }
        drop(it->second);
        it = m_clients.erase(it);
    }
    m_looks = std::move(looks);
    if (m_failed) {
        scheduleRetry();
    } else {
        cancelRetry();
        m_retryDelay = 0;
    }
    request.sink->finished(true);
}

class Session final : public EvolutionCalendarSession
{
public:
    Session(std::function<void()> changed, std::function<void(const std::string &)> log, std::function<void()> ended)
        : m_state(std::make_shared<State>(std::move(changed), std::move(log)))
    {
        // The thread owns its state with the session: when the session goes
        // first, the thread ends on its own and its state with it.
        std::thread([state = m_state, ended = std::move(ended)]() mutable {
            state->run();
            state.reset();
            if (ended)
                ended();
        }).detach();
    }

    // Never waits: a call the cancellation does not reach (one of libecal's
    // own to a store that does not answer) may hold the thread for as long
    // as the bus lets the call run.
    ~Session() override { m_state->stop(); }

    void read(int64_t start, int64_t end, const std::string &zone, std::shared_ptr<EvolutionReadSink> sink) override
    {
        Request request{start, end, zone, std::move(sink), m_state};
        m_state->post([request] { request.state->read(request); });
    }

private:
    std::shared_ptr<State> m_state;
};

} // namespace

extern "C" __attribute__((visibility("default"))) EvolutionCalendarSession *
quorlet_make_evolution_calendar_session(std::function<void()> changed, std::function<void(const std::string &)> log,
                                        std::function<void()> ended)
{
    return new Session(std::move(changed), std::move(log), std::move(ended));
}
