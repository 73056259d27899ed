/*
 * Sends named notifications to other processes as D-Bus signals and hands incoming ones to
 * observers in this process. Posting and name questions use the shared session connection.
 * Receiving goes through a RawNotificationListener, whose callback on its own thread queues each
 * notification to the receiver object's thread, where deliver() picks the matching observers and
 * runs their handlers. One non-recursive mutex, Private::lock, guards the connection state, names
 * and observers, and it is released before handlers run. connectToBus() replaces the listener,
 * while followSessionBus() only refreshes the connection state and claims the names again.
 */
#include "platform/DistributedNotificationCenter.h"
#include "platform/RawNotificationListener.h"
#include "platform/SessionBus.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusReply>
#include <QDebug>
#include <QMutex>
#include <QPointer>
#include <QStringList>
#include <atomic>
#include <vector>

namespace {

const QString kPath = QStringLiteral("/org/quorlet/Notifications");
const QString kInterface = QStringLiteral("org.quorlet.Notifications");
const QString kMember = QStringLiteral("notification");

// Guards g_testAddress alone. connectToBus() takes it while holding Private::lock, so code that
// holds this one must not go on to take Private::lock, or two threads could block each other.
QMutex g_addressLock;
QString g_testAddress;

// The bus carries only its own types: keep what it can marshal, turn the rest
// into text where that is meaningful, and drop what is left.
QVariant busValue(const QVariant &v)
{
    // These types pass through unchanged, so an empty QString is still sent, unlike an empty text
    // that results from the conversion at the end.
    switch (v.typeId()) {
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::QString:
    case QMetaType::QStringList:
    case QMetaType::QByteArray:
        return v;
    // D-Bus has no type for C++ long and none for float, so both are widened: long to 64 bits,
    // float to double.
    case QMetaType::Long:
        return QVariant::fromValue<qlonglong>(v.toLongLong());
    case QMetaType::Float:
        return v.toDouble();
    case QMetaType::QVariantMap: {
        QVariantMap out;
        const QVariantMap in = v.toMap();
        for (auto it = in.begin(); it != in.end(); ++it) {
            // Nested maps are converted at every level. A value that cannot be carried takes its
            // key with it, so the receiver finds the key missing rather than empty.
            const QVariant value = busValue(it.value());
            if (value.isValid())
                out.insert(it.key(), value);
        }
        return out;
    }
    default:
        break;
    }
    // A QUrl, for example, goes out as its text, while a QSize has no text form and ends as an
    // invalid QVariant, which the map case above leaves out.
    if (v.canConvert<QString>()) {
        const QString text = v.toString();
        if (!text.isEmpty())
            return text;
    }
    return QVariant();
}

// Bounds of one notification: names are short words, user information a few
// small values. Anything larger is dropped at once, so a flood keeps nothing.
constexpr qsizetype kMaxNameLength = 256;
constexpr qsizetype kMaxUserInfoBytes = 64 * 1024;
constexpr int kMaxUserInfoDepth = 8;

// The approximate size of a value as it came off the bus; stops counting
// once past the bound.
qsizetype busValueSize(const QVariant &v, int depth = 0)
{
    // Nesting past the depth bound reports one byte more than the size bound, so the caller's sum
    // is certain to exceed it and the notification is refused without further recursion.
    if (depth > kMaxUserInfoDepth)
        return kMaxUserInfoBytes + 1;
    switch (v.typeId()) {
    case QMetaType::QString:
        // Two bytes for each UTF-16 unit plus a flat 8 for the value itself: "abc" counts as 3 * 2
        // + 8 = 14.
        return v.toString().size() * 2 + 8;
    case QMetaType::QByteArray:
        return v.toByteArray().size() + 8;
    case QMetaType::QStringList: {
        qsizetype n = 8;
        for (const QString &s : v.toStringList())
            if ((n += s.size() * 2 + 8) > kMaxUserInfoBytes)
                break;
        return n;
    }
    case QMetaType::QVariantMap: {
        qsizetype n = 8;
        const QVariantMap map = v.toMap();
        // The loop tests the sum before each entry, so the result may overshoot the bound by one
        // entry. That is enough, since callers only ask whether the bound was passed.
        for (auto it = map.begin(); it != map.end() && n <= kMaxUserInfoBytes; ++it)
            n += it.key().size() * 2 + busValueSize(it.value(), depth + 1);
        return n;
    }
    case QMetaType::QVariantList: {
        qsizetype n = 8;
        for (const QVariant &item : v.toList())
            if ((n += busValueSize(item, depth + 1)) > kMaxUserInfoBytes)
                break;
        return n;
    }
    default:
        return 16;
    }
}

// A refusal of each kind is logged the first time and then at every 1000th,
// so that a flood cannot fill the log.
std::atomic<quint64> g_oversized{0};
std::atomic<quint64> g_notOwner{0};

// Counts the refusal as well as deciding on the log line, so call it exactly once for each
// refusal. fetch_add returns the count before the addition, so the 1st, 1001st and 2001st calls
// return true.
bool shouldLog(std::atomic<quint64> &count)
{
    return count.fetch_add(1) % 1000 == 0;
}

} // namespace

bool DistributedNotificationCenter::acceptsNotification(const QString &name, const QVariantMap &userInfo)
{
    // Both limits are inclusive: a name of 256 characters passes and one of 257 does not.
    if (name.isEmpty() || name.size() > kMaxNameLength)
        return false;
    qsizetype size = 0;
    for (auto it = userInfo.begin(); it != userInfo.end(); ++it) {
        // Adds up the whole map. A key "count" with an int value adds 5 * 2 + 16 = 26, and a total
        // of exactly 65536 is still accepted.
        size += it.key().size() * 2 + busValueSize(it.value());
        if (size > kMaxUserInfoBytes)
            return false;
    }
    return true;
}

// Lives on the main thread: notifications the listener read are handed to it.
class DistributedNotificationReceiver : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;
};

// The state behind the centre. The lock is not recursive: askOwner(), watch() and logNoBusOnce()
// expect the caller to hold it, and a public method that takes it must not be called from code
// that already does.
struct DistributedNotificationCenter::Private
{
    struct Observer
    {
        QString name;
        // The QPointer tells whether the context is still alive. It is already null when
        // destroyed() is emitted, so removeObserver() compares the raw contextKey instead, which
        // is never dereferenced.
        QPointer<QObject> context;
        const QObject *contextKey;
        Handler handler;
        QString from; // a well-known name whose owner alone may send, or empty for anyone
    };

    mutable QMutex lock;
    // Only the name is kept. connection() makes a handle from it on each use, so replacing the
    // name moves all later calls to the new connection.
    QString connectionName;
    bool connected = false;
    QStringList ownedNames; // claimed again on a new connection
    bool loggedNoBus = false;
    std::unique_ptr<DistributedNotificationReceiver> receiver;
    std::vector<Observer> observers;
    // Notifications arrive through a listener of their own, which reads their
    // size before their contents and follows the owners of the names that
    // observers accept notifications from (QtDBus would build a whole
    // message's values on this thread before anything could refuse it).
    std::shared_ptr<RawNotificationListener> listener;
    // Every sender name ever asked for. Names stay here when their observers go, and
    // connectToBus() passes the whole list to each new listener.
    QStringList watched;

    QDBusConnection connection() const { return QDBusConnection(connectionName); }

    // One blocking question to the bus itself; the caller holds the lock.
    QString askOwner(const QString &wellKnownName) const
    {
        if (!connected)
            return QString();
        QDBusConnectionInterface *bus = connection().interface();
        if (!bus)
            return QString();
        const QDBusReply<QString> owner = bus->serviceOwner(wellKnownName);
        return owner.isValid() ? owner.value() : QString();
    }

    // The caller holds the lock.
    void watch(const QString &wellKnownName)
    {
        if (!watched.contains(wellKnownName))
            watched << wellKnownName;
        if (listener)
            listener->watchOwner(wellKnownName);
    }

    // The caller holds the lock. The flag is cleared when a connection is set up or comes back, so
    // a later loss is logged once more.
    void logNoBusOnce()
    {
        if (loggedNoBus)
            return;
        loggedNoBus = true;
        qInfo().noquote() << "[DISTRIBUTED] no D-Bus session bus: notifications between processes are off";
    }
};

DistributedNotificationCenter &DistributedNotificationCenter::defaultCenter()
{
    // Allocated once and never deleted, so the centre stays usable while other static objects are
    // destroyed at exit.
    static DistributedNotificationCenter *center = new DistributedNotificationCenter();
    return *center;
}

DistributedNotificationCenter::DistributedNotificationCenter(QObject *parent)
    : QObject(parent)
    , d(std::make_unique<Private>())
{
    // The receiver must exist before connectToBus(), whose callbacks capture it. It has no parent
    // because moveToThread() refuses an object with one. Without an application object it stays on
    // the creating thread.
    d->receiver = std::make_unique<DistributedNotificationReceiver>();
    if (QCoreApplication::instance())
        d->receiver->moveToThread(QCoreApplication::instance()->thread());
    connectToBus();
    connect(&SessionBus::instance(), &SessionBus::reconnected, this, &DistributedNotificationCenter::followSessionBus);
}

DistributedNotificationCenter::~DistributedNotificationCenter() = default;

void DistributedNotificationCenter::connectToBus()
{
    QMutexLocker locker(&d->lock);
    // The old listener goes first. Notifications it had already queued then find their weak
    // pointer expired and are dropped instead of being delivered as if from the new bus.
    if (d->listener) {
        d->listener->stop();
        d->listener.reset();
    }
    // Cleared before the early return below, so that with no bus available the centre is left
    // plainly off: not connected and without a listener.
    d->connected = false;
    d->loggedNoBus = false;

    QString address;
    {
        QMutexLocker addressLocker(&g_addressLock);
        address = g_testAddress;
    }
    SessionBus &session = SessionBus::instance();
    if (!session.isAvailable()) {
        d->logNoBusOnce();
        return;
    }
    d->connectionName = session.connection().name();
    // A listener is started even when the shared connection is down at this moment, so hearing and
    // posting can come up independently.
    d->connected = session.isConnected();
    if (!d->connected)
        d->logNoBusOnce();
    // The listener has a connection of its own, which finds the bus again by itself.

    RawNotificationListener::Limits limits;
    limits.maxNameLength = kMaxNameLength;
    limits.maxUserInfoBytes = kMaxUserInfoBytes;
    QPointer<DistributedNotificationReceiver> receiver(d->receiver.get());
    // The callback needs the listener that start() has yet to return, so it captures this slot,
    // which is filled in afterwards. The slot holds a weak pointer because a shared one would make
    // the listener own itself through its own callback and never be freed.
    auto listenerSlot = std::make_shared<std::weak_ptr<RawNotificationListener>>();
    d->listener = RawNotificationListener::start(
        address, limits,
        [this, receiver, listenerSlot](const QString &name, const QVariantMap &userInfo,
                                       const RawNotificationListener::Sender &sender) {
            // On the listener's thread: the rest happens on the main thread.
            QMetaObject::invokeMethod(
                receiver.data(),
                [this, name, userInfo, sender, listenerSlot] {
                    const std::shared_ptr<RawNotificationListener> listener = listenerSlot->lock();
                    if (!listener)
                        return; // from a bus that was left meanwhile
                    // Called for each notification taken off the queue, before deliver() can
                    // refuse it, so refused ones are reported to the listener too.
                    listener->taken();
                    DistributedSender who;
                    who.uniqueBusName = sender.uniqueBusName;
                    who.pid = sender.pid;
                    deliver(name, userInfo, who, sender.owns);
                },
                Qt::QueuedConnection);
        },
        [](const QString &sender) {
            if (shouldLog(g_oversized))
                qWarning().noquote() << "[DISTRIBUTED] dropped an oversized notification from" << sender;
        });
    *listenerSlot = d->listener;
    // A new listener knows none of the sender names yet. Without this, observers added earlier
    // through addObserverFrom() would have no owner followed on the new bus.
    for (const QString &name : std::as_const(d->watched))
        d->listener->watchOwner(name);
}

void DistributedNotificationCenter::useBusAddressForTesting(const QString &address)
{
    {
        // The scope ends before defaultCenter() is called: its first call runs connectToBus(),
        // which takes this same mutex and would deadlock.
        QMutexLocker locker(&g_addressLock);
        g_testAddress = address;
    }
    DistributedNotificationCenter &center = defaultCenter();
    {
        // Names of the last bus are not claimed on the next one.
        QMutexLocker locker(&center.d->lock);
        center.d->ownedNames.clear();
    }
    SessionBus::useAddressForTesting(address);
    center.connectToBus();
}

void DistributedNotificationCenter::followSessionBus()
{
    QStringList names;
    {
        QMutexLocker locker(&d->lock);
        d->connectionName = SessionBus::instance().connection().name();
        d->connected = SessionBus::instance().isConnected();
        if (d->connected)
            d->loggedNoBus = false;
        // Copied so that the lock is free when registerName() takes it below. A name that cannot
        // be claimed now stays in ownedNames and is tried again at the next reconnection.
        names = d->ownedNames;
    }
    for (const QString &name : std::as_const(names))
        if (registerName(name))
            qInfo().noquote() << "[DISTRIBUTED] holds" << name << "again on the new session bus";
}

bool DistributedNotificationCenter::isConnected() const
{
    QMutexLocker locker(&d->lock);
    return d->connected;
}

quint64 DistributedNotificationCenter::oversizedRefusals()
{
    // Covers refusals by the listener's callback and by deliver(), since both count through
    // shouldLog().
    return g_oversized.load();
}

bool DistributedNotificationCenter::isListening() const
{
    QMutexLocker locker(&d->lock);
    return d->listener && d->listener->isListening();
}

bool DistributedNotificationCenter::waitUntilListening(int timeoutMs) const
{
    std::shared_ptr<RawNotificationListener> listener;
    {
        QMutexLocker locker(&d->lock);
        // The copy keeps the listener alive during the wait even if connectToBus() replaces it,
        // and the lock is not held while blocking. With no listener the answer is false at once.
        listener = d->listener;
    }
    return listener && listener->waitUntilListening(timeoutMs);
}

QString DistributedNotificationCenter::uniqueName() const
{
    QMutexLocker locker(&d->lock);
    return d->connected ? d->connection().baseService() : QString();
}

void DistributedNotificationCenter::post(const QString &name, const QVariantMap &userInfo)
{
    QMutexLocker locker(&d->lock);
    if (!d->connected) {
        d->logNoBusOnce();
        return;
    }
    QDBusMessage signal = QDBusMessage::createSignal(kPath, kInterface, kMember);
    // busValue() works through the map and returns a map again, which gives the signal its
    // arguments of a string and an a{sv}.
    signal << name << busValue(QVariant(userInfo)).toMap();
    if (!d->connection().send(signal))
        qWarning().noquote() << "[DISTRIBUTED] could not post" << name;
}

void DistributedNotificationCenter::addObserver(const QString &name, QObject *context, Handler handler)
{
    addObserverFrom(name, QString(), context, std::move(handler));
}

void DistributedNotificationCenter::addObserverFrom(const QString &name, const QString &senderWellKnownName,
                                                    QObject *context, Handler handler)
{
    if (!context || !handler)
        return;
    QMutexLocker locker(&d->lock);
    if (!d->connected)
        d->logNoBusOnce();
    // The owner is watched before the observer is stored, both under one lock, so no observer with
    // a required sender exists without its name being followed.
    if (!senderWellKnownName.isEmpty())
        d->watch(senderWellKnownName);
    d->observers.push_back(
        Private::Observer{name, QPointer<QObject>(context), context, std::move(handler), senderWellKnownName});
    // The direct connection removes the entries while the context is being destroyed, on whichever
    // thread does it. A queued removal could come after the address was reused and drop the
    // observers of a new object.
    connect(context, &QObject::destroyed, this, [this, context]() { removeObserver(context); },
            Qt::DirectConnection);
}

void DistributedNotificationCenter::removeObserver(QObject *context)
{
    QMutexLocker locker(&d->lock);
    // Drops every observer of this context, whatever its notification name or sender. Calling it
    // again for the same context changes nothing.
    std::erase_if(d->observers, [context](const Private::Observer &o) { return o.contextKey == context; });
}

QString DistributedNotificationCenter::ownerOf(const QString &wellKnownName) const
{
    QMutexLocker locker(&d->lock);
    return d->askOwner(wellKnownName);
}

quint32 DistributedNotificationCenter::ownerPid(const QString &wellKnownName) const
{
    QMutexLocker locker(&d->lock);
    if (!d->connected)
        return 0;
    QDBusConnectionInterface *bus = d->connection().interface();
    if (!bus)
        return 0;
    const QDBusReply<uint> pid = bus->servicePid(wellKnownName);
    return pid.isValid() ? pid.value() : 0;
}

bool DistributedNotificationCenter::registerName(const QString &wellKnownName)
{
    QMutexLocker locker(&d->lock);
    if (!d->connected) {
        d->logNoBusOnce();
        return false;
    }
    // Only a successful claim is remembered, and only once, so repeating the call for a name
    // already held adds no second entry.
    const bool ok = d->connection().registerService(wellKnownName);
    if (!ok)
        qWarning().noquote() << "[DISTRIBUTED] could not claim" << wellKnownName;
    else if (!d->ownedNames.contains(wellKnownName))
        d->ownedNames << wellKnownName;
    return ok;
}

void DistributedNotificationCenter::deliver(const QString &name, const QVariantMap &userInfo,
                                            const DistributedSender &who, const QStringList &senderOwns)
{
    // The listener judged the raw message. This second check applies the bounds to the decoded
    // values, before the lock is taken or an observer is looked up.
    if (!acceptsNotification(name, userInfo)) {
        if (shouldLog(g_oversized))
            qWarning().noquote() << "[DISTRIBUTED] dropped an oversized notification from" << who.uniqueBusName;
        return;
    }
    // Matching observers are copied out under the lock and called after it is released, so a
    // handler may post, add or remove observers without deadlocking.
    std::vector<Private::Observer> targets;
    {
        QMutexLocker locker(&d->lock);
        QString refusedFor;
        for (const Private::Observer &o : d->observers) {
            if (o.name != name || !o.context)
                continue;
            // Ownership is judged from the list that came with the notification, not by asking the
            // bus now. One notification can reach open observers and still be refused for a
            // restricted one.
            if (o.from.isEmpty() || senderOwns.contains(o.from))
                targets.push_back(o);
            else
                refusedFor = o.from;
        }
        // One count and at most one line for each notification, however many observers refused it;
        // the last refused name is the one shown.
        if (!refusedFor.isEmpty() && shouldLog(g_notOwner))
            qWarning().noquote() << "[DISTRIBUTED] refused" << name << "from" << who.uniqueBusName
                                 << ": not the owner of" << refusedFor;
    }
    const Notification note{name, nullptr, userInfo};
    // The context is tested again just before each call, because an earlier handler in this loop
    // may have destroyed it.
    for (const Private::Observer &o : targets)
        if (o.context)
            o.handler(note, who);
}

#include "DistributedNotificationCenter.moc"
