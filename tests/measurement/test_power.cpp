#include "MeasurementFixtures.h"

#include "measurement/BatteryUsageService.h"
#include "support/EventLoop.h"

#include <gtest/gtest.h>
#include <limits>

TEST(PowerSources, SysfsTrees)
{
    struct Case
    {
        const char *root;
        int count;
        int level, max;
        bool charging, connected;
        int minutes;
    } cases[] = {
        // 38 Wh left at 9.5 W: four hours. The mouse's battery does not count.
        {"laptop-discharging", 1, 76, 100, false, false, 240},
        // No capacity file: 2 of 4 Ah is 50 %; 2 Ah to go at 1 A is two hours.
        {"laptop-charging", 1, 50, 100, true, true, 120},
        // No power_now or current_now: no rate, so no time (not a rate of 1).
        {"battery-no-rate-discharging", 1, 37, 100, false, false, -1},
        {"battery-no-rate-charging", 1, 50, 100, true, true, -1},
        // 1 µW: 18.5 Wh would last two thousand years; no estimate.
        {"battery-tiny-rate", 1, 37, 100, false, false, -1},
    };
    for (const Case &c : cases) {
        BatteryUsageService service(std::make_unique<SysfsPowerSources>(machine(c.root)), 0);
        ASSERT_EQ(service.countOfBatteries(), c.count) << c.root;
        EXPECT_EQ(service.getCurrentBatteryLevelForBattery(0), c.level) << c.root;
        EXPECT_EQ(service.getMaxBatteryLevel(0), c.max) << c.root;
        EXPECT_EQ(service.isBatteryCharging(0), c.charging) << c.root;
        EXPECT_EQ(service.isBatteryConnectedToAC(0), c.connected) << c.root;
        EXPECT_EQ(service.timeToBattery(0), c.minutes) << c.root;
    }
}

TEST(PowerSources, EstimatesOutOfRangeAreNoEstimate)
{
    const std::pair<double, int> cases[] = {
        {240.7, 240}, {0, 0}, {PowerSource::kMaxEstimateMinutes, int(PowerSource::kMaxEstimateMinutes)},
        {PowerSource::kMaxEstimateMinutes + 1, -1}, {1.11e9, -1}, {1e300, -1}, {-5, -1},
        {std::numeric_limits<double>::quiet_NaN(), -1}, {std::numeric_limits<double>::infinity(), -1},
    };
    for (const auto &[minutes, expected] : cases)
        EXPECT_EQ(PowerSource::estimateMinutes(minutes), expected) << minutes;
}

TEST(PowerSources, NoBatteryAndOutOfRangeIndexes)
{
    BatteryUsageService service(std::make_unique<SysfsPowerSources>(machine("vm8")), 0);
    EXPECT_EQ(service.countOfBatteries(), 0);
    EXPECT_EQ(service.getCurrentBatteryLevelForBattery(0), 0);
    EXPECT_EQ(service.timeToBattery(3), 0);
    EXPECT_FALSE(service.isBatteryCharging(-1));
}

namespace {
// Counts refreshes; one battery at 40 %.
class CountingPowerSources : public PowerSourceProvider
{
public:
    void refresh() override
    {
        ++refreshes;
        m_sources.assign(1, PowerSource{});
        m_sources[0].currentCapacity = 40;
        m_sources[0].maxCapacity = 100;
    }
    const std::vector<PowerSource> &sources() const override { return m_sources; }
    int refreshes = 0;

private:
    std::vector<PowerSource> m_sources;
};
} // namespace

TEST(PowerSources, SnapshotIsNotRefreshedByReadsNorByATimerNobodyWatches)
{
    auto provider = std::make_unique<CountingPowerSources>();
    CountingPowerSources *counting = provider.get();
    BatteryUsageService service(std::move(provider), 50);
    EXPECT_EQ(counting->refreshes, 1); // the first snapshot

    // Nobody watches: nothing is refreshed, however long the wait.
    TestEventLoop::waitUntil([] { return false; }, 120);
    EXPECT_EQ(counting->refreshes, 1);

    // Reads use the snapshot.
    EXPECT_EQ(service.getCurrentBatteryLevelForBattery(0), 40);
    EXPECT_EQ(service.countOfBatteries(), 1);
    EXPECT_EQ(counting->refreshes, 1);
}
