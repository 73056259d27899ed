#include "platform/DistributedNotificationCenter.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusContext>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusReply>
#include <QDBusServiceWatcher>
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
// Only messages of exactly this signature reach the receiver: QtDBus reads the
// payload by the slot's types, and anything else (a{ss} for the map, say)
// would be read as variants that are not there.
const QString kSignature = QStringLiteral("sa{sv}");
// Process ids of senders, asked of the bus once per sender; unique names are
// never reused, so an entry cannot go stale, and the table is emptied when full.
constexpr int kMaxCachedPids = 64;

QMutex g_addressLock;
QString g_testAddress;

// The bus carries only its own types: keep what it can marshal, turn the rest
// into text where that is meaningful, and drop what is left.
QVariant busValue(const QVariant &v)
{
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
    case QMetaType::Long:
        return QVariant::fromValue<qlonglong>(v.toLongLong());
    case QMetaType::Float:
        return v.toDouble();
    case QMetaType::QVariantMap: {
        QVariantMap out;
        const QVariantMap in = v.toMap();
        for (auto it = in.begin(); it != in.end(); ++it) {
            const QVariant value = busValue(it.value());
            if (value.isValid())
                out.insert(it.key(), value);
        }
        return out;
    }
    default:
        break;
    }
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
    if (depth > kMaxUserInfoDepth)
        return kMaxUserInfoBytes + 1;
    switch (v.typeId()) {
    case QMetaType::QString:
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

// A refusal is logged the first time and then at every 1000th, so that a
// flood cannot fill the log.
bool shouldLogRefusal()
{
    static std::atomic<quint64> count{0};
    return count.fetch_add(1) % 1000 == 0;
}

} // namespace

bool DistributedNotificationCenter::acceptsNotification(const QString &name, const QVariantMap &userInfo)
{
    if (name.isEmpty() || name.size() > kMaxNameLength)
        return false;
    qsizetype size = 0;
    for (auto it = userInfo.begin(); it != userInfo.end(); ++it) {
        size += it.key().size() * 2 + busValueSize(it.value());
        if (size > kMaxUserInfoBytes)
            return false;
    }
    return true;
}

// Receives the bus signal on the main thread; QDBusContext tells who sent it.
class DistributedNotificationReceiver : public QObject, protected QDBusContext
{
    Q_OBJECT
public:
    explicit DistributedNotificationReceiver(DistributedNotificationCenter *center)
        : m_center(center)
    {
    }

public Q_SLOTS:
    void onNotification(const QString &name, const QVariantMap &userInfo)
    {
        if (!DistributedNotificationCenter::acceptsNotification(name, userInfo)) {
            if (shouldLogRefusal())
                qWarning().noquote() << "[DISTRIBUTED] dropped an oversized notification from"
                                     << (calledFromDBus() ? message().service() : QString());
            return;
        }
        m_center->deliver(name, userInfo, calledFromDBus() ? message().service() : QString());
    }

private:
    DistributedNotificationCenter *m_center;
};

struct DistributedNotificationCenter::Private
{
    struct Observer
    {
        QString name;
        QPointer<QObject> context;
        const QObject *contextKey;
        Handler handler;
        QString from; // a well-known name whose owner alone may send, or empty for anyone
    };

    mutable QMutex lock;
    QString connectionName;
    bool privateConnection = false;
    bool connected = false;
    bool loggedNoBus = false;
    std::unique_ptr<DistributedNotificationReceiver> receiver;
    std::vector<Observer> observers;
    // Owners of the names that observers accept notifications from, kept
    // from one question when a name is first watched and the bus's owner
    // change signals after it, so that a notification costs no round trip.
    std::unique_ptr<QDBusServiceWatcher> watcher;
    QHash<QString, QString> owners;
    QHash<QString, quint32> pids;

    QDBusConnection connection() const { return QDBusConnection(connectionName); }

    // One blocking question; the caller holds the lock.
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
        if (owners.contains(wellKnownName))
            return;
        // Without a bus the name is kept, to be watched once there is one.
        if (watcher)
            watcher->addWatchedService(wellKnownName);
        owners.insert(wellKnownName, askOwner(wellKnownName));
    }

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
    static DistributedNotificationCenter *center = new DistributedNotificationCenter();
    return *center;
}

DistributedNotificationCenter::DistributedNotificationCenter(QObject *parent)
    : QObject(parent)
    , d(std::make_unique<Private>())
{
    d->receiver = std::make_unique<DistributedNotificationReceiver>(this);
    if (QCoreApplication::instance())
        d->receiver->moveToThread(QCoreApplication::instance()->thread());
    connectToBus();
}

DistributedNotificationCenter::~DistributedNotificationCenter() = default;

void DistributedNotificationCenter::connectToBus()
{
    QMutexLocker locker(&d->lock);
    if (d->connected) {
        QDBusConnection old = d->connection();
        old.disconnect(QString(), kPath, kInterface, kMember, kSignature, d->receiver.get(),
                       SLOT(onNotification(QString, QVariantMap)));
        if (d->privateConnection)
            QDBusConnection::disconnectFromBus(d->connectionName);
    }
    d->connected = false;
    d->privateConnection = false;
    d->loggedNoBus = false;
    d->watcher.reset();
    const QStringList watched = d->owners.keys();
    d->owners.clear();
    d->pids.clear();

    QString address;
    {
        QMutexLocker addressLocker(&g_addressLock);
        address = g_testAddress;
    }
    if (address.isEmpty()) {
        if (qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS") && qEnvironmentVariableIsEmpty("DISPLAY")
            && qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR")) {
            d->logNoBusOnce();
            return;
        }
        QDBusConnection bus = QDBusConnection::sessionBus();
        d->connectionName = bus.name();
        if (!bus.isConnected()) {
            d->logNoBusOnce();
            return;
        }
    } else {
        static int serial = 0;
        d->connectionName = QStringLiteral("quorlet-distributed-%1").arg(++serial);
        d->privateConnection = true;
        QDBusConnection bus = QDBusConnection::connectToBus(address, d->connectionName);
        if (!bus.isConnected()) {
            qWarning().noquote() << "[DISTRIBUTED] could not connect to" << address << ":"
                                 << bus.lastError().message();
            d->logNoBusOnce();
            return;
        }
    }
    QDBusConnection bus = d->connection();
    d->connected = bus.connect(QString(), kPath, kInterface, kMember, kSignature, d->receiver.get(),
                               SLOT(onNotification(QString, QVariantMap)));
    if (!d->connected) {
        qWarning().noquote() << "[DISTRIBUTED] could not listen for notifications:" << bus.lastError().message();
        return;
    }
    d->watcher = std::make_unique<QDBusServiceWatcher>(QString(), bus, QDBusServiceWatcher::WatchForOwnerChange);
    d->watcher->moveToThread(d->receiver->thread());
    connect(d->watcher.get(), &QDBusServiceWatcher::serviceOwnerChanged, d->receiver.get(),
            [this](const QString &name, const QString &, const QString &newOwner) {
                QMutexLocker locker(&d->lock);
                if (d->owners.contains(name))
                    d->owners.insert(name, newOwner);
            });
    for (const QString &name : watched)
        d->watch(name);
}

void DistributedNotificationCenter::useBusAddressForTesting(const QString &address)
{
    {
        QMutexLocker locker(&g_addressLock);
        g_testAddress = address;
    }
    defaultCenter().connectToBus();
}

bool DistributedNotificationCenter::isConnected() const
{
    QMutexLocker locker(&d->lock);
    return d->connected;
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
    if (!senderWellKnownName.isEmpty())
        d->watch(senderWellKnownName);
    d->observers.push_back(
        Private::Observer{name, QPointer<QObject>(context), context, std::move(handler), senderWellKnownName});
    connect(context, &QObject::destroyed, this, [this, context]() { removeObserver(context); },
            Qt::DirectConnection);
}

void DistributedNotificationCenter::removeObserver(QObject *context)
{
    QMutexLocker locker(&d->lock);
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
    const bool ok = d->connection().registerService(wellKnownName);
    if (!ok)
        qWarning().noquote() << "[DISTRIBUTED] could not claim" << wellKnownName;
    return ok;
}

void DistributedNotificationCenter::deliver(const QString &name, const QVariantMap &userInfo, const QString &sender)
{
    DistributedSender who;
    who.uniqueBusName = sender;
    std::vector<Private::Observer> targets;
    {
        QMutexLocker locker(&d->lock);
        QString refusedFor;
        for (const Private::Observer &o : d->observers) {
            if (o.name != name || !o.context)
                continue;
            if (o.from.isEmpty() || (!sender.isEmpty() && d->owners.value(o.from) == sender))
                targets.push_back(o);
            else
                refusedFor = o.from;
        }
        if (!refusedFor.isEmpty() && shouldLogRefusal())
            qWarning().noquote() << "[DISTRIBUTED] refused" << name << "from" << sender << ": not the owner of"
                                 << refusedFor;
        if (targets.empty())
            return;
        if (auto cached = d->pids.constFind(sender); cached != d->pids.constEnd()) {
            who.pid = cached.value();
        } else if (QDBusConnectionInterface *bus = d->connection().interface(); bus && !sender.isEmpty()) {
            const QDBusReply<uint> pid = bus->servicePid(sender);
            if (pid.isValid())
                who.pid = pid.value();
            if (d->pids.size() >= kMaxCachedPids)
                d->pids.clear();
            d->pids.insert(sender, who.pid);
        }
    }
    const Notification note{name, nullptr, userInfo};
    for (const Private::Observer &o : targets)
        if (o.context)
            o.handler(note, who);
}

#include "DistributedNotificationCenter.moc"
