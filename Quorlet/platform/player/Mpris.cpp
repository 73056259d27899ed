#include "platform/player/Mpris.h"

#include <QDBusArgument>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusVariant>
#include <QElapsedTimer>
#include <QMutexLocker>
#include <optional>

namespace {

const QString kPath = QStringLiteral("/org/mpris/MediaPlayer2");
const QString kPlayerInterface = QStringLiteral("org.mpris.MediaPlayer2.Player");
const QString kProperties = QStringLiteral("org.freedesktop.DBus.Properties");

QMutex &busMutex()
{
    static QMutex m;
    return m;
}

std::optional<QDBusConnection> &testBus()
{
    static std::optional<QDBusConnection> bus;
    return bus;
}

// The process-wide turn: one call on the bus at a time.
QMutex &callTurn()
{
    static QMutex m;
    return m;
}

// D-Bus containers arrive as QDBusArgument; turn them into plain values so
// that nothing above this file sees QtDBus types.
QVariant plain(const QVariant &value)
{
    if (value.userType() == qMetaTypeId<QDBusObjectPath>())
        return value.value<QDBusObjectPath>().path();
    if (value.canConvert<QDBusVariant>() && value.userType() == qMetaTypeId<QDBusVariant>())
        return plain(value.value<QDBusVariant>().variant());
    if (value.userType() != qMetaTypeId<QDBusArgument>())
        return value;
    const QDBusArgument arg = value.value<QDBusArgument>();
    switch (arg.currentType()) {
    case QDBusArgument::MapType: {
        QVariantMap map;
        arg.beginMap();
        while (!arg.atEnd()) {
            QString key;
            QVariant v;
            arg.beginMapEntry();
            arg >> key >> v;
            arg.endMapEntry();
            map.insert(key, plain(v));
        }
        arg.endMap();
        return map;
    }
    case QDBusArgument::ArrayType: {
        QVariantList list;
        arg.beginArray();
        while (!arg.atEnd()) {
            QVariant v;
            arg >> v;
            list.append(plain(v));
        }
        arg.endArray();
        // A list of texts (xesam:artist) reads as one.
        bool allText = !list.isEmpty();
        for (const QVariant &v : list)
            allText = allText && v.userType() == QMetaType::QString;
        if (allText) {
            QStringList texts;
            for (const QVariant &v : list)
                texts << v.toString();
            return texts;
        }
        return list;
    }
    default:
        return QVariant();
    }
}

// Sends one message in the process-wide turn, within the limit.
QDBusMessage send(QDBusMessage message, int *error)
{
    message.setAutoStartService(false);
    QElapsedTimer waited;
    waited.start();
    QMutex &turn = callTurn();
    if (!turn.tryLock(Mpris::kCallLimitMs)) {
        *error = Mpris::kTimedOut;
        return {};
    }
    const int left = Mpris::kCallLimitMs - int(waited.elapsed());
    if (left <= 0) {
        turn.unlock();
        *error = Mpris::kTimedOut;
        return {};
    }
    const QDBusMessage reply = Mpris::bus().call(message, QDBus::Block, left);
    turn.unlock();
    if (reply.type() == QDBusMessage::ReplyMessage) {
        *error = 0;
    } else if (reply.errorName() == QLatin1String("org.freedesktop.DBus.Error.NoReply")
               || reply.errorName() == QLatin1String("org.freedesktop.DBus.Error.Timeout")) {
        *error = Mpris::kTimedOut;
    } else {
        *error = Mpris::kFailed;
    }
    return reply;
}

bool matches(const QString &name, const QString &wanted)
{
    return name == wanted || name.startsWith(wanted + QLatin1Char('.'));
}

} // namespace

namespace Mpris {

QString prefix() { return QStringLiteral("org.mpris.MediaPlayer2."); }
QString spotifyBusName() { return prefix() + QStringLiteral("spotify"); }

QDBusConnection bus()
{
    QMutexLocker lock(&busMutex());
    if (testBus())
        return *testBus();
    return QDBusConnection::sessionBus();
}

void setBusForTesting(const QDBusConnection &connection)
{
    {
        QMutexLocker lock(&busMutex());
        testBus() = connection;
    }
    MprisNames::shared().setBus(connection);
}

void resetBusForTesting()
{
    {
        QMutexLocker lock(&busMutex());
        testBus().reset();
    }
    MprisNames::shared().setBus(QDBusConnection::sessionBus());
}

QString pickName(bool spotify, const QString &musicName, const QStringList &ownedNames)
{
    QStringList names = ownedNames;
    names.sort();
    const QString spotifyName = spotifyBusName();
    if (spotify) {
        for (const QString &n : names)
            if (matches(n, spotifyName))
                return n;
        return {};
    }
    const QString wanted = musicName.trimmed();
    for (const QString &n : names) {
        if (!n.startsWith(prefix()) || n.size() == prefix().size())
            continue;
        if (wanted.isEmpty() ? !matches(n, spotifyName) : matches(n, prefix() + wanted))
            return n;
    }
    return {};
}

Answer getAllPlayerProperties(const QString &busName)
{
    Answer answer;
    if (busName.isEmpty()) {
        answer.error = kFailed;
        return answer;
    }
    QDBusMessage message = QDBusMessage::createMethodCall(busName, kPath, kProperties, QStringLiteral("GetAll"));
    message << kPlayerInterface;
    const QDBusMessage reply = send(message, &answer.error);
    if (answer.error)
        return answer;
    if (reply.arguments().isEmpty()) {
        answer.error = kFailed;
        return answer;
    }
    const QVariant all = plain(reply.arguments().constFirst());
    if (all.userType() != QMetaType::QVariantMap) {
        answer.error = kFailed;
        return answer;
    }
    answer.properties = all.toMap();
    return answer;
}

int callPlayer(const QString &busName, const QString &method, const QVariantList &args)
{
    if (busName.isEmpty())
        return kFailed;
    QDBusMessage message = QDBusMessage::createMethodCall(busName, kPath, kPlayerInterface, method);
    message.setArguments(args);
    int error = 0;
    send(message, &error);
    return error;
}

int setPosition(const QString &busName, const QString &trackId, qint64 microseconds)
{
    if (trackId.isEmpty() || !trackId.startsWith(QLatin1Char('/')))
        return kFailed;
    return callPlayer(busName, QStringLiteral("SetPosition"),
                      {QVariant::fromValue(QDBusObjectPath(trackId)), QVariant::fromValue(qlonglong(microseconds))});
}

int setPlayerProperty(const QString &busName, const QString &property, const QVariant &value)
{
    if (busName.isEmpty())
        return kFailed;
    QDBusMessage message = QDBusMessage::createMethodCall(busName, kPath, kProperties, QStringLiteral("Set"));
    message << kPlayerInterface << property << QVariant::fromValue(QDBusVariant(value));
    int error = 0;
    send(message, &error);
    return error;
}

} // namespace Mpris

MprisNames &MprisNames::shared()
{
    static MprisNames *names = new MprisNames(Mpris::bus());
    return *names;
}

MprisNames::MprisNames(const QDBusConnection &bus, QObject *parent)
    : QObject(parent), m_bus(bus)
{
    setBus(bus);
}

QStringList MprisNames::names() const
{
    QMutexLocker lock(&m_mutex);
    return m_names;
}

void MprisNames::setBus(const QDBusConnection &bus)
{
    if (m_bus.isConnected())
        m_bus.disconnect(QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
                         QStringLiteral("org.freedesktop.DBus"), QStringLiteral("NameOwnerChanged"), this,
                         SLOT(nameOwnerChanged(QString, QString, QString)));
    m_bus = bus;
    m_lastEvent.clear();
    setNames({});
    if (!m_bus.isConnected())
        return;
    // Only the bus itself sends this signal; QtDBus checks the sender.
    m_bus.connect(QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
                  QStringLiteral("org.freedesktop.DBus"), QStringLiteral("NameOwnerChanged"), this,
                  SLOT(nameOwnerChanged(QString, QString, QString)));
    refresh();
}

void MprisNames::refresh()
{
    if (!m_bus.isConnected())
        return;
    const quint64 generation = ++m_generation;
    const quint64 seqAtRequest = m_eventSeq;
    QDBusMessage message = QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.DBus"),
                                                          QStringLiteral("/org/freedesktop/DBus"),
                                                          QStringLiteral("org.freedesktop.DBus"),
                                                          QStringLiteral("ListNames"));
    auto *watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(message, 5000), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, watcher, generation, seqAtRequest] {
        watcher->deleteLater();
        QDBusPendingReply<QStringList> reply = *watcher;
        if (generation != m_generation || reply.isError())
            return;
        QStringList found;
        for (const QString &n : reply.value())
            if (n.startsWith(Mpris::prefix()))
                found << n;
        // Changes signalled after the question was asked win over the answer.
        for (auto it = m_lastEvent.cbegin(); it != m_lastEvent.cend(); ++it) {
            if (it.value().first <= seqAtRequest)
                continue;
            found.removeAll(it.key());
            if (it.value().second)
                found << it.key();
        }
        setNames(found);
    });
}

void MprisNames::nameOwnerChanged(const QString &name, const QString &oldOwner, const QString &newOwner)
{
    Q_UNUSED(oldOwner)
    if (!name.startsWith(Mpris::prefix()))
        return;
    m_lastEvent.insert(name, qMakePair(++m_eventSeq, !newOwner.isEmpty()));
    QStringList now = names();
    now.removeAll(name);
    if (!newOwner.isEmpty())
        now << name;
    setNames(now);
}

void MprisNames::setNames(const QStringList &names)
{
    QStringList sorted = names;
    sorted.sort();
    {
        QMutexLocker lock(&m_mutex);
        if (sorted == m_names)
            return;
        m_names = sorted;
    }
    Q_EMIT namesChanged();
}
