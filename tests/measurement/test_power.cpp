#include "MeasurementFixtures.h"

#include "measurement/BatteryUsageService.h"

#include <gtest/gtest.h>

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

TEST(PowerSources, NoBatteryAndOutOfRangeIndexes)
{
    BatteryUsageService service(std::make_unique<SysfsPowerSources>(machine("vm8")), 0);
    EXPECT_EQ(service.countOfBatteries(), 0);
    EXPECT_EQ(service.getCurrentBatteryLevelForBattery(0), 0);
    EXPECT_EQ(service.timeToBattery(3), 0);
    EXPECT_FALSE(service.isBatteryCharging(-1));
}
