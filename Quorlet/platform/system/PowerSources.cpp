/*
 * Supplies battery charge, charging state and time estimates from one of two places. The sysfs
 * provider rebuilds its list on each refresh. The UPower provider lists the devices over D-Bus,
 * fetches the properties of each, keeps them current from change signals and rebuilds its list
 * from that cache. Its calls are asynchronous, so it serves the fallback's values until the device
 * list and each fetch in flight have been answered, then switches over for good. Listeners are
 * told only when the resulting batteries differ or at that switch.
 */
#include "platform/system/PowerSources.h"
#include "platform/system/FileReader.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QDir>
#include <algorithm>
#include <cmath>
#include <optional>

int PowerSource::estimateMinutes(double minutes)
{
    // Written as a negated range so that NaN, for which each comparison is false, also gives -1.
    // Fractions are dropped: 90.7 becomes 90.
    if (!(minutes >= 0 && minutes <= kMaxEstimateMinutes))
        return -1;
    return int(minutes);
}

namespace {
// A sysfs attribute that must be there to count: none when the file is
// missing or holds no whole number.
std::optional<qint64> readOptionalInteger(const QString &path)
{
    const QByteArray text = SystemFiles::readAttribute(path);
    long long value = 0;
    // An optional rather than a fallback number, because a signed current may take negative values
    // and -1 could then be a real reading.
    if (text.isEmpty() || !SystemFiles::parseWholeInteger(text.constData(), long(text.size()), value))
        return std::nullopt;
    return qint64(value);
}
} // namespace

SysfsPowerSources::SysfsPowerSources(const QString &root)
    : m_root(root)
{
}

void SysfsPowerSources::refresh()
{
    m_sources.clear();
    const QString base = m_root + QStringLiteral("/sys/class/power_supply/");
    // Sorting by name keeps the batteries in the same order from one refresh to the next.
    const QStringList names =
        QDir(base).entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::System, QDir::Name);
    bool anyMains = false;
    bool mainsOnline = false;
    for (const QString &name : names) {
        const QString dir = base + name + QLatin1Char('/');
        const QByteArray type = SystemFiles::readAttribute(dir + QStringLiteral("type"));
        // These supplies are not batteries and only feed the external power flag; a single one
        // online is enough.
        if (type == "Mains" || type == "USB") {
            anyMains = true;
            if (SystemFiles::readInteger(dir + QStringLiteral("online"), 0) == 1)
                mainsOnline = true;
            continue;
        }
        if (type != "Battery")
            continue;
        // Batteries of mice and keyboards say scope "Device"; they do not power this machine.
        if (SystemFiles::readAttribute(dir + QStringLiteral("scope")) == "Device")
            continue;
        // Without a present file the battery counts as present.
        if (SystemFiles::readInteger(dir + QStringLiteral("present"), 1) == 0)
            continue;
        PowerSource s;
        s.name = name;
        const QByteArray status = SystemFiles::readAttribute(dir + QStringLiteral("status"));
        s.isCharging = status == "Charging";
        // A first guess from the battery alone: "Full" or "Not charging" implies outside power. It
        // is replaced below when a mains or USB supply is listed.
        s.onExternalPower = status != "Discharging";
        qint64 now = SystemFiles::readInteger(dir + QStringLiteral("energy_now"), -1);
        qint64 full = SystemFiles::readInteger(dir + QStringLiteral("energy_full"), -1);
        std::optional<qint64> rate = readOptionalInteger(dir + QStringLiteral("power_now"));
        // All three values switch together, since energy pairs with power and charge with current.
        // Mixing them would make the quotients below something other than hours.
        if (now < 0 || full <= 0) {
            now = SystemFiles::readInteger(dir + QStringLiteral("charge_now"), -1);
            full = SystemFiles::readInteger(dir + QStringLiteral("charge_full"), -1);
            rate = readOptionalInteger(dir + QStringLiteral("current_now"));
        }
        qint64 capacity = SystemFiles::readInteger(dir + QStringLiteral("capacity"), -1);
        // Derived only when the driver gives no percentage: 33000000 of 50000000 gives 66.
        if (capacity < 0 && now >= 0 && full > 0)
            capacity = qint64(std::lround(100.0 * double(now) / double(full)));
        // Keeps the figure within the fixed scale of 100, so a driver's 103 shows as 100.
        s.currentCapacity = int(std::clamp<qint64>(capacity, 0, 100));
        s.maxCapacity = 100;
        const qint64 toEmpty = SystemFiles::readInteger(dir + QStringLiteral("time_to_empty_now"), -1);
        const qint64 toFull = SystemFiles::readInteger(dir + QStringLiteral("time_to_full_now"), -1);
        // Some drivers sign the current; a battery without a rate file has
        // no rate, and so no time of its own making.
        if (rate && *rate < 0)
            rate = -*rate;
        // A rate of zero is excluded as well, because it is the divisor below.
        const bool hasRate = rate && *rate > 0;
        // The driver's own time, in seconds, takes precedence: 5400 gives 90 minutes. Otherwise
        // the remainder is divided by the rate: 30000000 at 15000000 is two hours, so 120 minutes.
        if (toEmpty > 0)
            s.timeToEmptyMinutes = PowerSource::estimateMinutes(double(toEmpty) / 60.0);
        else if (status == "Discharging" && hasRate && now >= 0)
            s.timeToEmptyMinutes = PowerSource::estimateMinutes(60.0 * double(now) / double(*rate));
        // The same order for charging, with the missing part as the amount: from 20000000 to
        // 50000000 at 15000000 takes 120 minutes. A battery already at or above full gets no
        // computed time.
        if (toFull > 0)
            s.timeToFullMinutes = PowerSource::estimateMinutes(double(toFull) / 60.0);
        else if (s.isCharging && hasRate && full > now && now >= 0)
            s.timeToFullMinutes = PowerSource::estimateMinutes(60.0 * double(full - now) / double(*rate));
        m_sources.push_back(s);
    }
    // Only after the loop is it known whether any supply is online, as batteries may sort before
    // it.
    if (anyMains) {
        for (PowerSource &s : m_sources)
            s.onExternalPower = mainsOnline;
    }
}

namespace {
const QString upowerService = QStringLiteral("org.freedesktop.UPower");
const QString upowerPath = QStringLiteral("/org/freedesktop/UPower");
const QString deviceInterface = QStringLiteral("org.freedesktop.UPower.Device");
const QString propertiesInterface = QStringLiteral("org.freedesktop.DBus.Properties");

// The properties the battery figures read; changes of others are ignored.
const QStringList &readKeys()
{
    static const QStringList keys{QStringLiteral("Type"),       QStringLiteral("PowerSupply"),
                                  QStringLiteral("IsPresent"),  QStringLiteral("Percentage"),
                                  QStringLiteral("State"),      QStringLiteral("TimeToEmpty"),
                                  QStringLiteral("TimeToFull")};
    return keys;
}

// Only the values read, and only from an a{sv}: QtDBus reads by the type
// asked for, whatever the message carries.
void mergeProperties(const QVariant &arg, QVariantMap &into)
{
    if (arg.userType() != qMetaTypeId<QDBusArgument>())
        return;
    const QDBusArgument dbusArg = arg.value<QDBusArgument>();
    if (dbusArg.currentSignature() != QLatin1String("a{sv}"))
        return;
    QVariantMap map;
    dbusArg >> map;
    // Merges rather than replaces: a change signal carries just some keys, and the others keep
    // their earlier values.
    for (const QString &key : readKeys())
        if (const auto it = map.constFind(key); it != map.constEnd())
            into.insert(key, it.value());
}

// A missing Type or PowerSupply reads as 0 or false and drops the device, so the empty map left by
// a failed fetch yields no battery. A missing IsPresent counts as present.
std::optional<PowerSource> toPowerSource(const QString &path, const QVariantMap &p)
{
    // Type 2 is a battery; PowerSupply false marks a peripheral's battery.
    if (p.value(QStringLiteral("Type")).toUInt() != 2 || !p.value(QStringLiteral("PowerSupply")).toBool()
        || !p.value(QStringLiteral("IsPresent"), true).toBool())
        return std::nullopt;
    // A charge outside 0...100 is no reading.
    const double percentage = p.value(QStringLiteral("Percentage")).toDouble();
    if (!std::isfinite(percentage) || percentage < 0 || percentage > 100)
        return std::nullopt;
    PowerSource s;
    // The last part of the object path, such as "battery_BAT0", serves as the name.
    s.name = path.section(QLatin1Char('/'), -1);
    s.currentCapacity = int(std::lround(percentage));
    s.maxCapacity = 100;
    const uint state = p.value(QStringLiteral("State")).toUInt();
    s.isCharging = state == 1;
    // In UPower's numbering 2 is discharging, 3 empty and 6 pending discharge. Other states, an
    // unknown or missing one included, count as external power.
    s.onExternalPower = state != 2 && state != 3 && state != 6;
    const qint64 toEmpty = p.value(QStringLiteral("TimeToEmpty")).toLongLong();
    const qint64 toFull = p.value(QStringLiteral("TimeToFull")).toLongLong();
    // UPower gives seconds, with 0 for an unknown time, which becomes -1 here.
    s.timeToEmptyMinutes = toEmpty > 0 ? PowerSource::estimateMinutes(double(toEmpty) / 60.0) : -1;
    s.timeToFullMinutes = toFull > 0 ? PowerSource::estimateMinutes(double(toFull) / 60.0) : -1;
    return s;
}
} // namespace

UPowerPowerSources::UPowerPowerSources(const QDBusConnection &bus, std::unique_ptr<PowerSourceProvider> fallback)
    : m_bus(bus), m_fallback(std::move(fallback))
{
    // Gives sources() something to return before any D-Bus answer, and for the whole run when the
    // bus is not connected.
    if (m_fallback)
        m_fallback->refresh();
    if (!m_bus.isConnected())
        return;
    // With the service name: only UPower's owner is heard.
    m_bus.connect(upowerService, upowerPath, upowerService, QStringLiteral("DeviceAdded"), this,
                  SLOT(onDevicesChanged()));
    m_bus.connect(upowerService, upowerPath, upowerService, QStringLiteral("DeviceRemoved"), this,
                  SLOT(onDevicesChanged()));
    // Any device's property change: one match on the whole service, read
    // from the message itself.
    m_bus.connect(upowerService, QString(), propertiesInterface, QStringLiteral("PropertiesChanged"),
                  QStringLiteral("sa{sv}as"), this, SLOT(onPropertiesChanged(QDBusMessage)));
    // Follows the signal subscriptions, so that a device added while the list is on its way
    // triggers another pass.
    enumerate();
}

UPowerPowerSources::~UPowerPowerSources() = default;

void UPowerPowerSources::refresh()
{
    // Once UPower has answered, its signals keep the values current and there is nothing to poll.
    if (!m_answered && m_fallback)
        m_fallback->refresh();
}

const std::vector<PowerSource> &UPowerPowerSources::sources() const
{
    if (!m_answered && m_fallback)
        return m_fallback->sources();
    return m_sources;
}

void UPowerPowerSources::enumerate()
{
    // At most one listing is in flight. Requests made meanwhile collapse into one more pass after
    // the reply, since that reply may predate the change.
    if (m_enumerating) {
        m_enumerateAgain = true;
        return;
    }
    m_enumerating = true;
    m_enumerateAgain = false;
    QDBusMessage call =
        QDBusMessage::createMethodCall(upowerService, upowerPath, upowerService, QStringLiteral("EnumerateDevices"));
    // Does not start UPower just for this. If it is not running the call fails, m_enumerated stays
    // false and the fallback remains in use.
    call.setAutoStartService(false);
    auto *pending = new QDBusPendingCallWatcher(m_bus.asyncCall(call, kCallTimeoutMs), this);
    connect(pending, &QDBusPendingCallWatcher::finished, this, [this, pending] {
        pending->deleteLater();
        m_enumerating = false;
        const QDBusMessage reply = pending->reply();
        // Read only an answer of the expected type.
        if (reply.type() == QDBusMessage::ReplyMessage && reply.signature() == QLatin1String("ao")) {
            QList<QDBusObjectPath> listed;
            // The signature test above guarantees that there is a first argument and that it is an
            // array of object paths.
            reply.arguments().constFirst().value<QDBusArgument>() >> listed;
            QStringList paths;
            for (const QDBusObjectPath &p : std::as_const(listed)) {
                // Bounds the list, and with it the number of fetches, whatever the reply's length;
                // repeated paths are taken once.
                if (paths.size() >= kMaxDevices)
                    break;
                if (!paths.contains(p.path()))
                    paths << p.path();
            }
            m_paths = paths;
            // Drops the values of devices no longer listed, so that a path that comes back is
            // fetched anew. Devices that stay keep their cached values.
            for (auto it = m_props.begin(); it != m_props.end();)
                it = paths.contains(it.key()) ? std::next(it) : m_props.erase(it);
            m_enumerated = true;
            for (const QString &path : std::as_const(m_paths))
                if (!m_props.contains(path))
                    fetch(path);
            // Needed even when nothing was fetched: with an empty list no later reply would
            // complete the switch from the fallback.
            rebuild();
        }
        // Runs after a failed reply too, otherwise a request noted during the call would be lost.
        if (m_enumerateAgain)
            enumerate();
    });
}

void UPowerPowerSources::fetch(const QString &path)
{
    // One call per device at a time; a request during it is remembered, because the reply under
    // way may hold the older value.
    if (m_fetching.contains(path)) {
        m_fetchAgain.insert(path);
        return;
    }
    m_fetching.insert(path);
    QDBusMessage call = QDBusMessage::createMethodCall(upowerService, path, propertiesInterface, QStringLiteral("GetAll"));
    call << deviceInterface;
    call.setAutoStartService(false);
    auto *pending = new QDBusPendingCallWatcher(m_bus.asyncCall(call, kCallTimeoutMs), this);
    connect(pending, &QDBusPendingCallWatcher::finished, this, [this, pending, path] {
        pending->deleteLater();
        m_fetching.remove(path);
        const QDBusMessage reply = pending->reply();
        // The device may have left the list during the call, and storing its values would bring it
        // back into the cache.
        if (m_paths.contains(path)) {
            QVariantMap &props = m_props[path]; // a failed device counts as answered, with nothing
            if (reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty())
                mergeProperties(reply.arguments().constFirst(), props);
        }
        // The mark is removed even if the device is gone. Fetching before rebuild() puts the path
        // back into m_fetching, which holds back a first switch until the newer answer.
        if (m_fetchAgain.remove(path) && m_paths.contains(path))
            fetch(path);
        rebuild();
    });
}

void UPowerPowerSources::rebuild()
{
    std::vector<PowerSource> sources;
    for (const QString &path : std::as_const(m_paths))
        if (const auto it = m_props.constFind(path); it != m_props.constEnd())
            if (const auto source = toPowerSource(path, it.value()))
                sources.push_back(*source);
    // Values of other devices (a mouse, the line power) and repeated values
    // change nothing the battery figures show: no call for those.
    bool changed = sources != m_sources;
    m_sources = std::move(sources);
    // Waits for each outstanding fetch, so that a partly filled list never replaces the
    // fallback's. Failed fetches count as done and cannot block this.
    if (!m_answered && m_enumerated && m_fetching.isEmpty()) {
        m_answered = true;
        changed = true; // from now on UPower's values replace the fallback's
    }
    if (changed && m_answered)
        notifyChanged();
}

void UPowerPowerSources::onPropertiesChanged(const QDBusMessage &message)
{
    // Signals from devices without a stored answer, and those about other interfaces, are dropped
    // before their values are read.
    const auto it = m_props.find(message.path());
    if (it == m_props.end() || message.arguments().size() != 3
        || message.arguments().at(0).toString() != deviceInterface)
        return;
    mergeProperties(message.arguments().at(1), it.value());
    // A value said to have changed without its new value is asked for.
    for (const QString &key : message.arguments().at(2).toStringList()) {
        if (readKeys().contains(key)) {
            // GetAll returns all properties at once, so one matching key is enough.
            fetch(message.path());
            break;
        }
    }
    rebuild();
}

void UPowerPowerSources::onDevicesChanged()
{
    enumerate();
}

// Picks the source once: a set root wins over D-Bus, so the host's own batteries do not show.
// Without a system bus sysfs is used alone, otherwise it backs UPower until that has answered.
std::unique_ptr<PowerSourceProvider> makeDefaultPowerSourceProvider()
{
    // A captured machine (tests, demonstrations): its power supplies, as the
    // sensors read theirs from the same root.
    const QString root = QString::fromLocal8Bit(qgetenv("QUORLET_SYSFS_ROOT"));
    if (!root.isEmpty())
        return std::make_unique<SysfsPowerSources>(root);
    QDBusConnection bus = QDBusConnection::systemBus();
    if (!bus.isConnected())
        return std::make_unique<SysfsPowerSources>();
    return std::make_unique<UPowerPowerSources>(bus, std::make_unique<SysfsPowerSources>());
}
