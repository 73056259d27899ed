#include "MeasurementFixtures.h"

#include "measurement/LinuxSmcBackend.h"
#include "measurement/SMC.h"
#include "support/EventLoop.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>

namespace {
SMCVal_t value(const char *type, std::uint32_t size, std::initializer_list<std::uint8_t> bytes)
{
    SMCVal_t v;
    std::memcpy(v.dataType, type, 4);
    v.dataSize = size;
    int i = 0;
    for (std::uint8_t b : bytes)
        v.bytes[i++] = b;
    return v;
}
} // namespace

TEST(SMCRecord, LayoutMatchesTheController)
{
    EXPECT_EQ(sizeof(SMCKeyData_t), 80u);
    EXPECT_EQ(offsetof(SMCKeyData_t, vers), 4u);
    EXPECT_EQ(offsetof(SMCKeyData_t, pLimitData), 12u);
    EXPECT_EQ(offsetof(SMCKeyData_t, keyInfo), 28u);
    EXPECT_EQ(offsetof(SMCKeyData_t, keyInfo) + offsetof(SMCKeyInfo, dataType), 32u);
    EXPECT_EQ(offsetof(SMCKeyData_t, keyInfo) + offsetof(SMCKeyInfo, dataAttributes), 36u);
    EXPECT_EQ(offsetof(SMCKeyData_t, padding), 38u);
    EXPECT_EQ(offsetof(SMCKeyData_t, result), 40u);
    EXPECT_EQ(offsetof(SMCKeyData_t, status), 41u);
    EXPECT_EQ(offsetof(SMCKeyData_t, data8), 42u);
    EXPECT_EQ(offsetof(SMCKeyData_t, data32), 44u);
    EXPECT_EQ(offsetof(SMCKeyData_t, bytes), 48u);
}

TEST(SMCRecord, KeyPacking)
{
    EXPECT_EQ(smcPackKey("TC0P"), 0x54433050u);
    EXPECT_EQ(smcPackKey("ui8 "), 0x75693820u);
    EXPECT_EQ(smcPackKey("PMU2 TR1l"), smcPackKey("PMU2")); // only four characters go to the controller
    EXPECT_EQ(smcUnpackKey(0x464E756Du), QByteArray("FNum"));
}

TEST(SMCDecoders, FanAndTemperatureValues)
{
    struct Case
    {
        SMCVal_t v;
        float fan;
        int temperature;
    } cases[] = {
        {value("fpe2", 2, {0x1D, 0xC0}), 1904.f, 1904},
        {value("fpe2", 2, {0x1D, 0xC1}), 1904.25f, 1904},
        {value("fpe2", 2, {0x80, 0x00}), 8192.f, 8192}, // unsigned: a high first byte stays positive
        {value("ui16", 2, {0x01, 0x2C}), 300.f, 300},
        {value("ui8 ", 1, {0xC8}), 200.f, 200},
        {value("sp78", 2, {0x2D, 0x80}), -1.f, 45},
        {value("sp78", 2, {0x2D, 0x40}), -1.f, 45},
        {value("sp78", 2, {0xFF, 0x00}), -1.f, -1}, // signed: -1.0 degrees
        {value("sp78", 2, {0xF6, 0x00}), -1.f, -10},
        {value("flt ", 2, {0, 0}), -1.f, -1},        // size does not match the type
        {value("ui16", 0, {}), -1.f, -1},            // nothing read
        {value("fp88", 2, {0x10, 0x00}), -1.f, -1},  // unknown type
        {smcMakeFloat(47.25f), 47.25f, 47},
    };
    for (const Case &c : cases) {
        EXPECT_FLOAT_EQ(smcFanValue(c.v), c.fan) << c.v.dataType;
        EXPECT_EQ(SMCWrapperService::convertToNumber(c.v), c.temperature) << c.v.dataType;
    }
}

TEST(SMCDecoders, EncodedSensorValuesReadBack)
{
    for (double celsius : {45.25, 0.5, -12.75, 99.0})
        EXPECT_EQ(smcTemperatureValue(smcMakeSp78(celsius)), int(celsius));
    EXPECT_EQ(smcTemperatureValue(smcMakeFloat(std::numeric_limits<float>::quiet_NaN())), -1);
}

TEST(LinuxSmcBackend, SensorTreesAsSmcKeys)
{
    struct Case
    {
        const char *root;
        int fans;
        std::vector<std::pair<const char *, int>> temperatures;
        std::vector<std::pair<const char *, float>> fanKeys;
    } cases[] = {
        // applesmc labels its sensors with their keys; fans count from 0.
        {"macbook-applesmc", 2, {{"TC0P", 45}, {"TC0D", 48}, {"TB0T", 31}, {"Th1H", 0}},
         {{"F0Ac", 1998}, {"F0Mn", 1299}, {"F0Mx", 6199}, {"F0Sf", 0}, {"F0Tg", 2000}, {"F1Ac", 2105}}},
        // coretemp's package stands for the processor keys (over the thermal zone),
        // acpitz for the heatsink; only the spinning fan header counts.
        {"pc-coretemp", 1, {{"TC0P", 52}, {"TC0D", 52}, {"TC0H", 27}}, {{"F0Ac", 850}, {"F0Mn", 0}, {"F0Mx", 850}}},
        {"arm-board", 0, {{"TC0P", 61}}, {}},
    };
    for (const Case &c : cases) {
        SysfsSensorSource source(machine(c.root));
        LinuxSmcBackend backend(source);
        EXPECT_EQ(backend.open(), 0) << c.root;
        SMCVal_t v;
        ASSERT_EQ(backend.readKey("FNum", v), 0);
        EXPECT_EQ(v.bytes[0], c.fans) << c.root;
        for (const auto &[key, celsius] : c.temperatures) {
            ASSERT_EQ(backend.readKey(key, v), 0) << c.root << " " << key;
            EXPECT_EQ(smcTemperatureValue(v), celsius) << c.root << " " << key;
        }
        for (const auto &[key, rpm] : c.fanKeys) {
            ASSERT_EQ(backend.readKey(key, v), 0) << c.root << " " << key;
            EXPECT_FLOAT_EQ(smcFanValue(v), rpm) << c.root << " " << key;
        }
        backend.close();
        EXPECT_NE(backend.readKey("TC0P", v), 0); // closed: nothing to read
    }
}

// A desktop board (nct6798) gives no fan<n>_max, and its fans stop and start:
// in the first snapshot fans 1 and 3 spin and header 2 stands; in the second
// fan 1 has stopped and fan 2 spins. Fan 1 stays SMC fan 0 at 0 rpm, fan 3
// stays fan 1, and fan 2 comes last; each gauge runs against the highest
// speed its fan has shown.
TEST(LinuxSmcBackend, DesktopFansKeepTheirNumbersAndAMaximumSeen)
{
    auto readingsOf = [](const char *root) {
        SysfsSensorSource source(machine(root));
        std::vector<SensorReading> readings;
        source.readAll(readings);
        return readings;
    };
    auto rpm = [](const QHash<QByteArray, SMCVal_t> &keys, const char *key) {
        return keys.contains(key) ? smcFanValue(keys.value(key)) : -2.0f;
    };
    LinuxSmcBackend::FanMemory memory;
    std::vector<LinuxSmcBackend::FanId> fans;
    const auto first = LinuxSmcBackend::buildKeys(readingsOf("desktop-fans-1"), &fans, &memory);
    EXPECT_EQ(first.value("FNum").bytes[0], 2);
    EXPECT_EQ(fans, (std::vector<LinuxSmcBackend::FanId>{{"nct6798", 1}, {"nct6798", 3}}));
    EXPECT_FLOAT_EQ(rpm(first, "F0Ac"), 1180);
    EXPECT_FLOAT_EQ(rpm(first, "F0Mx"), 1180);
    EXPECT_FLOAT_EQ(rpm(first, "F0Mn"), 200);
    EXPECT_FLOAT_EQ(rpm(first, "F1Ac"), 760);
    EXPECT_FLOAT_EQ(rpm(first, "F1Mx"), 760);

    const auto second = LinuxSmcBackend::buildKeys(readingsOf("desktop-fans-2"), &fans, &memory);
    EXPECT_EQ(second.value("FNum").bytes[0], 3);
    EXPECT_EQ(fans, (std::vector<LinuxSmcBackend::FanId>{{"nct6798", 1}, {"nct6798", 3}, {"nct6798", 2}}));
    struct Row { const char *key; float rpm; };
    const Row rows[] = {{"F0Ac", 0},   {"F0Mx", 1180}, {"F1Ac", 820}, {"F1Mx", 820},
                        {"F2Ac", 905}, {"F2Mx", 905}};
    for (const Row &row : rows)
        EXPECT_FLOAT_EQ(rpm(second, row.key), row.rpm) << row.key;

    // A chip that gives its maximum keeps it.
    SysfsSensorSource apple(machine("macbook-applesmc"));
    LinuxSmcBackend backend(apple);
    ASSERT_EQ(backend.open(), 0);
    SMCVal_t v;
    ASSERT_EQ(backend.readKey("F0Mx", v), 0);
    EXPECT_FLOAT_EQ(smcFanValue(v), 6199);
}

TEST(LinuxSmcBackend, MachineWithoutSensors)
{
    SysfsSensorSource source(machine("vm8"));
    LinuxSmcBackend backend(source);
    EXPECT_EQ(backend.open(), 1);
    SMCVal_t v;
    EXPECT_NE(backend.readKey("TC0P", v), 0);
    EXPECT_EQ(v.dataSize, 0u);
    EXPECT_EQ(smcTemperatureValue(v), -1);
}

namespace {
// One attribute of a chip in a sysfs tree of the test's own.
void writeAttribute(const QString &root, const QString &chip, const char *file, const QByteArray &value)
{
    const QString dir = root + QStringLiteral("/sys/class/hwmon/") + chip;
    ASSERT_TRUE(QDir().mkpath(dir));
    QFile f(dir + QLatin1Char('/') + QLatin1String(file));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(value + '\n');
}
} // namespace

// Listing the folders again (with thousands of sensors, most of a second) is
// a worker's job: reads go on with the last list meanwhile, one listing runs
// at a time, and the finished one replaces the list whole.
TEST(SysfsSensors, ListingAgainRunsOnAWorkerOneAtATime)
{
    QTemporaryDir root;
    writeAttribute(root.path(), "hwmon0", "name", "coretemp");
    writeAttribute(root.path(), "hwmon0", "temp1_input", "42000");
    std::vector<std::function<void()>> jobs;
    SysfsSensorSource source(root.path(), [&](std::function<void()> job) { jobs.push_back(std::move(job)); });
    std::vector<SensorReading> readings;
    source.readAll(readings); // nothing to read before the first list: made here
    ASSERT_EQ(readings.size(), 1u);
    EXPECT_TRUE(jobs.empty());

    writeAttribute(root.path(), "hwmon1", "name", "nct6798");
    writeAttribute(root.path(), "hwmon1", "fan1_input", "900");
    source.rediscover();
    source.readAll(readings);
    source.readAll(readings);
    EXPECT_EQ(readings.size(), 1u) << "the reader listed the folders itself";
    ASSERT_EQ(jobs.size(), 1u);
    jobs.front()();
    source.readAll(readings);
    ASSERT_EQ(readings.size(), 2u);
    EXPECT_EQ(readings[1].chip, QStringLiteral("nct6798"));

    // A value file that went away asks for a new list the same way.
    ASSERT_TRUE(QFile::remove(root.path() + QStringLiteral("/sys/class/hwmon/hwmon0/temp1_input")));
    source.readAll(readings);
    source.readAll(readings);
    EXPECT_EQ(readings.size(), 1u);
    EXPECT_EQ(jobs.size(), 2u);

    // On the app's own worker threads.
    SysfsSensorSource threaded(root.path());
    threaded.readAll(readings);
    EXPECT_EQ(readings.size(), 1u);
    writeAttribute(root.path(), "hwmon0", "temp1_input", "43000");
    threaded.rediscover();
    EXPECT_TRUE(TestEventLoop::waitUntil([&] {
        threaded.readAll(readings);
        return readings.size() == 2;
    }));
}
