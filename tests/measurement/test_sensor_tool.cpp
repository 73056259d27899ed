#include "MeasurementFixtures.h"

#include "measurement/SensorToolTemperature.h"
#include "measurement/SiliconeTempService.h"
#include "platform/system/MachineInfo.h"

#include <QMap>
#include <gtest/gtest.h>

using namespace SensorTool;

TEST(SensorTool, PlatformDetection)
{
    struct Case
    {
        const char *brand;
        Platform platform;
    } cases[] = {
        {"Apple M1", Platform::m1},
        {"Apple M2 Max", Platform::m2Max},   // capital letters match as well
        {"apple m3 pro", Platform::m3Pro},
        {"Apple M1 Ultra", Platform::m1Ultra},
        {"Intel(R) Core(TM) i7-4870HQ CPU @ 2.50GHz", Platform::m1}, // none of the families
        {"", Platform::m1},
    };
    for (const Case &c : cases)
        EXPECT_EQ(platformName(detectPlatform(c.brand)), platformName(c.platform)) << c.brand;
    EXPECT_EQ(temperatureKeys(familyOf(Platform::m2Max)).size(), 12);
    EXPECT_EQ(temperatureKeys(Family::M1).size(), 10);
    EXPECT_EQ(temperatureKeys(Family::M3).size(), 16);
}

TEST(SensorTool, SmcKeyRules)
{
    struct Case
    {
        QMap<QString, double> keys;
        float expected;
    } cases[] = {
        {{{"Tp09", 45.0}, {"Tp0T", 46.4}}, 45.7f},               // the family mean
        {{{"TC0D", 120}, {"TC0E", 60}}, 60.f},                   // a fallback of 110 or more is skipped
        {{{"Tp09", 0.0}, {"TC0P", 40}}, 40.f},                   // a mean of exactly 0 falls through
        {{}, -1.f},
    };
    for (const Case &c : cases) {
        const float t = smcTemperature(temperatureKeys(Family::M1), [&](const QString &key) -> std::optional<double> {
            if (!c.keys.contains(key))
                return std::nullopt;
            return c.keys.value(key);
        });
        EXPECT_NEAR(t, c.expected, 1e-4);
    }
}

TEST(SensorTool, ChipSensorPreference)
{
    auto reading = [](const char *chip, const char *label, double value, bool zone = false) {
        SensorReading r;
        r.chip = chip;
        r.label = label;
        r.value = value;
        r.fromThermalZone = zone;
        return r;
    };
    // A package sensor beats a board sensor; a reading below one degree is no reading.
    EXPECT_EQ(sensorTemperature({reading("nvme", "Composite", 38), reading("coretemp", "Package id 0", 0.4),
                                 reading("k10temp", "Tctl", 41.9)}),
              41.f);
    EXPECT_EQ(sensorTemperature({reading("acpitz", "thermal_zone0", 27.8, true)}), 27.f);
    EXPECT_EQ(sensorTemperature({}), -1.f);
}

TEST(SensorTool, WholeProgramOnSensorTrees)
{
    struct Case
    {
        const char *root;
        long expected;
    } cases[] = {
        {"macbook-applesmc", 48}, // Intel brand: M1 keys absent, fallback "TC0D" 48.5
        {"pc-coretemp", 52},      // coretemp package through "TC0D"
        {"arm-board", 61},        // only a thermal zone
        {"vm8", -1},              // the captured machine has no sensors at all
    };
    for (const Case &c : cases) {
        SysfsSensorSource source(machine(c.root));
        EXPECT_EQ(computeTemperature(MachineInfo::cpuBrand(machine(c.root)), source), c.expected) << c.root;
    }
}

TEST(SiliconeTempService, ReadsTheLastLineOnly)
{
    struct Case
    {
        QByteArray output;
        int value;
    } cases[] = {
        {"45\n", 45},   {"-1\n", -1},  {"", -1},       {"45.5\n", -1}, {"+7", 7},
        {"warning: no SMC\n52\n\n", 52}, // diagnostics before the number do not hide it
        {"52\nlater noise\n", -1},       {"99999999999999999999\n", -1}, {"-\n", -1},
    };
    for (const Case &c : cases)
        EXPECT_EQ(SiliconeTempService::parseOutput(c.output), c.value) << c.output.constData();
}

TEST(SiliconeTempService, RunsAProgramWithoutAShell)
{
    // An argument with shell characters reaches the program untouched.
    EXPECT_EQ(SiliconeTempService("/usr/bin/printf", {"noise; rm -rf /\n%s\n", "41"}).getTemp(), 41);
    EXPECT_EQ(SiliconeTempService("/nonexistent/QuorletToolTemp", {}).getTemp(), -1);
    // A tool that hangs is stopped at the time-out.
    EXPECT_EQ(SiliconeTempService("/bin/sleep", {"10"}, 200).getTemp(), -1);
}
