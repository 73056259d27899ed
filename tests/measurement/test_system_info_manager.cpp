/*
 * Drives the SystemInfoManager facade over real service objects, with captured machine trees in
 * place of the running system. makeFacade wires the CPU, memory, volume, battery and process
 * services together, and each test acts through the facade and reads the figures back from it.
 * Counter objects stand in for the subscribers and show how often a fan-out reached them. The CPU
 * side has an order to keep: creation already takes one sample, so a usage figure after the first
 * updateCPUUsageInfo() compares the first two stat files.
 */
#include "MeasurementFixtures.h"

#include "measurement/BatteryUsageService.h"
#include "measurement/CPUService.h"
#include "measurement/HDDService.h"
#include "measurement/ProcessesCPUService.h"
#include "measurement/RAMService.h"
#include "measurement/SystemInfoManager.h"

#include "support/EventLoop.h"
#include <gtest/gtest.h>

namespace {
// Subscriber that only counts its callbacks. It has no unregistering code of its own, so the tests
// that destroy one while it is subscribed rely on the facade and the delegate base class to drop
// it.
struct Counter : SystemInfoManagerDelegate
{
    int cpu = 0;
    int hdd = 0;
    std::function<void()> onCpu;
    void systemInfoManagerDidUpdateCPUInfo() override
    {
        // Counted before the hook runs, so the call is recorded whatever the hook goes on to
        // destroy.
        ++cpu;
        if (onCpu)
            onCpu();
    }
    void systemInfoManagerDidUpdateHDDInfo() override { ++hdd; }
};

// The stat files are handed out in list order, one for each CPU sample, the first at creation.
// They should describe the same machine as topologyRoot, unless a test wants a failed sample.
std::unique_ptr<SystemInfoManager> makeFacade(QStringList statFiles, const QString &topologyRoot = "laptop-ht")
{
    auto cpu = std::make_shared<CPUService>(std::make_unique<FileSequenceTickSource>(std::move(statFiles)),
                                            CpuTopology::read(machine(topologyRoot)));
    auto ram = std::make_shared<RAMService>(std::make_unique<MemInfoReader>(machine("old-kernel")));
    auto hdd = std::make_shared<HDDService>(
        std::make_unique<VolumeLister>(machine("desktop"),
                                       [](const QString &, VolumeLister::Space &s) {
                                           // Every volume reports the same invented size, so the
                                           // figures do not depend on the disks of the machine
                                           // running the tests. 2,000,000,000 bytes must come out
                                           // as 2.0 and 500,000,000 as 0.5, which fixes the unit
                                           // at 10^9 bytes.
                                           s.total = 2'000'000'000;
                                           s.available = 500'000'000;
                                           return true;
                                       }),
        false);
    auto battery =
        std::make_shared<BatteryUsageService>(std::make_unique<SysfsPowerSources>(machine("laptop-discharging")), 0);
    auto processes = std::make_shared<ProcessesCPUService>(machine("procs-first"), false, 0);
    return std::make_unique<SystemInfoManager>(cpu, ram, hdd, battery, processes);
}
} // namespace

TEST(SystemInfoManager, CpuSamplesReachSubscribers)
{
    auto facade = makeFacade({machine("laptop-ht/proc/stat"), machine("laptop-ht/proc/stat.later")});
    // The first sample is taken at creation.
    EXPECT_EQ(facade->cpuCoresCount(), 4u);
    Counter a, b;
    facade->addSystemInfoManagerDelegate(&a);
    facade->addSystemInfoManagerDelegate(&a); // twice: still one call per sample
    facade->addSystemInfoManagerDelegate(&b);
    facade->updateCPUUsageInfo();
    EXPECT_EQ(a.cpu, 1);
    EXPECT_EQ(b.cpu, 1);
    EXPECT_FLOAT_EQ(facade->getCPUUsageForCore(0), 0.4f);
    EXPECT_FLOAT_EQ(facade->getCPUUsageForCore(2), 1.f);
    EXPECT_FLOAT_EQ(facade->totalCPUUsage(), 0.35f);
    EXPECT_FLOAT_EQ(facade->getCPUUsageForCore(4), 0.f); // equal to the count: logged, 0

    facade->removeSystemInfoManagerDelegate(&b);
    Counter stranger;
    facade->removeSystemInfoManagerDelegate(&stranger); // never added: nothing changes
    // This asks for a third reading although two files were listed. Only the number of
    // notifications is checked from here on: a goes to 2, the removed b stays at 1.
    facade->updateCPUUsageInfo();
    EXPECT_EQ(a.cpu, 2);
    EXPECT_EQ(b.cpu, 1);
    EXPECT_EQ(facade->cpuTimerIntervalMsec(), 1000);
}

TEST(SystemInfoManager, DestroyedSubscribersAreNotCalled)
{
    auto facade = makeFacade({machine("laptop-ht/proc/stat")});
    Counter survivor;
    auto doomed = std::make_unique<Counter>();
    auto victim = std::make_unique<Counter>();
    facade->addSystemInfoManagerDelegate(doomed.get());
    facade->addSystemInfoManagerDelegate(victim.get());
    facade->addSystemInfoManagerDelegate(&survivor);
    // Destroyed while still subscribed and before any update, so a kept pointer to it would be
    // followed by the next fan-out.
    doomed.reset();
    // A subscriber whose callback destroys another one during the fan-out.
    survivor.onCpu = [&] { victim.reset(); };
    // The first update destroys victim from inside the callback. The second runs the hook again,
    // where resetting an empty pointer does nothing, and goes through a list that has lost two
    // entries.
    facade->updateCPUUsageInfo();
    facade->updateCPUUsageInfo();
    EXPECT_EQ(survivor.cpu, 2);

    // A subscriber outliving its facade does not touch it on destruction.
    auto late = std::make_unique<Counter>();
    facade->addSystemInfoManagerDelegate(late.get());
    // The facade has to go first here; the other order would only repeat the case above.
    facade.reset();
    late.reset();
}

TEST(SystemInfoManager, FailedSampleStillNotifies)
{
    auto facade = makeFacade({machine("nothing/proc/stat")});
    EXPECT_FALSE(facade->lastCPUUsageInfo().has_value());
    // The topology still describes a four-core machine, so the count of 0 shows that it follows
    // the sample and not the topology.
    EXPECT_EQ(facade->cpuCoresCount(), 0u);
    EXPECT_FLOAT_EQ(facade->totalCPUUsage(), 0.f); // no NaN from an empty sample
    Counter a;
    facade->addSystemInfoManagerDelegate(&a);
    facade->updateCPUUsageInfo();
    // Subscribers are told even when no sample was obtained, so a callback must cope with an empty
    // lastCPUUsageInfo().
    EXPECT_EQ(a.cpu, 1);
    EXPECT_FLOAT_EQ(facade->getCPUUsageForCore(0), 0.f);
}

TEST(SystemInfoManager, MemoryVolumesBatteriesAndProcesses)
{
    auto facade = makeFacade({machine("laptop-ht/proc/stat")});
    const SystemRAMInfo ram = facade->getSystemRAMInfo();
    EXPECT_FLOAT_EQ(ram.totalRAM(), 4.f);
    EXPECT_FLOAT_EQ(ram.freeRAM(), 1.f);

    // The volumes come from the service's worker, never waited for.
    QList<DriveStorageInfo> drives;
    // The first calls may return an empty list. The condition stores the list it tests, so the
    // checks below look at the very answer that ended the wait.
    ASSERT_TRUE(TestEventLoop::waitUntil([&] { return !(drives = facade->getSystemDrivesInfo()).isEmpty(); }));
    // The machine's NFS and sshfs mounts are among them.
    ASSERT_EQ(drives.size(), 6);
    EXPECT_DOUBLE_EQ(drives[0].totalSpace(), 2.0);
    EXPECT_DOUBLE_EQ(drives[0].freeSpace(), 0.5);
    EXPECT_TRUE(drives[4].isRemovableStorage());

    const QList<BatteryInfo> batteries = facade->systemBatteriesInfo();
    ASSERT_EQ(batteries.size(), 1);
    EXPECT_EQ(batteries[0].currentEnergyLevel(), 76);
    EXPECT_EQ(batteries[0].maxEnergyLevel(), 100);
    EXPECT_FALSE(batteries[0].isConnected());
    EXPECT_EQ(batteries[0].estimatedMinutes(), 240);

    EXPECT_FALSE(facade->availableCPUUsageForProcess());
    // Before a sampling run the answer is -1, after the first run it is 0, so callers can tell
    // "not known yet" from "idle".
    EXPECT_FLOAT_EQ(facade->cpuUsageForProcess(123), -1.f);
    facade->processCPUServices()->runSamplingJob();
    EXPECT_TRUE(facade->availableCPUUsageForProcess());
    EXPECT_FLOAT_EQ(facade->cpuUsageForProcess(123), 0.f);
}

TEST(SystemInfoManager, VolumeChangeReachesEverySubscriberOnce)
{
    auto facade = makeFacade({machine("laptop-ht/proc/stat")});
    Counter a, b;
    facade->addSystemInfoManagerDelegate(&a);
    facade->addSystemInfoManagerDelegate(&b);
    // Called on the service itself, to show that the facade passes its notice on to both
    // subscribers and does not mix it with the CPU callback.
    facade->hddService()->notifyDelegateVolumeChanges();
    EXPECT_EQ(a.hdd, 1);
    EXPECT_EQ(b.hdd, 1);
    EXPECT_EQ(a.cpu, 0);
}
