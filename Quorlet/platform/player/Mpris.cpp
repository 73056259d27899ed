#include "platform/player/Mpris.h"

#include "platform/SessionBus.h"

#include <QDBusArgument>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusVariant>
#include <QElapsedTimer>
#include <QMutexLocker>
#include <QHash>
#include <algorithm>
#include <atomic>
#include <mutex>
#include <optional>
#include <vector>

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

// Bounds of what is kept from a player's answer: a few properties, track
// metadata of a dozen keys, a handful of artists. Texts longer than any title
// or address, and values past the budget, are no data.
constexpr qsizetype kMaxTextLength = 16 * 1024;
constexpr int kMaxItems = 256;
constexpr int kMaxDepth = 8;
constexpr int kMaxValues = 4096;

// Reads one value by what the message says it is, never by what it should
// be: a player may send any type under any key. Containers arrive as
// QDBusArgument and are turned into plain values (QVariantMap, QVariantList,
// QStringList) so that nothing above this file sees QtDBus types; what is
// not used (structures, byte arrays, signatures, descriptors) and what is past
// the bounds is skipped and comes back invalid.
QVariant readValue(const QDBusArgument &arg, int depth, int &budget);

QVariant plainBasic(const QVariant &value)
{
    switch (value.userType()) {
    case QMetaType::Bool:
    case QMetaType::UChar:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
        return value;
    case QMetaType::QString:
        return value.toString().size() <= kMaxTextLength ? value : QVariant();
    default:
        break;
    }
    if (value.userType() == qMetaTypeId<QDBusObjectPath>()) {
        const QString path = value.value<QDBusObjectPath>().path();
        return path.size() <= kMaxTextLength ? QVariant(path) : QVariant();
    }
    return QVariant();
}

QVariant plainValue(const QVariant &value, int depth, int &budget)
{
    if (--budget < 0 || depth > kMaxDepth)
        return QVariant();
    if (value.userType() == qMetaTypeId<QDBusVariant>())
        return plainValue(value.value<QDBusVariant>().variant(), depth + 1, budget);
    if (value.userType() == qMetaTypeId<QDBusArgument>())
        return readValue(value.value<QDBusArgument>(), depth, budget);
    if (value.userType() == QMetaType::QStringList) {
        QStringList texts;
        for (const QString &t : value.toStringList()) {
            if (texts.size() >= kMaxItems || --budget < 0)
                break;
            if (t.size() <= kMaxTextLength)
                texts << t;
        }
        return texts;
    }
    return plainBasic(value);
}

QVariant readValue(const QDBusArgument &arg, int depth, int &budget)
{
    const QDBusArgument::ElementType type = arg.currentType();
    const QString signature = arg.currentSignature();
    if (type == QDBusArgument::UnknownType || type == QDBusArgument::MapEntryType)
        return QVariant();
    if (--budget < 0 || depth > kMaxDepth || signature == QLatin1String("ay")
        || type == QDBusArgument::StructureType) {
        // Stepping into a container and straight out of it passes over it
        // without reading it.
        if (type == QDBusArgument::StructureType) {
            arg.beginStructure();
            arg.endStructure();
        } else if (type == QDBusArgument::MapType) {
            arg.beginMap();
            arg.endMap();
        } else if (type == QDBusArgument::ArrayType || signature.startsWith(QLatin1Char('a'))) {
            arg.beginArray();
            arg.endArray();
        } else {
            arg.asVariant();
        }
        return QVariant();
    }
    switch (type) {
    case QDBusArgument::VariantType: {
        QDBusVariant inner;
        arg >> inner;
        return plainValue(inner.variant(), depth + 1, budget);
    }
    case QDBusArgument::MapType: {
        QVariantMap map;
        arg.beginMap();
        for (int n = 0; n < kMaxItems && !arg.atEnd() && arg.currentType() == QDBusArgument::MapEntryType; ++n) {
            arg.beginMapEntry();
            const QVariant key = readValue(arg, depth + 1, budget);
            const QVariant value = readValue(arg, depth + 1, budget);
            arg.endMapEntry();
            if (key.userType() == QMetaType::QString && value.isValid())
                map.insert(key.toString(), value);
        }
        arg.endMap();
        return map;
    }
    case QDBusArgument::ArrayType:
    case QDBusArgument::BasicType: {
        if (!signature.startsWith(QLatin1Char('a')))
            return plainBasic(arg.asVariant());
        QVariantList list;
        arg.beginArray();
        for (int n = 0; n < kMaxItems && !arg.atEnd(); ++n) {
            if (arg.currentType() == QDBusArgument::UnknownType)
                break;
            const QVariant v = readValue(arg, depth + 1, budget);
            if (v.isValid())
                list.append(v);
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

std::atomic<int> &callLimit()
{
    static std::atomic<int> limit{Mpris::kCallLimitMs};
    return limit;
}

// Sends one message in the process-wide turn, within the limit.
QDBusMessage send(QDBusMessage message, int *error)
{
    message.setAutoStartService(false);
    QElapsedTimer waited;
    waited.start();
    const int limit = Mpris::callLimitMs();
    QMutex &turn = callTurn();
    if (!turn.tryLock(limit)) {
        *error = Mpris::kTimedOut;
        return {};
    }
    const int left = limit - int(waited.elapsed());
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

// A player that keeps missing the limit (one that sends megabytes of
// metadata, or hangs) is asked less and less often: every answer it sends
// after the limit still crosses the bus and is read and thrown away. From the
// third miss in a row it is left alone for 2 s, then 4, 8... up to a minute;
// an answer in time ends that.
constexpr int kTimeoutsBeforeQuiet = 3;
constexpr qint64 kFirstQuietMs = 2'000;
constexpr qint64 kLongestQuietMs = 60'000;
constexpr int kMaxQuietPlayers = 64;

struct Quiet
{
    int timeouts = 0;
    qint64 until = 0; // steady clock, ms
};

QMutex &quietLock()
{
    static QMutex m;
    return m;
}

QHash<QString, Quiet> &quietPlayers()
{
    static QHash<QString, Quiet> players;
    return players;
}

qint64 steadyMs()
{
    static QElapsedTimer clock;
    static std::once_flag started;
    std::call_once(started, [] { clock.start(); });
    return clock.elapsed();
}

bool isQuiet(const QString &busName)
{
    QMutexLocker lock(&quietLock());
    const auto it = quietPlayers().constFind(busName);
    return it != quietPlayers().constEnd() && steadyMs() < it->until;
}

void noteAnswer(const QString &busName, int error)
{
    QMutexLocker lock(&quietLock());
    QHash<QString, Quiet> &players = quietPlayers();
    if (error != Mpris::kTimedOut) {
        players.remove(busName);
        return;
    }
    if (!players.contains(busName) && players.size() >= kMaxQuietPlayers)
        players.clear();
    Quiet &q = players[busName];
    if (++q.timeouts >= kTimeoutsBeforeQuiet) {
        const int doublings = std::min(q.timeouts - kTimeoutsBeforeQuiet, 5);
        q.until = steadyMs() + std::min(kLongestQuietMs, kFirstQuietMs << doublings);
    }
}

} // namespace

namespace Mpris {

QString prefix() { return QStringLiteral("org.mpris.MediaPlayer2."); }

QVariant plainValue(const QVariant &busValue)
{
    int budget = kMaxValues;
    return ::plainValue(busValue, 0, budget);
}
QString spotifyBusName() { return prefix() + QStringLiteral("spotify"); }

QDBusConnection bus()
{
    QMutexLocker lock(&busMutex());
    if (testBus())
        return *testBus();
    return SessionBus::instance().connection();
}

int callLimitMs() { return callLimit().load(); }

void setCallLimitForTesting(int ms) { callLimit() = ms > 0 ? ms : kCallLimitMs; }

void setBusForTesting(const QDBusConnection &connection)
{
    {
        QMutexLocker lock(&busMutex());
        testBus() = connection;
    }
    {
        QMutexLocker lock(&quietLock());
        quietPlayers().clear();
    }
    MprisNames::shared().setBus(connection);
}

void resetBusForTesting()
{
    {
        QMutexLocker lock(&busMutex());
        testBus().reset();
    }
    {
        QMutexLocker lock(&quietLock());
        quietPlayers().clear();
    }
    MprisNames::shared().setBus(SessionBus::instance().connection());
}

QString pickName(bool spotify, const QString &musicName, const QStringList &ownedNames)
{
    const std::set<QString> sorted(ownedNames.cbegin(), ownedNames.cend());
    return pickName(spotify, musicName, sorted);
}

QString pickName(bool spotify, const QString &musicName, const std::set<QString> &names)
{
    // Names are ordered by their UTF-16 units, so every name that begins with
    // a given text sits in one run, and the wanted name itself (when owned)
    // just before its suffixed forms.
    const auto firstMatching = [&names](const QString &wanted) -> QString {
        if (names.count(wanted))
            return wanted;
        const QString dotted = wanted + QLatin1Char('.');
        const auto it = names.lower_bound(dotted);
        return it != names.end() && it->startsWith(dotted) ? *it : QString();
    };
    const QString spotifyName = spotifyBusName();
    if (spotify)
        return firstMatching(spotifyName);
    const QString wanted = musicName.trimmed();
    if (!wanted.isEmpty())
        return firstMatching(prefix() + wanted);
    // The first name that is not Spotify's: past the bare prefix, Spotify's
    // own name and the run of its suffixed names, in a few steps.
    const QString spotifyDotted = spotifyName + QLatin1Char('.');
    const QString pastSpotifyDotted = spotifyName + QLatin1Char('.' + 1);
    for (auto it = names.lower_bound(prefix()); it != names.end() && it->startsWith(prefix());) {
        if (it->size() == prefix().size() || *it == spotifyName) {
            ++it;
        } else if (it->startsWith(spotifyDotted)) {
            it = names.lower_bound(pastSpotifyDotted);
        } else {
            return *it;
        }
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
    if (isQuiet(busName)) {
        answer.error = kFailed;
        return answer;
    }
    QDBusMessage message = QDBusMessage::createMethodCall(busName, kPath, kProperties, QStringLiteral("GetAll"));
    message << kPlayerInterface;
    const QDBusMessage reply = send(message, &answer.error);
    noteAnswer(busName, answer.error);
    if (answer.error)
        return answer;
    if (reply.arguments().isEmpty()) {
        answer.error = kFailed;
        return answer;
    }
    const QVariant all = plainValue(reply.arguments().constFirst());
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
    static MprisNames *names = [] {
        auto *made = new MprisNames(Mpris::bus());
        // After the session bus restarts, players are found on the new one:
        // the old connection would stay silent for good.
        // A lost bus took its players with it: the list empties at once
        // (widgets show no player) rather than keeping the last track.
        const auto follow = [made] {
            {
                QMutexLocker lock(&busMutex());
                if (testBus())
                    return;
            }
            {
                QMutexLocker lock(&quietLock());
                quietPlayers().clear();
            }
            made->setBus(SessionBus::instance().connection());
        };
        QObject::connect(&SessionBus::instance(), &SessionBus::lost, made, follow);
        QObject::connect(&SessionBus::instance(), &SessionBus::reconnected, made, follow);
        return made;
    }();
    return *names;
}

MprisNames::MprisNames(const QDBusConnection &bus, QObject *parent)
    : QObject(parent), m_bus(bus)
{
    m_reread.setSingleShot(true);
    m_reread.setInterval(kRereadDelayMs);
    connect(&m_reread, &QTimer::timeout, this, &MprisNames::refresh);
    setBus(bus);
}

QStringList MprisNames::names() const
{
    QMutexLocker lock(&m_mutex);
    QStringList out;
    out.reserve(qsizetype(m_names.size()));
    for (const QString &n : m_names)
        out << n;
    return out;
}

bool MprisNames::contains(const QString &name) const
{
    QMutexLocker lock(&m_mutex);
    return m_names.count(name) > 0;
}

QString MprisNames::pick(bool spotify, const QString &musicName) const
{
    QMutexLocker lock(&m_mutex);
    return Mpris::pickName(spotify, musicName, m_names);
}

int MprisNames::keptEntries() const
{
    QMutexLocker lock(&m_mutex);
    return int(m_names.size()) + int(m_lastEvent.size());
}

void MprisNames::setBus(const QDBusConnection &bus)
{
    if (m_bus.isConnected())
        m_bus.disconnect(QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
                         QStringLiteral("org.freedesktop.DBus"), QStringLiteral("NameOwnerChanged"),
                         QStringLiteral("sss"), this,
                         SLOT(nameOwnerChanged(QString, QString, QString)));
    m_bus = bus;
    m_reread.stop();
    ++m_generation;
    m_listing = false;
    m_lastEvent.clear();
    bool changed = false;
    {
        QMutexLocker lock(&m_mutex);
        changed = !m_names.empty();
        m_names.clear();
        m_truncated = false;
    }
    if (changed)
        postChange();
    if (!m_bus.isConnected())
        return;
    // Only the bus itself sends this signal; QtDBus checks the sender.
    m_bus.connect(QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
                  QStringLiteral("org.freedesktop.DBus"), QStringLiteral("NameOwnerChanged"),
                  QStringLiteral("sss"), this,
                  SLOT(nameOwnerChanged(QString, QString, QString)));
    refresh();
}

void MprisNames::refresh()
{
    if (!m_bus.isConnected())
        return;
    m_reread.stop();
    const quint64 generation = ++m_generation;
    const quint64 seqAtRequest = m_eventSeq;
    m_listing = true;
    m_lastEvent.clear();
    QDBusMessage message = QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.DBus"),
                                                          QStringLiteral("/org/freedesktop/DBus"),
                                                          QStringLiteral("org.freedesktop.DBus"),
                                                          QStringLiteral("ListNames"));
    auto *watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(message, 5000), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, watcher, generation, seqAtRequest] {
        watcher->deleteLater();
        if (generation != m_generation)
            return;
        m_listing = false;
        QDBusPendingReply<QStringList> reply = *watcher;
        if (!reply.isError())
            applyListed(reply.value(), seqAtRequest);
        m_lastEvent.clear();
    });
}

void MprisNames::applyListed(const QStringList &listed, quint64 seqAtRequest)
{
    std::vector<QString> found;
    for (const QString &n : listed)
        if (n.startsWith(Mpris::prefix()))
            found.push_back(n);
    // Changes signalled after the question was asked win over the answer.
    std::set<QString> gone;
    for (auto it = m_lastEvent.cbegin(); it != m_lastEvent.cend(); ++it) {
        if (it.value().first <= seqAtRequest)
            continue;
        gone.insert(it.key());
        if (it.value().second)
            found.push_back(it.key());
    }
    if (!gone.empty())
        std::erase_if(found, [&](const QString &n) { return gone.count(n) && !m_lastEvent.value(n).second; });
    // The first kMaxNames in sorted order (a list is read at most once a second).
    std::sort(found.begin(), found.end());
    found.erase(std::unique(found.begin(), found.end()), found.end());
    const bool truncated = found.size() > size_t(kMaxNames);
    if (truncated)
        found.resize(size_t(kMaxNames));
    bool changed = false;
    {
        QMutexLocker lock(&m_mutex);
        std::set<QString> names(found.begin(), found.end());
        changed = names != m_names;
        m_names = std::move(names);
        m_truncated = truncated;
    }
    if (changed)
        postChange();
}

bool MprisNames::addLocked(const QString &name)
{
    if (!m_names.insert(name).second)
        return false;
    if (m_names.size() > size_t(kMaxNames)) {
        // The last name in order is the one no widget follows unless named.
        m_truncated = true;
        const auto last = std::prev(m_names.end());
        const bool wasThis = *last == name;
        m_names.erase(last);
        return !wasThis;
    }
    return true;
}

bool MprisNames::removeLocked(const QString &name)
{
    return m_names.erase(name) > 0;
}

void MprisNames::nameOwnerChanged(const QString &name, const QString &oldOwner, const QString &newOwner)
{
    Q_UNUSED(oldOwner)
    if (!name.startsWith(Mpris::prefix()))
        return;
    const bool owned = !newOwner.isEmpty();
    if (m_listing) {
        if (m_lastEvent.size() >= kMaxNames && !m_lastEvent.contains(name)) {
            // Too many changes to hold against the answer: drop it and ask
            // again once the burst has passed.
            ++m_generation;
            m_listing = false;
            m_lastEvent.clear();
            m_reread.start();
        } else {
            m_lastEvent.insert(name, qMakePair(++m_eventSeq, owned));
        }
    }
    bool changed = false;
    bool reread = false;
    {
        QMutexLocker lock(&m_mutex);
        changed = owned ? addLocked(name) : removeLocked(name);
        reread = !owned && changed && m_truncated;
    }
    if (reread && !m_listing && !m_reread.isActive())
        m_reread.start();
    if (changed)
        postChange();
}

void MprisNames::postChange()
{
    if (m_changePosted)
        return;
    m_changePosted = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            m_changePosted = false;
            Q_EMIT namesChanged();
        },
        Qt::QueuedConnection);
}
