/*
 * Checks CPU load measurement from the bottom up: parsing of captured stat text, the load between
 * two tick samples, the topology read from a machine folder, and the service that joins them. Most
 * service tests inject a file-backed tick source, so successive CPUData() calls consume successive
 * captures and the order of calls decides which samples are compared. The last test uses the
 * default service on the running machine instead.
 */
#include "MeasurementFixtures.h"

#include "measurement/CPUService.h"

#include <gtest/gtest.h>

TEST(ProcStat, ParsesCapturedFilesByCpuNumber)
{
    struct Case
    {
        const char *file;
        std::vector<int> cpus;
    } cases[] = {
        {"vm8/proc/stat", {0, 1, 2, 3, 4, 5, 6, 7}},
        {"laptop-ht/proc/stat", {0, 1, 2, 3, 4, 6, 7}}, // cpu5 is offline and has no line
    };
    for (const Case &c : cases) {
        QByteArray text;
        ASSERT_TRUE(SystemFiles::readInto(machine(c.file), text)) << c.file;
        std::vector<CpuTicks> ticks;
        parseProcStat(text.constData(), text.size(), ticks);
        // Numbers are taken from the entries, not from their positions: on the laptop, index 5
        // holds cpu6.
        std::vector<int> cpus;
        for (const CpuTicks &t : ticks)
            cpus.push_back(t.cpu);
        EXPECT_EQ(cpus, c.cpus) << c.file;
    }
    QByteArray text;
    SystemFiles::readInto(machine("laptop-ht/proc/stat"), text);
    std::vector<CpuTicks> ticks;
    parseProcStat(text.constData(), text.size(), ticks);
    // These five figures all differ, so a parser that mixed up two of the columns would fail here.
    EXPECT_EQ(ticks[0].user, 300u);
    EXPECT_EQ(ticks[0].system, 100u);
    EXPECT_EQ(ticks[0].idle, 2000u);
    EXPECT_EQ(ticks[0].iowait, 10u);
    EXPECT_EQ(ticks[0].softirq, 5u);
}

TEST(ProcStat, LoadBetweenSamples)
{
    auto ticks = [](std::uint64_t user, std::uint64_t system, std::uint64_t nice, std::uint64_t idle) {
        CpuTicks t;
        t.cpu = 0;
        t.user = user;
        t.system = system;
        t.nice = nice;
        t.idle = idle;
        return t;
    };
    struct Case
    {
        CpuTicks before, after;
        // Nice time has to count as busy: the all-busy row gains 50 user, 50 nice and no idle
        // ticks, and only (50 + 50) / 100 gives 1.
        float load;
    } cases[] = {
        {ticks(100, 100, 0, 100), ticks(130, 110, 0, 160), 0.4f}, // 30 user, 10 system, 60 idle
        {ticks(100, 100, 0, 100), ticks(100, 100, 0, 100), 0.f},  // nothing moved: 0, not NaN
        {ticks(100, 100, 5, 100), ticks(150, 100, 55, 100), 1.f}, // all busy
        {ticks(500, 500, 0, 500), ticks(10, 10, 0, 10), 0.f},     // counters restarted
        {CpuTicks{0}, CpuTicks{0}, 0.f},                          // empty samples
    };
    for (const Case &c : cases)
        EXPECT_FLOAT_EQ(cpuLoadBetween(c.before, c.after), c.load);
}

TEST(CpuTopology, OneEntryPerPhysicalCore)
{
    const CpuTopology vm = CpuTopology::read(machine("vm8"));
    EXPECT_EQ(vm.logicalCount, 8);
    EXPECT_EQ(vm.physicalCount, 8);

    // Four cores with two threads each; siblings are n and n+4, cpu5 is offline.
    const CpuTopology ht = CpuTopology::read(machine("laptop-ht"));
    EXPECT_EQ(ht.physicalCount, 4);
    // The lower thread number stands for its core, and core 1 still counts although its sibling
    // cpu5 is offline.
    EXPECT_EQ(ht.primaryThreads, (std::vector<int>{0, 1, 2, 3}));

    const CpuTopology none = CpuTopology::read(machine("no-such-machine"));
    EXPECT_EQ(none.physicalCount, 0);
}

TEST(CPUService, PerCoreLoadFromTickDifferences)
{
    CPUService service(std::make_unique<FileSequenceTickSource>(QStringList{
                           machine("laptop-ht/proc/stat"), machine("laptop-ht/proc/stat.later")}),
                       CpuTopology::read(machine("laptop-ht")));
    EXPECT_TRUE(service.isHyperThreading());

    // First sample: the average since boot, per physical core.
    const auto first = service.CPUData();
    ASSERT_TRUE(first.has_value());
    ASSERT_EQ(first->size(), 4u);
    EXPECT_NEAR((*first)[0], 405.0 / 2415.0, 1e-6); // cpu0: user+system+softirq over all

    // The second capture is compared with the first, no longer with boot. Loads are indexed by
    // core; the primary threads are 0 to 3 here, so the index equals the CPU number.
    const auto second = service.CPUData();
    ASSERT_TRUE(second.has_value());
    ASSERT_EQ(second->size(), 4u);
    EXPECT_FLOAT_EQ((*second)[0], 0.4f); // cpu0, the first thread of core 0
    EXPECT_FLOAT_EQ((*second)[1], 0.f);  // cpu1 idle throughout
    EXPECT_FLOAT_EQ((*second)[2], 1.f);  // cpu2 fully busy
    EXPECT_FLOAT_EQ((*second)[3], 0.f);  // cpu3 came back with restarted counters
}

TEST(CPUService, CapturedMachineGivesBoundedLoads)
{
    CPUService service(std::make_unique<FileSequenceTickSource>(
                           QStringList{machine("vm8/proc/stat"), machine("vm8/proc/stat.later")}),
                       CpuTopology::read(machine("vm8")));
    EXPECT_FALSE(service.isHyperThreading());
    // Uses up the since-boot sample, so that the next call measures the interval between the two
    // captures.
    service.CPUData();
    const auto loads = service.CPUData();
    ASSERT_TRUE(loads.has_value());
    ASSERT_EQ(loads->size(), 8u);
    float busiest = 0;
    for (float load : *loads) {
        EXPECT_GE(load, 0.f);
        EXPECT_LE(load, 1.f);
        busiest = std::max(busiest, load);
    }
    EXPECT_GT(busiest, 0.f); // a busy loop ran between the two captures
}

TEST(CPUService, WithoutTopologyEveryOnlineCpuCounts)
{
    CPUService service(std::make_unique<FileSequenceTickSource>(QStringList{machine("laptop-ht/proc/stat")}),
                       CpuTopology());
    const auto loads = service.CPUData();
    ASSERT_TRUE(loads.has_value());
    // Without a core list no threads are folded together: seven cpu lines give seven loads, where
    // the laptop topology gave four.
    EXPECT_EQ(loads->size(), 7u);
}

TEST(CPUService, UnreadableStatGivesNone)
{
    CPUService service(std::make_unique<FileSequenceTickSource>(QStringList{machine("nothing/proc/stat")}),
                       CpuTopology());
    // A failed read must give no value at all, which callers can tell apart from idle cores.
    EXPECT_FALSE(service.CPUData().has_value());
}

TEST(CPUService, LiveMachine)
{
    CPUService service;
    const auto loads = service.CPUData();
    ASSERT_TRUE(loads.has_value());
    // The loads of a running machine cannot be predicted, so only their number is checked.
    EXPECT_EQ(int(loads->size()), CPUService::numOfCPU());
}
