/*
 * Receives one D-Bus signal through libdbus on a detached thread and hands each accepted message
 * to a callback as Qt values, with what is known of its sender. run() connects, adds the matches
 * and dispatches until it is stopped or the bus goes, then connects again; filter() checks shape
 * and size before it decodes the dictionary. The thread and the listener object share one State,
 * whose lock covers the listening flag and the watch lists, while the pid and owner tables belong
 * to the thread. Each delivery raises a pending count that the receiver must lower with taken(),
 * or later messages are refused.
 */
#include "platform/RawNotificationListener.h"

#include <QByteArray>
#include <QDebug>
#include <QHash>
#include <QStringList>
#include <QVariantList>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <thread>

#include <dbus/dbus.h>

namespace {

const char *const kPath = "/org/quorlet/Notifications";
const char *const kInterface = "org.quorlet.Notifications";
const char *const kMember = "notification";
// A string, then a dictionary from strings to variants. filter() reads its arguments on the
// strength of this.
const char *const kSignature = "sa{sv}";
// Spells out the path, interface and member again: change them here and above together, or the bus
// sends signals that filter() ignores, or none.
const char *const kMatchRule =
    "type='signal',path='/org/quorlet/Notifications',interface='org.quorlet.Notifications',member='notification'";

// No notification comes near this: a larger message is not read at all (libdbus
// drops the connection at its header, and the listener connects again).
constexpr long kMaxMessageBytes = 1024 * 1024;
constexpr int kMaxDepth = 8;
constexpr int kMaxCachedPids = 64;
constexpr int kPidTimeoutMs = 500;
// Also the longest an idle listener takes to notice stop() or a newly watched name.
constexpr int kDispatchTimeoutMs = 100;
constexpr int kReconnectDelayMs = 1000;

QVariantMap readMap(DBusMessageIter *entries, int depth);

QString text(const char *utf8) { return utf8 ? QString::fromUtf8(utf8) : QString(); }

// A basic value as libdbus stores it, handed out as the Qt type it maps to.
template<class Wire, class Value>
Value basic(DBusMessageIter *it)
{
    // libdbus writes the raw value into v, so Wire must be exactly as wide as the D-Bus type. A
    // boolean takes 32 bits there: read straight into a bool, it would write past it.
    Wire v{};
    dbus_message_iter_get_basic(it, &v);
    return Value(v);
}

// One value by the type the message gives it; containers as plain Qt values.
// File descriptors and what is nested too deep come back invalid.
QVariant readValue(DBusMessageIter *it, int depth)
{
    switch (dbus_message_iter_get_arg_type(it)) {
    case DBUS_TYPE_BYTE: return QVariant::fromValue(basic<unsigned char, uchar>(it));
    case DBUS_TYPE_BOOLEAN: return basic<dbus_bool_t, bool>(it);
    case DBUS_TYPE_INT16: return QVariant::fromValue(basic<dbus_int16_t, short>(it));
    case DBUS_TYPE_UINT16: return QVariant::fromValue(basic<dbus_uint16_t, ushort>(it));
    case DBUS_TYPE_INT32: return basic<dbus_int32_t, int>(it);
    case DBUS_TYPE_UINT32: return basic<dbus_uint32_t, uint>(it);
    case DBUS_TYPE_INT64: return basic<dbus_int64_t, qlonglong>(it);
    case DBUS_TYPE_UINT64: return basic<dbus_uint64_t, qulonglong>(it);
    case DBUS_TYPE_DOUBLE: return basic<double, double>(it);
    case DBUS_TYPE_STRING:
    case DBUS_TYPE_OBJECT_PATH:
    case DBUS_TYPE_SIGNATURE: {
        const char *v = nullptr;
        dbus_message_iter_get_basic(it, &v);
        // The pointer leads into the message's own memory, so the text is copied before the
        // message goes.
        return text(v);
    }
    case DBUS_TYPE_VARIANT: {
        // Containers at depth 8 are not opened, though plain values there still are. A dictionary
        // inside a dictionary costs three levels (array, entries, variant): the nested ones sit at
        // depths 2, 5 and 8, so two are read and the third comes back invalid.
        if (depth >= kMaxDepth)
            return QVariant();
        DBusMessageIter inner;
        dbus_message_iter_recurse(it, &inner);
        return readValue(&inner, depth + 1);
    }
    case DBUS_TYPE_ARRAY: {
        if (depth >= kMaxDepth)
            return QVariant();
        const int element = dbus_message_iter_get_element_type(it);
        DBusMessageIter items;
        dbus_message_iter_recurse(it, &items);
        if (element == DBUS_TYPE_BYTE) {
            const unsigned char *bytes = nullptr;
            int n = 0;
            dbus_message_iter_get_fixed_array(&items, &bytes, &n);
            return QByteArray(reinterpret_cast<const char *>(bytes), n);
        }
        // A dictionary travels as an array of entries; only the element type tells it from a list.
        if (element == DBUS_TYPE_DICT_ENTRY)
            return readMap(&items, depth + 1);
        if (element == DBUS_TYPE_STRING) {
            QStringList list;
            for (; dbus_message_iter_get_arg_type(&items) == DBUS_TYPE_STRING; dbus_message_iter_next(&items)) {
                const char *v = nullptr;
                dbus_message_iter_get_basic(&items, &v);
                list << text(v);
            }
            return list;
        }
        QVariantList list;
        for (; dbus_message_iter_get_arg_type(&items) != DBUS_TYPE_INVALID; dbus_message_iter_next(&items)) {
            // What cannot be read is left out, so the list may be shorter than the array sent.
            const QVariant v = readValue(&items, depth + 1);
            if (v.isValid())
                list << v;
        }
        return list;
    }
    case DBUS_TYPE_STRUCT: {
        if (depth >= kMaxDepth)
            return QVariant();
        QVariantList fields;
        DBusMessageIter items;
        dbus_message_iter_recurse(it, &items);
        // Unlike in an array, an unreadable field stays as an invalid value, so that the others
        // keep their positions.
        for (; dbus_message_iter_get_arg_type(&items) != DBUS_TYPE_INVALID; dbus_message_iter_next(&items))
            fields << readValue(&items, depth + 1);
        return fields;
    }
    default:
        return QVariant();
    }
}

// Entries of an a{?v}-like dictionary; keys read as text.
QVariantMap readMap(DBusMessageIter *entries, int depth)
{
    QVariantMap map;
    for (; dbus_message_iter_get_arg_type(entries) == DBUS_TYPE_DICT_ENTRY; dbus_message_iter_next(entries)) {
        DBusMessageIter entry;
        dbus_message_iter_recurse(entries, &entry);
        const QVariant key = readValue(&entry, depth + 1);
        dbus_message_iter_next(&entry);
        const QVariant value = readValue(&entry, depth + 1);
        // An entry with an unreadable key or value is dropped, and of two entries with the same
        // key the later one wins.
        if (key.isValid() && value.isValid())
            map.insert(key.toString(), value);
    }
    return map;
}

} // namespace

struct RawNotificationListener::State
{
    // These four are set by start() before the thread exists and not changed afterwards, so the
    // thread reads them without the lock.
    QString address;
    Limits limits;
    Deliver deliver;
    Refused refused;
    std::atomic<bool> stopped{false};
    std::atomic<bool> ended{false};
    // Raised on the listener thread and lowered by taken(), which may run on another.
    std::atomic<int> pending{0};
    std::mutex lock;
    std::condition_variable listeningChanged;
    bool listening = false;
    bool loggedFailure = false;
    // Names to follow, handed over by watchOwner() under the lock.
    QStringList watchRequests;
    QStringList watched; // under the lock too: every connection follows them all
    // The listener thread's own.
    QHash<QString, quint32> pids;
    QHash<QString, QString> owners; // watched name -> unique name of its owner

    // Adds the owner-change match of each newly watched name, then asks for
    // its owner: a change after the question is signalled after the answer.
    void applyWatchRequests(DBusConnection *connection)
    {
        QStringList requests;
        {
            // The requests are swapped out so that the bus calls below, which block, run without
            // the lock; otherwise watchOwner() and isListening() would wait for the bus.
            std::lock_guard<std::mutex> guard(lock);
            requests.swap(watchRequests);
        }
        for (const QString &name : requests) {
            if (owners.contains(name))
                continue;
            const QByteArray rule = "type='signal',sender='org.freedesktop.DBus',interface='org.freedesktop.DBus',"
                                    "member='NameOwnerChanged',arg0='" + name.toUtf8() + "'";
            DBusError error;
            dbus_error_init(&error);
            dbus_bus_add_match(connection, rule.constData(), &error);
            dbus_error_free(&error);
            owners.insert(name, askOwner(connection, name));
        }
    }

    // Blocks for at most 500 ms. A name without an owner, an error and a timeout all give an empty
    // string, which filter() matches to no sender.
    static QString askOwner(DBusConnection *connection, const QString &name)
    {
        QString owner;
        DBusMessage *call = dbus_message_new_method_call("org.freedesktop.DBus", "/org/freedesktop/DBus",
                                                         "org.freedesktop.DBus", "GetNameOwner");
        const QByteArray bytes = name.toUtf8();
        const char *namePtr = bytes.constData();
        if (call && dbus_message_append_args(call, DBUS_TYPE_STRING, &namePtr, DBUS_TYPE_INVALID)) {
            DBusError error;
            dbus_error_init(&error);
            if (DBusMessage *reply = dbus_connection_send_with_reply_and_block(connection, call, kPidTimeoutMs, &error)) {
                const char *value = nullptr;
                if (dbus_message_get_args(reply, &error, DBUS_TYPE_STRING, &value, DBUS_TYPE_INVALID))
                    owner = text(value);
                dbus_message_unref(reply);
            }
            dbus_error_free(&error);
        }
        if (call)
            dbus_message_unref(call);
        return owner;
    }

    // An empty new owner means the name was given up; it is stored as it is, so the name stays
    // watched but belongs to nobody. Names not in the table are ignored.
    void ownerChanged(DBusMessage *message)
    {
        const char *name = nullptr, *oldOwner = nullptr, *newOwner = nullptr;
        DBusError error;
        dbus_error_init(&error);
        if (dbus_message_get_args(message, &error, DBUS_TYPE_STRING, &name, DBUS_TYPE_STRING, &oldOwner,
                                  DBUS_TYPE_STRING, &newOwner, DBUS_TYPE_INVALID)) {
            const QString key = text(name);
            if (owners.contains(key))
                owners.insert(key, text(newOwner));
        }
        dbus_error_free(&error);
    }

    void setListening(bool on)
    {
        {
            std::lock_guard<std::mutex> guard(lock);
            listening = on;
        }
        listeningChanged.notify_all();
    }

    // Asked of the bus once per sender, on the listener's thread.
    quint32 pidOf(DBusConnection *connection, const QString &sender)
    {
        if (sender.isEmpty())
            return 0;
        if (const auto it = pids.constFind(sender); it != pids.constEnd())
            return it.value();
        // 0 stands for unknown. A failed question is cached as 0 too, so that a sender that does
        // not resolve costs the timeout once and not with each message.
        quint32 pid = 0;
        DBusMessage *call = dbus_message_new_method_call("org.freedesktop.DBus", "/org/freedesktop/DBus",
                                                         "org.freedesktop.DBus", "GetConnectionUnixProcessID");
        const QByteArray name = sender.toUtf8();
        const char *namePtr = name.constData();
        if (call && dbus_message_append_args(call, DBUS_TYPE_STRING, &namePtr, DBUS_TYPE_INVALID)) {
            DBusError error;
            dbus_error_init(&error);
            if (DBusMessage *reply = dbus_connection_send_with_reply_and_block(connection, call, kPidTimeoutMs, &error)) {
                dbus_uint32_t value = 0;
                if (dbus_message_get_args(reply, &error, DBUS_TYPE_UINT32, &value, DBUS_TYPE_INVALID))
                    pid = value;
                dbus_message_unref(reply);
            }
            dbus_error_free(&error);
        }
        if (call)
            dbus_message_unref(call);
        // Keeps the table bounded by dropping it whole: the 65th sender starts an empty one, and
        // the earlier senders are asked about again when they next post.
        if (pids.size() >= kMaxCachedPids)
            pids.clear();
        pids.insert(sender, pid);
        return pid;
    }

    // Runs inside the dispatch in run(), or not at all. The cheap checks come first: kind, path,
    // signature, lengths and pending count. Only a message that passes them has its dictionary
    // decoded and its sender's pid asked for.
    DBusHandlerResult filter(DBusConnection *connection, DBusMessage *message)
    {
        // A name handed over since the last turn is resolved first, so that this message's sender
        // can already be matched to it.
        applyWatchRequests(connection);
        // Any client can emit a signal with this name, but the bus fills in the sender itself, so
        // the second test leaves only the bus's own.
        if (dbus_message_is_signal(message, "org.freedesktop.DBus", "NameOwnerChanged")
            && dbus_message_has_sender(message, "org.freedesktop.DBus")) {
            ownerChanged(message);
            return DBUS_HANDLER_RESULT_NOT_YET_HANDLED;
        }
        if (!dbus_message_is_signal(message, kInterface, kMember) || !dbus_message_has_path(message, kPath))
            return DBUS_HANDLER_RESULT_NOT_YET_HANDLED;
        if (stopped)
            return DBUS_HANDLER_RESULT_HANDLED;
        // Another shape on our path is never read.
        if (!dbus_message_has_signature(message, kSignature))
            return DBUS_HANDLER_RESULT_HANDLED;
        const QString sender = text(dbus_message_get_sender(message));
        DBusMessageIter args;
        if (!dbus_message_iter_init(message, &args))
            return DBUS_HANDLER_RESULT_HANDLED;
        const char *nameBytes = nullptr;
        // The signature check above guarantees a string here and an array after it, so neither
        // type is tested again.
        dbus_message_iter_get_basic(&args, &nameBytes);
        // A character takes at most four bytes: past that many bytes the name
        // is too long whatever it says, and it is not even measured further.
        const size_t maxNameBytes = size_t(limits.maxNameLength) * 4;
        // Looking one byte past the bound tells a name that just fits from a longer one: with a
        // limit of 100 characters, 400 bytes pass, and anything longer measures 401.
        const size_t nameLength = nameBytes ? strnlen(nameBytes, maxNameBytes + 1) : 0;
        dbus_message_iter_next(&args);
        DBusMessageIter entries;
        dbus_message_iter_recurse(&args, &entries);
        // The dictionary's length in bytes as it travels, read from its header.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
        const qsizetype userInfoBytes = dbus_message_iter_get_array_len(&entries);
#pragma GCC diagnostic pop
        QString name;
        bool accepted = nameLength > 0 && nameLength <= maxNameBytes && userInfoBytes <= limits.maxUserInfoBytes;
        if (accepted) {
            name = QString::fromUtf8(nameBytes, qsizetype(nameLength));
            // The byte bound alone is too loose: with a limit of 100, a name of 300 ASCII letters
            // passes 400 bytes but fails here. size() counts UTF-16 units, so a character outside
            // the basic plane counts as two.
            accepted = name.size() <= limits.maxNameLength;
        }
        // A receiver that falls behind a flood does not make it queue without end.
        if (!accepted || pending.load() >= limits.maxPending) {
            // Told of names and dictionaries out of bounds and of a full queue, but not of a wrong
            // signature, which is dropped silently above.
            if (refused)
                refused(sender);
            return DBUS_HANDLER_RESULT_HANDLED;
        }
        const QVariantMap userInfo = readMap(&entries, 0);
        Sender who{sender, pidOf(connection, sender), {}};
        // One connection can own several watched names, so the whole table is searched and each
        // match is kept.
        for (auto it = owners.cbegin(); it != owners.cend(); ++it)
            if (!sender.isEmpty() && it.value() == sender)
                who.owns << it.key();
        // Counted before the call, since the receiver may call taken() before deliver() returns;
        // counting afterwards could take the number below zero.
        ++pending;
        if (deliver && !stopped)
            deliver(name, userInfo, who);
        return DBUS_HANDLER_RESULT_HANDLED;
    }

    static DBusHandlerResult filterFunction(DBusConnection *connection, DBusMessage *message, void *data)
    {
        return static_cast<State *>(data)->filter(connection, message);
    }

    DBusConnection *connect()
    {
        DBusError error;
        dbus_error_init(&error);
        DBusConnection *connection = nullptr;
        if (address.isEmpty()) {
            // A private connection is shared with no other libdbus user in the process, so this
            // listener may set its limits and close it.
            connection = dbus_bus_get_private(DBUS_BUS_SESSION, &error);
        } else {
            connection = dbus_connection_open_private(address.toUtf8().constData(), &error);
            // A connection opened by address has not yet said hello to the bus; registering does
            // that and obtains its unique name. dbus_bus_get_private() does both itself.
            if (connection && !dbus_bus_register(connection, &error)) {
                dbus_connection_close(connection);
                dbus_connection_unref(connection);
                connection = nullptr;
            }
        }
        if (connection) {
            // Losing the bus ends this listener, never the process.
            dbus_connection_set_exit_on_disconnect(connection, false);
            dbus_connection_set_max_message_size(connection, kMaxMessageBytes);
            // In place before the match, so that no matched signal goes by unseen. It holds a
            // plain pointer to this State, which is why run() removes it before letting go of its
            // own reference.
            dbus_connection_add_filter(connection, &State::filterFunction, this, nullptr);
            // Given an error to fill, the call waits for the bus to answer, so the match is active
            // once it returns without one.
            dbus_bus_add_match(connection, kMatchRule, &error);
            if (dbus_error_is_set(&error)) {
                dbus_connection_remove_filter(connection, &State::filterFunction, this);
                dbus_connection_close(connection);
                dbus_connection_unref(connection);
                connection = nullptr;
            }
        }
        if (!connection && !loggedFailure) {
            // Warns once in the listener's life, as run() may try again every second for as long
            // as there is no bus.
            loggedFailure = true;
            qWarning().noquote() << "[DISTRIBUTED] cannot listen for notifications:"
                                 << (dbus_error_is_set(&error) ? QString::fromUtf8(error.message) : QString());
        }
        dbus_error_free(&error);
        return connection;
    }

    // Sleeps in short steps so that stop() is seen at once.
    void pause(int milliseconds)
    {
        for (int waited = 0; waited < milliseconds && !stopped; waited += kDispatchTimeoutMs)
            std::this_thread::sleep_for(std::chrono::milliseconds(kDispatchTimeoutMs));
    }

    // Takes the pointer by value: this reference keeps State alive when the listener object is
    // destroyed while the thread is still in a bus call.
    static void run(std::shared_ptr<State> state)
    {
        bool first = true;
        bool everConnected = false;
        while (!state->stopped) {
            // The first attempt is made at once; each later one, after a failure or a lost bus,
            // waits a second so that the loop does not spin.
            if (!first)
                state->pause(kReconnectDelayMs);
            first = false;
            if (state->stopped)
                break;
            DBusConnection *connection = state->connect();
            if (!connection) {
                // A bus given by address that was never there stays away;
                // one that went may come back at its address.
                if (!state->address.isEmpty() && !everConnected)
                    break;
                continue;
            }
            everConnected = true;
            // A new connection has no matches, and owners may have changed meanwhile. With the
            // table empty, applyWatchRequests() adds each match and asks for each owner again.
            state->owners.clear();
            {
                std::lock_guard<std::mutex> guard(state->lock);
                // Replacing the requests loses none, as watchOwner() puts each name in both lists
                // under this lock.
                state->watchRequests = state->watched;
            }
            state->applyWatchRequests(connection);
            // Set only now, with the matches added and the owners asked for, so that a successful
            // waitUntilListening() means that signals are being received.
            state->setListening(true);
            // Returns true after a message or a quiet 100 ms, and false once the connection is
            // lost, which leads back to the outer loop.
            while (!state->stopped && dbus_connection_read_write_dispatch(connection, kDispatchTimeoutMs))
                state->applyWatchRequests(connection);
            state->setListening(false);
            if (!state->stopped)
                qWarning("[DISTRIBUTED] the notification listener lost the bus (it went, or a message was past its bound); "
                         "listening again");
            dbus_connection_remove_filter(connection, &State::filterFunction, state.get());
            dbus_connection_close(connection);
            dbus_connection_unref(connection);
        }
        {
            std::lock_guard<std::mutex> guard(state->lock);
            // Releases those in waitUntilListening() when the thread has given up and will never
            // listen.
            state->ended = true;
        }
        state->listeningChanged.notify_all();
    }
};

// Returns before there is a connection; waitUntilListening() tells when there is one. Both
// callbacks run on the listener thread, so a slow one holds up the messages behind it.
std::shared_ptr<RawNotificationListener> RawNotificationListener::start(const QString &address, const Limits &limits,
                                                                        Deliver deliver, Refused refused)
{
    auto state = std::make_shared<State>();
    state->address = address;
    state->limits = limits;
    state->deliver = std::move(deliver);
    state->refused = std::move(refused);
    std::thread(&State::run, state).detach();
    return std::shared_ptr<RawNotificationListener>(new RawNotificationListener(state));
}

RawNotificationListener::RawNotificationListener(std::shared_ptr<State> state)
    : m_state(std::move(state))
{
}

RawNotificationListener::~RawNotificationListener()
{
    stop();
}

// Does not wait for the thread: a callback already under way may still be running after this
// returns, so what it uses must outlive it.
void RawNotificationListener::stop()
{
    {
        std::lock_guard<std::mutex> guard(m_state->lock);
        // Atomic, yet set under the lock: otherwise a waiter that had just tested its condition
        // could go to sleep after the notification and miss it.
        m_state->stopped = true;
    }
    m_state->listeningChanged.notify_all();
}

bool RawNotificationListener::isListening() const
{
    std::lock_guard<std::mutex> guard(m_state->lock);
    return m_state->listening;
}

bool RawNotificationListener::waitUntilListening(int timeoutMs) const
{
    std::unique_lock<std::mutex> guard(m_state->lock);
    // Stopping or giving up also ends the wait early, so the flag is tested again: only real
    // listening gives true.
    return m_state->listeningChanged.wait_for(guard, std::chrono::milliseconds(timeoutMs),
                                              [this] { return m_state->listening || m_state->stopped || m_state->ended; })
           && m_state->listening;
}

void RawNotificationListener::watchOwner(const QString &wellKnownName)
{
    std::lock_guard<std::mutex> guard(m_state->lock);
    if (m_state->watched.contains(wellKnownName))
        return;
    // This list is kept for every later connection; the requests below are used up by the current
    // one.
    m_state->watched << wellKnownName;
    m_state->watchRequests << wellKnownName;
}

void RawNotificationListener::taken()
{
    // To be called once for each delivery. Without it the count reaches maxPending and every
    // further message is refused.
    --m_state->pending;
}
