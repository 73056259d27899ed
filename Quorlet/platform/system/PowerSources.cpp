#include "platform/system/PowerSources.h"
#include "platform/system/FileReader.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QDir>
#include <algorithm>
#include <cmath>
#include <optional>

int PowerSource::estimateMinutes(double minutes)
{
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
    const QStringList names =
        QDir(base).entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::System, QDir::Name);
    bool anyMains = false;
    bool mainsOnline = false;
    for (const QString &name : names) {
        const QString dir = base + name + QLatin1Char('/');
        const QByteArray type = SystemFiles::readAttribute(dir + QStringLiteral("type"));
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
        if (SystemFiles::readInteger(dir + QStringLiteral("present"), 1) == 0)
            continue;
        PowerSource s;
        s.name = name;
        const QByteArray status = SystemFiles::readAttribute(dir + QStringLiteral("status"));
        s.isCharging = status == "Charging";
        s.onExternalPower = status != "Discharging";
        qint64 now = SystemFiles::readInteger(dir + QStringLiteral("energy_now"), -1);
        qint64 full = SystemFiles::readInteger(dir + QStringLiteral("energy_full"), -1);
        std::optional<qint64> rate = readOptionalInteger(dir + QStringLiteral("power_now"));
        if (now < 0 || full <= 0) {
            now = SystemFiles::readInteger(dir + QStringLiteral("charge_now"), -1);
            full = SystemFiles::readInteger(dir + QStringLiteral("charge_full"), -1);
            rate = readOptionalInteger(dir + QStringLiteral("current_now"));
        }
        qint64 capacity = SystemFiles::readInteger(dir + QStringLiteral("capacity"), -1);
        if (capacity < 0 && now >= 0 && full > 0)
            capacity = qint64(std::lround(100.0 * double(now) / double(full)));
        s.currentCapacity = int(std::clamp<qint64>(capacity, 0, 100));
        s.maxCapacity = 100;
        const qint64 toEmpty = SystemFiles::readInteger(dir + QStringLiteral("time_to_empty_now"), -1);
        const qint64 toFull = SystemFiles::readInteger(dir + QStringLiteral("time_to_full_now"), -1);
        // Some drivers sign the current; a battery without a rate file has
        // no rate, and so no time of its own making.
        if (rate && *rate < 0)
            rate = -*rate;
        const bool hasRate = rate && *rate > 0;
        if (toEmpty > 0)
            s.timeToEmptyMinutes = PowerSource::estimateMinutes(double(toEmpty) / 60.0);
        else if (status == "Discharging" && hasRate && now >= 0)
            s.timeToEmptyMinutes = PowerSource::estimateMinutes(60.0 * double(now) / double(*rate));
        if (toFull > 0)
            s.timeToFullMinutes = PowerSource::estimateMinutes(double(toFull) / 60.0);
        else if (s.isCharging && hasRate && full > now && now >= 0)
            s.timeToFullMinutes = PowerSource::estimateMinutes(60.0 * double(full - now) / double(*rate));
        m_sources.push_back(s);
    }
    if (anyMains) {
        for (PowerSource &s : m_sources)
            s.onExternalPower = mainsOnline;
    }
}

namespace {
const QString upowerService = QStringLiteral("org.freedesktop.UPower");
const QString upowerPath = QStringLiteral("/org/freedesktop/UPower");
const QString deviceInterface = QStringLiteral("org.freedesktop.UPower.Device");
constexpr int busTimeoutMsec = 500;

QList<QDBusObjectPath> enumerateDevices(bool *ok)
{
    QDBusMessage call =
        QDBusMessage::createMethodCall(upowerService, upowerPath, upowerService, QStringLiteral("EnumerateDevices"));
    const QDBusMessage reply = QDBusConnection::systemBus().call(call, QDBus::Block, busTimeoutMsec);
    QList<QDBusObjectPath> paths;
    // Read only an answer of the expected type: QtDBus reads by the type
    // asked for, whatever the message carries.
    *ok = reply.type() == QDBusMessage::ReplyMessage && reply.signature() == QLatin1String("ao");
    if (*ok)
        reply.arguments().constFirst().value<QDBusArgument>() >> paths;
    return paths;
}

QVariantMap deviceProperties(const QString &path)
{
    QDBusMessage call = QDBusMessage::createMethodCall(upowerService, path,
                                                       QStringLiteral("org.freedesktop.DBus.Properties"),
                                                       QStringLiteral("GetAll"));
    call << deviceInterface;
    const QDBusMessage reply = QDBusConnection::systemBus().call(call, QDBus::Block, busTimeoutMsec);
    QVariantMap map;
    if (reply.type() == QDBusMessage::ReplyMessage && reply.signature() == QLatin1String("a{sv}"))
        reply.arguments().constFirst().value<QDBusArgument>() >> map;
    return map;
}
} // namespace

std::unique_ptr<UPowerPowerSources> UPowerPowerSources::connect()
{
    if (!QDBusConnection::systemBus().isConnected())
        return nullptr;
    bool ok = false;
    enumerateDevices(&ok);
    if (!ok)
        return nullptr;
    std::unique_ptr<UPowerPowerSources> self(new UPowerPowerSources());
    QDBusConnection bus = QDBusConnection::systemBus();
    bus.connect(upowerService, upowerPath, upowerService, QStringLiteral("DeviceAdded"), self.get(),
                SLOT(onDevicesChanged()));
    bus.connect(upowerService, upowerPath, upowerService, QStringLiteral("DeviceRemoved"), self.get(),
                SLOT(onDevicesChanged()));
    // Any device's property change: one match on the whole service.
    bus.connect(upowerService, QString(), QStringLiteral("org.freedesktop.DBus.Properties"),
                QStringLiteral("PropertiesChanged"), self.get(), SLOT(onPropertiesChanged()));
    self->reload();
    return self;
}

void UPowerPowerSources::reload()
{
    bool ok = false;
    const QList<QDBusObjectPath> paths = enumerateDevices(&ok);
    std::vector<PowerSource> sources;
    for (const QDBusObjectPath &path : paths) {
        const QVariantMap p = deviceProperties(path.path());
        // Type 2 is a battery; PowerSupply false marks a peripheral's battery.
        if (p.value(QStringLiteral("Type")).toUInt() != 2 || !p.value(QStringLiteral("PowerSupply")).toBool()
            || !p.value(QStringLiteral("IsPresent"), true).toBool())
            continue;
        // A charge outside 0...100 is no reading.
        const double percentage = p.value(QStringLiteral("Percentage")).toDouble();
        if (!std::isfinite(percentage) || percentage < 0 || percentage > 100)
            continue;
        PowerSource s;
        s.name = path.path().section(QLatin1Char('/'), -1);
        s.currentCapacity = int(std::lround(percentage));
        s.maxCapacity = 100;
        const uint state = p.value(QStringLiteral("State")).toUInt();
        s.isCharging = state == 1;
        s.onExternalPower = state != 2 && state != 3 && state != 6;
        const qint64 toEmpty = p.value(QStringLiteral("TimeToEmpty")).toLongLong();
        const qint64 toFull = p.value(QStringLiteral("TimeToFull")).toLongLong();
        s.timeToEmptyMinutes = toEmpty > 0 ? PowerSource::estimateMinutes(double(toEmpty) / 60.0) : -1;
        s.timeToFullMinutes = toFull > 0 ? PowerSource::estimateMinutes(double(toFull) / 60.0) : -1;
        sources.push_back(s);
    }
    if (ok)
        m_sources = std::move(sources);
}

void UPowerPowerSources::onPropertiesChanged()
{
    reload();
}

void UPowerPowerSources::onDevicesChanged()
{
    reload();
}

std::unique_ptr<PowerSourceProvider> makeDefaultPowerSourceProvider()
{
    // A captured machine (tests, demonstrations): its power supplies, as the
    // sensors read theirs from the same root.
    const QString root = QString::fromLocal8Bit(qgetenv("QUORLET_SYSFS_ROOT"));
    if (!root.isEmpty())
        return std::make_unique<SysfsPowerSources>(root);
    if (auto upower = UPowerPowerSources::connect())
        return upower;
    return std::make_unique<SysfsPowerSources>();
}
