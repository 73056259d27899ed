// Peers on the bus that answer slowly and signal often: the main thread never
// waits for them, and a change signal's own values are used.
#include "platform/desktop/ColorScheme.h"
#include "platform/system/PowerSources.h"
#include "support/EventLoop.h"
#include "support/PrivateBus.h"
#include "support/StallMeter.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QThread>
#include <gtest/gtest.h>
#include <atomic>
#include <memory>
#include <optional>
#include <vector>

namespace {

constexpr int kSlowMs = 450;
// Generous: the fakes take 0.45 s a call, and a main thread that waited for
// one call per signal would stand still for many seconds.
constexpr qint64 kStallBoundMs = 1500;

// A service object on a thread and connection of its own, so that it can
// take its time without holding up the test's main thread.
template<class Service>
class ServiceThread
{
public:
    ServiceThread(const QString &address, const QString &connectionName)
        : m_connectionName(connectionName)
    {
        m_thread.start();
        service = new Service;
        service->moveToThread(&m_thread);
        m_bus = std::make_unique<QDBusConnection>(QDBusConnection::connectToBus(address, connectionName));
    }
    ~ServiceThread()
    {
        m_bus->unregisterObject(QStringLiteral("/"), QDBusConnection::UnregisterTree);
        QDBusConnection::disconnectFromBus(m_connectionName);
        QMetaObject::invokeMethod(service, [s = service] { delete s; }, Qt::BlockingQueuedConnection);
        m_thread.quit();
        m_thread.wait();
    }
    QDBusConnection &bus() { return *m_bus; }
    Service *service = nullptr;

private:
    QString m_connectionName;
    QThread m_thread;
    std::unique_ptr<QDBusConnection> m_bus;
};

class SlowPortal : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.Settings")
public:
    std::atomic<int> reads{0};
    std::atomic<uint> value{1};

public Q_SLOTS:
    QDBusVariant ReadOne(const QString &, const QString &)
    {
        ++reads;
        QThread::msleep(kSlowMs);
        return QDBusVariant(QVariant::fromValue(value.load()));
    }
};

QDBusMessage settingChanged(uint scheme)
{
    QDBusMessage signal = QDBusMessage::createSignal(QStringLiteral("/org/freedesktop/portal/desktop"),
                                                     QStringLiteral("org.freedesktop.portal.Settings"),
                                                     QStringLiteral("SettingChanged"));
    signal << QStringLiteral("org.freedesktop.appearance") << QStringLiteral("color-scheme")
           << QVariant::fromValue(QDBusVariant(QVariant::fromValue(scheme)));
    return signal;
}

constexpr int kBatteries = 8;

QString devicePath(int n) { return QStringLiteral("/org/freedesktop/UPower/devices/battery_BAT%1").arg(n); }

class SlowUPower;

// One battery; lives with the UPower object. QtDBus answers Properties.GetAll
// from these properties, on this object's thread: the first one read is slow.
class SlowUPowerDevice : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.UPower.Device")
    Q_PROPERTY(uint Type READ type)
    Q_PROPERTY(bool PowerSupply READ yes)
    Q_PROPERTY(bool IsPresent READ yes)
    Q_PROPERTY(double Percentage READ percentage)
    Q_PROPERTY(uint State READ state)
    Q_PROPERTY(qlonglong TimeToEmpty READ timeToEmpty)
    Q_PROPERTY(qlonglong TimeToFull READ timeToFull)
public:
    SlowUPowerDevice(std::atomic<int> *getAlls, QObject *parent) : QObject(parent), m_getAlls(getAlls) {}
    uint type() const
    {
        ++*m_getAlls;
        QThread::msleep(kSlowMs);
        return 2;
    }
    bool yes() const { return true; }
    double percentage() const { return 50.0; }
    uint state() const { return 2; }
    qlonglong timeToEmpty() const { return 3600; }
    qlonglong timeToFull() const { return 0; }

private:
    std::atomic<int> *m_getAlls;
};

class SlowUPower : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.UPower")
public:
    SlowUPower()
    {
        for (int n = 0; n < kBatteries; ++n)
            devices.push_back(new SlowUPowerDevice(&getAlls, this));
    }
    std::atomic<int> enumerations{0};
    std::atomic<int> getAlls{0};
    std::vector<SlowUPowerDevice *> devices; // children: they move with it

public Q_SLOTS:
    QList<QDBusObjectPath> EnumerateDevices()
    {
        ++enumerations;
        QThread::msleep(kSlowMs);
        QList<QDBusObjectPath> paths;
        for (int n = 0; n < kBatteries; ++n)
            paths << QDBusObjectPath(devicePath(n));
        return paths;
    }
};

QDBusMessage batteryChanged(int n, double percentage)
{
    QDBusMessage signal = QDBusMessage::createSignal(devicePath(n), QStringLiteral("org.freedesktop.DBus.Properties"),
                                                     QStringLiteral("PropertiesChanged"));
    signal << QStringLiteral("org.freedesktop.UPower.Device")
           << QVariantMap{{"Percentage", percentage}, {"State", 1u}, {"TimeToFull", qlonglong(600)}}
           << QStringList();
    return signal;
}

class SlowBusPeers : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!PrivateBus::isAvailable())
            GTEST_SKIP() << "dbus-daemon is not installed";
        ASSERT_TRUE(m_bus.start());
        m_client = std::make_unique<QDBusConnection>(QDBusConnection::connectToBus(m_bus.address(), "slow-client"));
        ASSERT_TRUE(m_client->isConnected());
    }
    void TearDown() override
    {
        m_client.reset();
        QDBusConnection::disconnectFromBus("slow-client");
    }

    PrivateBus m_bus;
    std::unique_ptr<QDBusConnection> m_client;
};

// A program that owns the portal's name, answers in 0.45 s and signals the
// scheme 30 times: the value comes from the signals, nothing waits, and a
// burst that ends where it began tells nobody.
TEST_F(SlowBusPeers, PortalThatAnswersSlowlyNeverStopsTheMainThread)
{
    ServiceThread<SlowPortal> portal(m_bus.address(), "slow-portal");
    ASSERT_TRUE(portal.bus().registerService("org.freedesktop.portal.Desktop"));
    ASSERT_TRUE(portal.bus().registerObject("/org/freedesktop/portal/desktop", portal.service,
                                            QDBusConnection::ExportAllSlots));
    StallMeter stall;
    auto source = ColorSchemeSource::createPortalSource(*m_client);
    QObject context;
    int told = 0;
    std::vector<std::optional<ColorSchemeSource::Scheme>> heard;
    // As the tray icon does on every change.
    source->watch(&context, [&] {
        ++told;
        heard.push_back(source->scheme());
    });
    EXPECT_FALSE(source->scheme().has_value()); // asked, not waited for
    ASSERT_TRUE(TestEventLoop::waitUntil([&] { return told == 1; }));
    EXPECT_EQ(source->scheme(), ColorSchemeSource::Scheme::PreferDark);

    // The burst alternates dark and light and ends on "no preference", a value
    // it never held before: once that is heard, the whole burst has been read.
    for (int i = 0; i < 30; ++i)
        ASSERT_TRUE(portal.bus().send(settingChanged(i % 2 ? 1u : 2u)));
    ASSERT_TRUE(portal.bus().send(settingChanged(0u)));
    ASSERT_TRUE(TestEventLoop::waitUntil([&] { return heard.back() == ColorSchemeSource::Scheme::NoPreference; }));
    // A stranger's signal on the same path is not heard. The bus answers the
    // stranger's own call only after it has passed its signal on, so the
    // portal's next signal comes after it.
    QDBusConnection stranger = QDBusConnection::connectToBus(m_bus.address(), "portal-stranger");
    ASSERT_TRUE(stranger.send(settingChanged(2u)));
    ASSERT_TRUE(stranger.interface()->call(QStringLiteral("GetId")).type() == QDBusMessage::ReplyMessage);
    ASSERT_TRUE(portal.bus().send(settingChanged(1u)));
    ASSERT_TRUE(TestEventLoop::waitUntil([&] { return heard.back() == ColorSchemeSource::Scheme::PreferDark; }));
    QDBusConnection::disconnectFromBus("portal-stranger");
    ASSERT_GE(heard.size(), 2u);
    EXPECT_EQ(heard[heard.size() - 2], ColorSchemeSource::Scheme::NoPreference); // the stranger's light never came

    EXPECT_EQ(portal.service->reads.load(), 1);
    EXPECT_LT(stall.longestMs(), kStallBoundMs);
}

// A UPower that takes 0.45 s a call, with eight batteries, signalling all of
// them again and again: after the first reading, signals carry the values and
// no further call is made.
TEST_F(SlowBusPeers, UPowerThatAnswersSlowlyIsReadFromItsSignals)
{
    ServiceThread<SlowUPower> upower(m_bus.address(), "slow-upower");
    ASSERT_TRUE(upower.bus().registerService("org.freedesktop.UPower"));
    ASSERT_TRUE(upower.bus().registerObject("/org/freedesktop/UPower", upower.service, QDBusConnection::ExportAllSlots));
    for (int n = 0; n < kBatteries; ++n)
        ASSERT_TRUE(upower.bus().registerObject(devicePath(n), upower.service->devices[size_t(n)],
                                                QDBusConnection::ExportAllProperties));

    // The fallback speaks until UPower has answered.
    class OneBattery : public PowerSourceProvider
    {
    public:
        OneBattery() { m_sources.push_back(PowerSource{"fallback", 77, 100}); }
        void refresh() override {}
        const std::vector<PowerSource> &sources() const override { return m_sources; }

    private:
        std::vector<PowerSource> m_sources;
    };
    StallMeter stall;
    UPowerPowerSources power(*m_client, std::make_unique<OneBattery>());
    int told = 0; // changes reported to the owner
    power.setChangeHandler([&] { ++told; });
    ASSERT_EQ(power.sources().size(), 1u);
    EXPECT_EQ(power.sources()[0].name, "fallback");
    EXPECT_FALSE(power.reportsChanges());
    ASSERT_TRUE(TestEventLoop::waitUntil([&] { return power.hasAnswered(); }, 20000));
    EXPECT_TRUE(power.reportsChanges());
    EXPECT_EQ(told, 1); // UPower's answer took over from the fallback
    ASSERT_EQ(power.sources().size(), size_t(kBatteries));
    EXPECT_EQ(power.sources()[0].currentCapacity, 50);
    EXPECT_FALSE(power.sources()[0].onExternalPower);
    EXPECT_EQ(upower.service->getAlls.load(), kBatteries);

    // Ten rounds of every battery changing, as fast as the bus takes them.
    for (int round = 1; round <= 10; ++round)
        for (int n = 0; n < kBatteries; ++n)
            ASSERT_TRUE(upower.bus().send(batteryChanged(n, 50 + round)));
    ASSERT_TRUE(TestEventLoop::waitUntil([&] {
        return power.sources().size() == size_t(kBatteries) && power.sources()[kBatteries - 1].currentCapacity == 60;
    }));
    EXPECT_TRUE(power.sources()[0].isCharging);
    EXPECT_EQ(power.sources()[0].timeToFullMinutes, 10);
    EXPECT_EQ(upower.service->getAlls.load(), kBatteries);
    EXPECT_EQ(upower.service->enumerations.load(), 1);

    // The same signal from another program is not UPower's.
    QDBusConnection stranger = QDBusConnection::connectToBus(m_bus.address(), "upower-stranger");
    const int toldBefore = told;
    ASSERT_TRUE(stranger.send(batteryChanged(0, 5)));
    ASSERT_TRUE(upower.bus().send(batteryChanged(1, 99)));
    ASSERT_TRUE(TestEventLoop::waitUntil([&] { return power.sources()[1].currentCapacity == 99; }));
    EXPECT_EQ(power.sources()[0].currentCapacity, 60);
    QDBusConnection::disconnectFromBus("upower-stranger");
    // Values repeated change nothing and are not reported; signals arrive in order.
    ASSERT_TRUE(upower.bus().send(batteryChanged(1, 99)));
    ASSERT_TRUE(upower.bus().send(batteryChanged(2, 77)));
    ASSERT_TRUE(TestEventLoop::waitUntil([&] { return power.sources()[2].currentCapacity == 77; }));
    EXPECT_EQ(told, toldBefore + 2);

    // A burst of device changes makes one listing on its way and one after it.
    QDBusMessage added = QDBusMessage::createSignal("/org/freedesktop/UPower", "org.freedesktop.UPower", "DeviceAdded");
    added << QVariant::fromValue(QDBusObjectPath(devicePath(0)));
    for (int i = 0; i < 20; ++i)
        ASSERT_TRUE(upower.bus().send(added));
    ASSERT_TRUE(TestEventLoop::waitUntil([&] { return upower.service->enumerations.load() >= 3; }));
    TestEventLoop::spin(3 * kSlowMs);
    EXPECT_EQ(upower.service->enumerations.load(), 3);
    EXPECT_EQ(upower.service->getAlls.load(), kBatteries);
    EXPECT_LT(stall.longestMs(), kStallBoundMs);
}

} // namespace

#include "test_slow_bus_peers.moc"
