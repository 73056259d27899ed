// All battery widgets follow one sample of the power sources: taken when the
// power sources report a change (a burst of reports makes one read), or, where
// they report none, on one slow timer that runs only while a battery widget
// is on screen. Work is counted as reads of the machine, never as time.
#include "engine/BaseWidgetWindow.h"
#include "measurement/BatteryUsageService.h"
#include "measurement/SystemInfoManager.h"
#include "platform/system/PowerSources.h"
#include "support/EventLoop.h"
#include "support/PrivateBus.h"
#include "uikit/BorderedText.h"
#include "widgets/battery/BatteryContentView.h"
#include "widgets/battery/BatteryParts.h"
#include "widgets/battery/BatteryViewModel.h"
#include "widgets/battery/BatteryWindow.h"
#include "widgets/common/ValueLabel.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace {

// The machine's batteries as the test sets them, behind the platform's
// interface. Every refresh() is one read of the machine. With reports on it
// behaves as UPower does (it says when something changed); with reports off
// as the sysfs files do (a change is seen only by reading).
class FakeMachine : public PowerSourceProvider
{
public:
    std::vector<PowerSource> now;
    bool reports = true;
    int reads = 0;

    void refresh() override
    {
        ++reads;
        m_read = now;
    }
    const std::vector<PowerSource> &sources() const override { return m_read; }
    bool reportsChanges() const override { return reports; }
    void report() { notifyChanged(); }

private:
    std::vector<PowerSource> m_read;
};

PowerSource battery(int percent, bool onAC)
{
    PowerSource s;
    s.name = "BAT0";
    s.currentCapacity = percent;
    s.maxCapacity = 100;
    s.isCharging = onAC;
    s.onExternalPower = onAC;
    s.timeToFullMinutes = onAC ? 30 : -1;
    s.timeToEmptyMinutes = onAC ? -1 : 90;
    return s;
}

QString percentShown(BatteryWindow &window)
{
    QWidget *view = window.widgetContentView();
    if (auto *l = view->findChild<ValueLabel *>("percentBatteryCapacityLabel"))
        return l->text();
    if (auto *b = view->findChild<BorderedTextField *>("percentBatteryCapacityLabel"))
        return b->text();
    return "<none>";
}

struct PaintCounter : QObject
{
    int paints = 0;
    bool eventFilter(QObject *, QEvent *e) override
    {
        paints += e->type() == QEvent::Paint;
        return false;
    }
};

// Battery widgets of several designs over one facade and one machine.
class BatterySampler : public ::testing::Test
{
protected:
    void make(bool reports, std::optional<int> pollMsec)
    {
        auto machine = std::make_unique<FakeMachine>();
        m_machine = machine.get();
        m_machine->reports = reports;
        m_machine->now = {battery(40, false)};
        m_service = std::make_shared<BatteryUsageService>(std::move(machine), pollMsec);
        m_facade = std::make_unique<SystemInfoManager>(nullptr, nullptr, nullptr, m_service, nullptr);
        for (const char *nib : {"BatteryWindow", "BatteryWindow3", "BatteryWindow4", "BatteryWindow8"}) {
            auto window = std::make_unique<BatteryWindow>(nib, std::make_unique<BatteryViewModel>(m_facade.get()),
                                                          nullptr);
            ASSERT_TRUE(window->setUp());
            windows.push_back(std::move(window));
        }
    }
    bool allShow(const char *percent)
    {
        for (auto &w : windows)
            if (percentShown(*w) != percent)
                return false;
        return true;
    }

    FakeMachine *m_machine = nullptr;
    std::shared_ptr<BatteryUsageService> m_service;
    std::unique_ptr<SystemInfoManager> m_facade;
    std::vector<std::unique_ptr<BatteryWindow>> windows;
};

// Four widgets on screen, a machine that reports its changes: nothing is
// read until it reports; a burst of reports is one read that every widget
// shows; a report that changes nothing repaints nothing.
TEST_F(BatterySampler, ReportedChangesAreReadOnceForAllWidgets)
{
    make(true, std::nullopt);
    for (auto &w : windows)
        w->showWindow();
    ASSERT_TRUE(TestEventLoop::waitUntil([&] { return windows.back()->widgetWindow()->isVisible(); }));
    QCoreApplication::processEvents();
    EXPECT_TRUE(allShow("40 %"));
    const int reads = m_machine->reads;
    EXPECT_EQ(reads, 1); // the first sample, shared by all
    EXPECT_FALSE(m_service->isPolling());

    // The charger is plugged in: the power source reports several values in turn.
    m_machine->now = {battery(41, true)};
    for (int i = 0; i < 5; ++i)
        m_machine->report();
    ASSERT_TRUE(TestEventLoop::waitUntil([&] { return allShow("41 %"); }));
    EXPECT_EQ(m_machine->reads, reads + 1);
    for (auto &w : windows)
        EXPECT_TRUE(w->viewModel()->isMainBatteryConnectedToAC());

    // A report of values that are already shown: one read, no paint.
    QCoreApplication::processEvents();
    PaintCounter counter;
    for (auto &w : windows)
        for (QWidget *child : w->widgetContentView()->findChildren<QWidget *>())
            child->installEventFilter(&counter);
    m_machine->report();
    ASSERT_TRUE(TestEventLoop::waitUntil([&] { return m_machine->reads == reads + 2; }));
    QCoreApplication::processEvents();
    EXPECT_EQ(counter.paints, 0);
}

// A machine that reports nothing is read on one timer for all widgets, only
// while one of them is on screen, and at once when the first one shows.
TEST_F(BatterySampler, UnreportedChangesArePolledOnlyWhileAWidgetIsShown)
{
    make(false, 20);
    EXPECT_EQ(m_machine->reads, 1);
    EXPECT_FALSE(m_service->isPolling()); // built, not shown

    m_machine->now = {battery(55, true)};
    windows[0]->showWindow();
    ASSERT_TRUE(TestEventLoop::waitUntil([&] { return windows[0]->widgetWindow()->isVisible(); }));
    EXPECT_EQ(m_machine->reads, 2); // read on showing, not a timer's interval later
    EXPECT_TRUE(allShow("55 %"));  // the hidden ones follow the same sample
    EXPECT_TRUE(m_service->isPolling());

    // A second widget on screen reads nothing of its own.
    windows[1]->showWindow();
    EXPECT_EQ(m_machine->reads, 2);
    m_machine->now = {battery(56, true)};
    ASSERT_TRUE(TestEventLoop::waitUntil([&] { return allShow("56 %"); }));

    for (int i = 0; i < 2; ++i)
        windows[size_t(i)]->widgetWindow()->hide();
    EXPECT_FALSE(m_service->isPolling());
    const int reads = m_machine->reads;
    m_machine->now = {battery(57, true)};
    TestEventLoop::spin(5 * 20); // five intervals of the timer that must not run
    EXPECT_EQ(m_machine->reads, reads);
    EXPECT_TRUE(allShow("56 %"));

    // A widget closed while on screen stops the timer as well.
    windows[2]->showWindow();
    EXPECT_EQ(m_machine->reads, reads + 1);
    EXPECT_TRUE(m_service->isPolling());
    windows.erase(windows.begin() + 2);
    EXPECT_FALSE(m_service->isPolling());
}

// The loader of a battery that is still estimating turns only while its
// widget is on screen, at scale 1 and scaled (drawn through a graphics scene).
TEST_F(BatterySampler, LoaderStopsWhileItsWidgetIsHidden)
{
    make(true, std::nullopt);
    PowerSource estimating = battery(40, false);
    estimating.timeToEmptyMinutes = -1;
    m_machine->now = {estimating};
    m_service->updateSources();
    for (auto [index, scale] : {std::pair{size_t(0), 1.0}, std::pair{size_t(2), 1.5}}) {
        SCOPED_TRACE(scale);
        BatteryWindow &window = *windows[index];
        auto *loader = static_cast<BatteryLoaderContentView *>(window.widgetContentView())->batteryTimeLoader.data();
        window.setScale(scale);
        window.showWindow();
        ASSERT_TRUE(TestEventLoop::waitUntil([&] { return window.widgetWindow()->isVisible(); }));
        EXPECT_TRUE(loader->isTurning());
        window.widgetWindow()->hide();
        EXPECT_TRUE(TestEventLoop::waitUntil([&] { return !loader->isTurning(); }));
        window.showWindow();
        EXPECT_TRUE(loader->isTurning());
    }
}

// The table's battery rate paces the timer unless the service is given one.
TEST_F(BatterySampler, PollingIntervalIsTheBatteryRate)
{
    make(false, std::nullopt);
    EXPECT_EQ(m_service->pollIntervalMsec(), 10000);
}

// UPower on a private bus: after its first answer the battery's change
// signals reach the service and nothing polls, even with a widget on screen.
class FakeUPowerDevice : public QObject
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
    uint type() const { return 2; }
    bool yes() const { return true; }
    double percentage() const { return 30; }
    uint state() const { return 2; } // discharging
    qlonglong timeToEmpty() const { return 3600; }
    qlonglong timeToFull() const { return 0; }
};

class FakeUPower : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.UPower")
public Q_SLOTS:
    QList<QDBusObjectPath> EnumerateDevices()
    {
        return {QDBusObjectPath(QStringLiteral("/org/freedesktop/UPower/devices/battery_BAT0"))};
    }
};

QDBusMessage charging(double percentage)
{
    QDBusMessage signal = QDBusMessage::createSignal(QStringLiteral("/org/freedesktop/UPower/devices/battery_BAT0"),
                                                     QStringLiteral("org.freedesktop.DBus.Properties"),
                                                     QStringLiteral("PropertiesChanged"));
    signal << QStringLiteral("org.freedesktop.UPower.Device")
           << QVariantMap{{"Percentage", percentage}, {"State", 1u}, {"TimeToFull", qlonglong(1200)}}
           << QStringList();
    return signal;
}

TEST(BatterySamplerUPower, ChangeSignalsMakeOneSample)
{
    if (!PrivateBus::isAvailable())
        GTEST_SKIP() << "dbus-daemon is not installed";
    PrivateBus bus;
    ASSERT_TRUE(bus.start());
    QDBusConnection upowerBus = QDBusConnection::connectToBus(bus.address(), "battery-upower");
    QDBusConnection client = QDBusConnection::connectToBus(bus.address(), "battery-client");
    {
        FakeUPower upower;
        FakeUPowerDevice device;
        ASSERT_TRUE(upowerBus.registerService("org.freedesktop.UPower"));
        ASSERT_TRUE(upowerBus.registerObject("/org/freedesktop/UPower", &upower, QDBusConnection::ExportAllSlots));
        ASSERT_TRUE(upowerBus.registerObject("/org/freedesktop/UPower/devices/battery_BAT0", &device,
                                             QDBusConnection::ExportAllProperties));

        // Counts the samples the service takes (each refresh of the provider).
        class Counted : public UPowerPowerSources
        {
        public:
            using UPowerPowerSources::UPowerPowerSources;
            void refresh() override
            {
                ++refreshes;
                UPowerPowerSources::refresh();
            }
            int refreshes = 0;
        };
        auto provider = std::make_unique<Counted>(client, nullptr);
        Counted *counted = provider.get();
        BatteryUsageService service(std::move(provider));
        int changes = 0;
        QObject::connect(&service, &BatteryUsageService::sourcesChanged, [&] { ++changes; });
        service.setWatcherShown(&changes, true);

        ASSERT_TRUE(TestEventLoop::waitUntil([&] { return service.countOfBatteries() == 1; }));
        EXPECT_EQ(service.getCurrentBatteryLevelForBattery(0), 30);
        EXPECT_FALSE(service.isBatteryConnectedToAC(0));
        EXPECT_FALSE(service.isPolling());
        EXPECT_EQ(changes, 1);
        const int samples = counted->refreshes;

        // The charger is plugged in. The signals of a burst usually make one
        // sample; a loaded machine may hand them over further apart than the
        // coalescing wait, but never makes more samples than signals.
        for (double p : {31.0, 32.0, 33.0})
            ASSERT_TRUE(upowerBus.send(charging(p)));
        ASSERT_TRUE(TestEventLoop::waitUntil([&] { return service.getCurrentBatteryLevelForBattery(0) == 33; }));
        EXPECT_TRUE(service.isBatteryConnectedToAC(0));
        EXPECT_EQ(service.timeToBattery(0), 20);
        EXPECT_GE(changes, 2);
        EXPECT_LE(counted->refreshes, samples + 3);
        EXPECT_FALSE(service.isPolling());
        service.setWatcherShown(&changes, false);
    }
    QDBusConnection::disconnectFromBus("battery-client");
    QDBusConnection::disconnectFromBus("battery-upower");
}

} // namespace

#include "test_battery_sampler.moc"
