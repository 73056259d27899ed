/*
 * Checks fan and temperature readings through the manager and its two services, against a fake key
 * store installed as the shared SMC backend. The fixture installs the fake before it builds the
 * manager and removes it after the manager is gone; tests then set the keys they need before
 * querying. One test swaps in a captured sensor tree, and the last needs no backend because it
 * only converts fan records.
 */
#include "MeasurementFixtures.h"

#include "measurement/FANService.h"
#include "measurement/FAN_Manager.h"
#include "measurement/LinuxSmcBackend.h"
#include "measurement/SMC.h"
#include "measurement/TemperatureService.h"

#include <QHash>
#include <gtest/gtest.h>

namespace {
// An SMC whose keys the test sets; counts how often it is opened.
class FakeSmc : public SMCBackend
{
public:
    QHash<QByteArray, SMCVal_t> keys;
    int opens = 0;
    bool open_ = false;
    int open() override
    {
        ++opens;
        open_ = true;
        // An empty key table makes opening fail, so a test that sets no keys runs as if there were
        // no usable SMC.
        return keys.isEmpty() ? 1 : 0;
    }
    void close() override { open_ = false; }
    int readKey(const char *key, SMCVal_t &value) override
    {
        // Names are cut to four characters, so "PMU2 TR1l" finds the entry "PMU2"; strnlen also
        // copes with shorter names.
        const auto it = keys.constFind(QByteArray(key, int(strnlen(key, 4))));
        if (!open_ || it == keys.constEnd())
            return 1;
        value = *it;
        return 0;
    }
    void setTemperature(const char *key, float celsius) { keys.insert(key, smcMakeFloat(celsius)); }
};

class Fans : public ::testing::Test
{
protected:
    void SetUp() override
    {
        smc = std::make_shared<FakeSmc>();
        setSmcBackend(smc);
        manager = std::make_unique<FAN_Manager>(std::make_shared<FANService>(),
                                                std::make_shared<TemperatureService>());
    }
    void TearDown() override
    {
        // The manager goes first, while its backend is still installed; clearing the backend then
        // keeps this fake out of later tests.
        manager.reset();
        setSmcBackend(nullptr);
    }
    std::shared_ptr<FakeSmc> smc;
    std::unique_ptr<FAN_Manager> manager;
};
} // namespace

TEST_F(Fans, OneRecordPerCountedFan)
{
    smc->keys.insert("FNum", smcMakeUi8(2));
    smc->keys.insert("F0Ac", smcMakeFloat(1200));
    smc->keys.insert("F0Mx", smcMakeFloat(6000));
    // The number of records comes from FNum, so fan 1 is listed although only its speed can be
    // read.
    smc->keys.insert("F1Ac", smcMakeFloat(1300));
    const QList<FANInfo> fans = manager->allFans();
    ASSERT_EQ(fans.size(), 2);
    EXPECT_EQ(fans[0], FANInfo(1200, -1, 6000, -1, -1)); // unreadable figures are -1
    EXPECT_FLOAT_EQ(fans[1].actualSpeed(), 1300);
}

TEST_F(Fans, NoFanGivesThePlaceholder)
{
    const QList<FANInfo> fans = manager->allFans();
    ASSERT_EQ(fans.size(), 1);
    EXPECT_EQ(fans[0], FANInfo(0, 0, 1, 0, 1));
}

TEST_F(Fans, MainTemperatureKeyIsSticky)
{
    smc->setTemperature("TC0P", 45);
    EXPECT_EQ(manager->mainTemperatureSensorKey(), "TC0P");

    // The proximity key reads the 129 that marks a broken sensor: another key takes over...
    smc->setTemperature("TC0P", 129);
    smc->setTemperature("TC0D", 50);
    EXPECT_EQ(manager->mainTemperatureSensorKey(), "TC0D");
    // ...and keeps the place while it qualifies, even after the first recovers.
    smc->setTemperature("TC0P", 44);
    EXPECT_EQ(manager->mainTemperatureSensorKey(), "TC0D");
    EXPECT_EQ(manager->getTemperatureToSensor("TC0D"), 50);
    EXPECT_EQ(manager->mainTemperature(), 50);
}

TEST_F(Fans, NothingReadable)
{
    // With nothing readable the key falls back to TC0P and its value is -1, while 0 is the answer
    // for names outside the table.
    EXPECT_EQ(manager->mainTemperatureSensorKey(), "TC0P");
    EXPECT_EQ(manager->getTemperatureToSensor("TC0P"), -1);
    EXPECT_EQ(manager->getTemperatureToSensor("XXXX"), 0); // not a key of the table
    EXPECT_EQ(manager->mainTemperature(), -1);
    EXPECT_TRUE(manager->allActiveSensorsKeys().isEmpty());
}

TEST_F(Fans, LongKeyIsReadByItsFirstFourCharacters)
{
    smc->setTemperature("PMU2", 38);
    EXPECT_EQ(manager->getTemperatureToSensor("PMU2 TR1l"), 38);
    EXPECT_EQ(manager->getHumanReadableNameToSensorWithKey("PMU2 TR1l"), "m1");
    EXPECT_EQ(manager->allActiveSensorsKeys(), QStringList{"PMU2 TR1l"});
}

TEST_F(Fans, RealSensorTreeThroughTheDefaultPath)
{
    SysfsSensorSource source(machine("macbook-applesmc"));
    // SetUp has already built the manager, so these results require the backend to be looked up
    // when reading, not when the manager is constructed.
    setSmcBackend(std::make_shared<LinuxSmcBackend>(source));
    EXPECT_EQ(manager->mainTemperature(), 45);
    const QList<FANInfo> fans = manager->allFans();
    ASSERT_EQ(fans.size(), 2);
    EXPECT_EQ(fans[1], FANInfo(2105, 1200, 5999, -1, 2100));
}

TEST(FANInfo, DictionaryAndArchive)
{
    // Fields missing from a dictionary become 0, unlike the -1 of a fan figure that could not be
    // read.
    const FANInfo partial = FANInfo::fromDictionary({{"f1", 1200}, {"f3", 6000}});
    EXPECT_EQ(partial, FANInfo(1200, 0, 6000, 0, 0));
    const FANInfo full(1500.5f, 1000, 6500, 3000, 1600);
    EXPECT_EQ(FANInfo::fromDictionary(full.dicionary()), full);
    EXPECT_EQ(FANInfo::fromArchive(full.archived()), full);
    EXPECT_EQ(FANInfo::fromArchive("not an archive"), FANInfo());
    EXPECT_EQ(FANInfo::fromDictionary({{"f1", "fast"}}), FANInfo()); // not a number: 0
}
