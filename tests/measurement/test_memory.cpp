/*
 * Checks the memory figures by pointing MemInfoReader at captured machine folders and handing it
 * to RAMService, which takes ownership. One test goes past the service to the raw byte counts, and
 * the last reads the running system.
 */
#include "MeasurementFixtures.h"

#include "measurement/RAMService.h"

#include <gtest/gtest.h>

TEST(MemInfo, CapturedFiles)
{
    struct Case
    {
        const char *root;
        float total;
        double freeGiB;
    } cases[] = {
        // MemTotal 24682084 kB is 23.5 GiB, shown as 24; free is MemAvailable, 20061816 kB.
        {"vm8", 24.f, 20061816.0 / (1024 * 1024)},
        // Without MemAvailable: free + buffers + cached + reclaimable slab = 1048576 kB.
        {"old-kernel", 4.f, 1.0},
    };
    for (const Case &c : cases) {
        RAMService service(std::make_unique<MemInfoReader>(machine(c.root)));
        const QVariantMap data = service.ramData();
        EXPECT_FLOAT_EQ(data.value("totalRAM").toFloat(), c.total) << c.root;
        EXPECT_FLOAT_EQ(data.value("freeRAM").toFloat(), float(c.freeGiB)) << c.root;
    }
    // The raw figures are in bytes: 24682084 kB times 1024 is 25274454016, more than 32 bits hold,
    // hence the ull.
    MemInfo info;
    MemInfoReader reader(machine("vm8"));
    ASSERT_TRUE(reader.read(info));
    EXPECT_TRUE(info.hasAvailable);
    EXPECT_EQ(info.total, 24682084ull * 1024);
    EXPECT_LE(info.reclaimable(), info.total);
}

TEST(MemInfo, MissingFileGivesZeros)
{
    RAMService service(std::make_unique<MemInfoReader>(machine("nothing")));
    const QVariantMap data = service.ramData();
    EXPECT_EQ(data.value("totalRAM").toFloat(), 0.f);
    EXPECT_EQ(data.value("freeRAM").toFloat(), 0.f);
}

TEST(MemInfo, LiveMachine)
{
    // Without a reader argument the service measures the real machine, so only relations between
    // the amounts can be checked.
    RAMService service;
    float freeGiB = 0, totalGiB = 0;
    service.sample(freeGiB, totalGiB);
    EXPECT_GT(totalGiB, 0.f);
    EXPECT_GT(freeGiB, 0.f);
    EXPECT_LE(freeGiB, totalGiB);
}
