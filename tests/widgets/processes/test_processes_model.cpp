// Rows of the processes widget: order, shares, totals and the sort preference.
#include "measurement/ExtensionDataProvider.h"
#include "measurement/UpdateFrequencyManager.h"
#include "platform/DistributedNotificationCenter.h"
#include "platform/NotificationCenter.h"
#include "platform/UserDefaults.h"
#include "support/EventLoop.h"
#include "support/PrivateBus.h"
#include "support/TestEnvironment.h"
#include "uikit/ViewModelDelegates.h"
#include "widgets/processes/ProcessesViewModel.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QHash>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

// Compares false with every number and with itself, so a plain comparison can't give it a place in
// the order.
const float kNaN = std::numeric_limits<float>::quiet_NaN();

RunningApplication app(int pid, const QString &name, qint64 bytes)
{
    RunningApplication a;
    a.pid = pid;
    a.localizedName = name;
    a.command = name.toLower();
    a.residentBytes = bytes;
    return a;
}

// 4 GiB of memory; CPU percents by pid (absent: 0, as outside the sampler's table).
ProcessFigures figures(QHash<int, float> cpu, bool available = true, float totalGiB = 4)
{
    ProcessFigures f;
    f.cpuAvailable = [available] { return available; };
    // Captures the table by value, so it outlives the argument. With {1: 30}, pid 1 reads 30 and
    // pid 2 reads 0; -1 is kept for a sampler without data.
    f.cpuFor = [cpu, available](unsigned long pid) { return available ? cpu.value(int(pid), 0.0f) : -1.0f; };
    f.totalRAMGiB = [totalGiB] { return totalGiB; };
    return f;
}

// Reads the rows back through the helper's own index, so the list shows the order the helper
// settled on.
QStringList titles(const ProcesViewModelHelper &h)
{
    QStringList out;
    for (qint64 i = 0; i < h.countOfApps(); ++i)
        out << h.titleForAppAt(i);
    return out;
}

// 64 bits wide on purpose: 2 * GiB is 2147483648, one more than a 32-bit int can hold.
const qint64 GiB = 1073741824;

// One input of the order test: the sort asked for, CPU by pid, the applications as listed and the
// titles expected from top to bottom.
struct OrderCase
{
    const char *what;
    bool byCPU;
    QHash<int, float> cpu;
    std::vector<RunningApplication> apps;
    QStringList expected;
};

} // namespace

TEST(ProcessesRows, OrderIsDescendingStableAndTotal)
{
    // Of 4 GiB these are shares of 1/16, 1/4, 1/16 and 1/8. A and C tie, so a sort that isn't
    // stable could swap them.
    const std::vector<RunningApplication> four{app(10, "A", GiB / 4), app(11, "B", GiB), app(12, "C", GiB / 4),
                                               app(13, "D", GiB / 2)};
    const OrderCase cases[] = {
        {"memory, ties keep the list's order", false, {}, four, {"B", "D", "A", "C"}},
        {"CPU, ties keep the list's order", true, {{10, 5}, {11, 5}, {12, 20}, {13, 5}}, four, {"C", "A", "B", "D"}},
        {"outside the sampler's table reads 0 and goes below", true, {{11, 0.5f}}, four, {"B", "A", "C", "D"}},
        {"a CPU value that is not a number goes last", true, {{10, kNaN}, {11, 3}, {12, kNaN}, {13, 1}}, four,
         {"B", "D", "A", "C"}},
        {"a pid of 0 or below is no row", false, {}, {app(0, "zero", GiB), app(-4, "neg", GiB), app(5, "E", 1)}, {"E"}},
    };
    for (const OrderCase &c : cases) {
        SCOPED_TRACE(c.what);
        // A new helper for each case, so no order is left over from the last one.
        ProcesViewModelHelper h(figures(c.cpu));
        h.updateLastApps(c.byCPU, c.apps);
        EXPECT_EQ(titles(h), c.expected);
    }
}

TEST(ProcessesRows, WithoutAMemoryTotalSharesAreZeroAndTheOrderHolds)
{
    // Dividing by such a total would give infinity or NaN. With every share 0 instead, B doesn't
    // pass A although it holds twice the memory.
    for (float total : {0.0f, kNaN}) {
        ProcesViewModelHelper h(figures({{1, 7}, {2, 9}}, true, total));
        h.updateLastApps(false, {app(1, "A", GiB), app(2, "B", 2 * GiB)});
        EXPECT_EQ(titles(h), (QStringList{"A", "B"})); // equal shares: the list's order
        EXPECT_EQ(h.ramForAppAt(0), 0.0f);
        EXPECT_EQ(h.ramForAppAt(1), 0.0f);
        EXPECT_EQ(h.totalRamUsage(), 0.0f);
        // The CPU order doesn't depend on the memory total: 9 goes before 7.
        h.updateLastApps(true, {app(1, "A", GiB), app(2, "B", 2 * GiB)});
        EXPECT_EQ(titles(h), (QStringList{"B", "A"}));
    }
}

TEST(ProcessesRows, AnswersPerRowAndTotals)
{
    // Pids 3 and 4 have no entry and count as 0, so the CPU total is 30 + 150 = 180. It isn't
    // capped at 100.
    ProcesViewModelHelper h(figures({{1, 30}, {2, 150}}));
    RunningApplication unnamed = app(3, QString(), -1);
    unnamed.command.clear();
    RunningApplication byId = app(4, QString(), 0);
    byId.bundleIdentifier = QStringLiteral("org.example.Tool");
    h.updateLastApps(false, {app(1, "Quarter", GiB), app(2, "Half", 2 * GiB), unnamed, byId});
    // A row's share is a fraction, 2 GiB / 4 GiB = 0.5, while totalRamUsage below is in percent.
    EXPECT_FLOAT_EQ(h.ramForAppAt(0), 0.5f);
    EXPECT_FLOAT_EQ(h.totalCPULoad(), 180.0f);
    // An unreadable size is a tiny negative share: last, shown as 0, and in
    // the total as it is.
    const qint64 unreadable = 3;
    EXPECT_EQ(h.titleForAppAt(unreadable), QString());
    EXPECT_EQ(h.ramForAppAt(unreadable), 0.0f);
    // 25 + 50, less 100 / 2^32 for the size of -1 byte, about 0.00000002 and far inside the
    // tolerance.
    EXPECT_NEAR(h.totalRamUsage(), 75.0f, 1e-4);
    // With no name and no command, the title falls back to the bundle identifier. Its 0 bytes sort
    // above the -1 of the unreadable row, hence index 2.
    EXPECT_EQ(h.titleForAppAt(2), QStringLiteral("org.example.Tool"));
    // One below the first row, one past the last, and the largest qint64.
    for (qint64 outside : {qint64(-1), h.countOfApps(), qint64(std::numeric_limits<quint64>::max() >> 1)}) {
        EXPECT_EQ(h.titleForAppAt(outside), QString());
        EXPECT_EQ(h.ramForAppAt(outside), 0.0f);
        EXPECT_EQ(h.cpuForAppAt(outside), -1.0f);
    }
    // An empty list replaces the old rows: the totals return to 0 and index 0 is now outside.
    h.updateLastApps(false, {});
    EXPECT_EQ(h.totalRamUsage(), 0.0f);
    EXPECT_EQ(h.totalCPULoad(), 0.0f);
    EXPECT_EQ(h.cpuForAppAt(0), -1.0f);
}

namespace {
// Counts the refreshes that the model reports.
struct Listener : ProcessViewModelDelegate
{
    int updates = 0;
    void processViewewModelDidUpdateData() override { ++updates; }
};
} // namespace

TEST(ProcessesViewModel, SortPreferenceFollowsTheSamplerAndIsStored)
{
    // The sort choice is kept in the user defaults, so one left by another test would spoil the
    // check of a new installation.
    TestEnvironment::resetUserDefaults();
    // Captured by reference below, so the test can switch the sampler on later. It stands before
    // the model and so outlives it.
    bool available = false;
    QHash<int, float> cpu{{1, 1}, {2, 50}};
    ProcessFigures f;
    f.cpuAvailable = [&available] { return available; };
    f.cpuFor = [&](unsigned long pid) { return available ? cpu.value(int(pid)) : -1.0f; };
    f.totalRAMGiB = [] { return 4.0f; };
    // Big leads in memory and Busy, with 1 byte, in CPU, so the first row alone tells which order
    // is in force.
    ProcessesViewModel model(f, [] { return std::vector<RunningApplication>{app(1, "Big", GiB), app(2, "Busy", 1)}; });
    Listener listener;
    model.setDelegate(&listener);
    EXPECT_EQ(listener.updates, 1); // at once
    // A new installation sorts by memory.
    EXPECT_FALSE(model.preferedCPUSort());
    EXPECT_EQ(model.nameToProcessAtIndex(0), QStringLiteral("Big"));

    // CPU preferred while the sampler has nothing: memory order, CPU -1.
    model.changeSort(true);
    EXPECT_TRUE(UserDefaults::standard().boolForKey(QStringLiteral("is_processes_prefered_cpu")));
    // The stored preference and the order in use are separate: the wish for CPU is kept, but takes
    // effect only once there are figures.
    EXPECT_FALSE(model.isSortedByCPU());
    EXPECT_EQ(model.nameToProcessAtIndex(0), QStringLiteral("Big"));
    EXPECT_EQ(model.cpuLoadToProcessAtIndex(0), -1.0f);
    // The -1 of each of the two rows is summed as it is.
    EXPECT_FLOAT_EQ(model.totalCPULoad(), -2.0f);

    // Data arrives: the next refresh is in CPU order without any action.
    available = true;
    model.updateAppsInfo();
    EXPECT_TRUE(model.isSortedByCPU());
    EXPECT_EQ(model.nameToProcessAtIndex(0), QStringLiteral("Busy"));
    // In percent: 1 GiB of 4 is 25, and the single byte of Busy adds 100 / 2^32.
    EXPECT_FLOAT_EQ(model.totalRAMLoad(), 25.0f + 100.0f / float(GiB * 4));

    // The plugin's state notification refreshes at once.
    const int before = listener.updates;
    NotificationCenter::defaultCenter().post(QStringLiteral("k_qrl_did_change_state"));
    // Checked without running the event loop, so the refresh must happen inside post, and exactly
    // once.
    EXPECT_EQ(listener.updates, before + 1);
}

// Over the bus only the plugin's state signal refreshes the list: a
// stranger's, however many, is refused.
TEST(ProcessesViewModel, OnlyThePluginsStateSignalRefreshes)
{
    if (!PrivateBus::isAvailable())
        GTEST_SKIP() << "dbus-daemon is not installed";
    TestEnvironment::resetUserDefaults();
    PrivateBus bus;
    ASSERT_TRUE(bus.start());
    DistributedNotificationCenter::useBusAddressForTesting(bus.address());
    // The centre listens from a thread of its own, connected after it is made.
    ASSERT_TRUE(DistributedNotificationCenter::defaultCenter().waitUntilListening(10000));
    // The list also refreshes on whole multiples of its period (4 s by
    // default), which the bus round trips below could straddle: with a day's
    // period every refresh counted here comes from a signal.
    UpdateFrequencyManager::setRate(86400, UpdateFrequencyManager::Process);
    {
        // The inner block ends the model before the connections are closed and the bus address is
        // reset.
        ProcessesViewModel model(figures({}), [] { return std::vector<RunningApplication>{app(1, "One", 1)}; });
        Listener listener;
        model.setDelegate(&listener);
        // Read after setDelegate, which itself reports an update.
        const int before = listener.updates;
        QDBusConnection plugin = QDBusConnection::connectToBus(bus.address(), "processes-plugin-peer");
        QDBusConnection stranger = QDBusConnection::connectToBus(bus.address(), "processes-stranger-peer");
        // Both peers send the same message; owning this bus name is all that sets the plugin
        // apart.
        ASSERT_TRUE(plugin.registerService(ExtensionDataProvider::pluginBusName()));
        QDBusMessage signal = QDBusMessage::createSignal("/org/quorlet/Notifications", "org.quorlet.Notifications",
                                                         "notification");
        signal << QStringLiteral("k_qrl_did_change_state") << QVariantMap();
        // The stranger goes first, so a signal wrongly accepted would push the count past before +
        // 1.
        for (int i = 0; i < 50; ++i)
            ASSERT_TRUE(stranger.send(signal));
        ASSERT_TRUE(plugin.send(signal));
        EXPECT_TRUE(TestEventLoop::waitUntil([&] { return listener.updates == before + 1; }));
        // The wait ends as soon as the count fits. Running the loop a little longer lets a late
        // extra refresh show itself.
        TestEventLoop::spin(100);
        EXPECT_EQ(listener.updates, before + 1);
        // The listener is declared after the model and destroyed before it, so it is detached
        // first.
        model.setDelegate(nullptr);
    }
    // Qt keeps a named connection open after the QDBusConnection objects are gone, until it is
    // disconnected by name.
    QDBusConnection::disconnectFromBus("processes-plugin-peer");
    QDBusConnection::disconnectFromBus("processes-stranger-peer");
    DistributedNotificationCenter::useBusAddressForTesting(QString());
}

TEST(ProcessesViewModel, TicksOnlyWhileShown)
{
    TestEnvironment::resetUserDefaults();
    ProcessesViewModel model(figures({}), [] { return std::vector<RunningApplication>{}; });
    // Making the model doesn't start the ticker; setShown alone switches it on and off here.
    EXPECT_FALSE(model.ticker()->isRunning());
    Listener listener;
    model.setDelegate(&listener);
    model.setShown(true);
    EXPECT_TRUE(model.ticker()->isRunning());
    model.setShown(false);
    EXPECT_FALSE(model.ticker()->isRunning());
    model.setDelegate(nullptr);
}
