/*
 * Checks how update rates are looked up, overridden and turned into timer intervals. An index
 * selects a defaults key and a fallback in seconds; a value stored under that key replaces the
 * fallback. The tests write either through the manager or straight into the shared defaults store,
 * then read back through the manager, so each one needs the store reset first.
 */
#include "support/TestEnvironment.h"

#include "measurement/UpdateFrequencyManager.h"
#include "platform/NotificationCenter.h"
#include "platform/UserDefaults.h"

#include <QObject>
#include <gtest/gtest.h>

class UpdateRates : public ::testing::Test
{
protected:
    // Stored rates outlive a fixture object, so without this an override from one test would
    // replace the defaults another expects.
    void SetUp() override { TestEnvironment::resetUserDefaults(); }
};

TEST_F(UpdateRates, TableOfKeysAndDefaults)
{
    struct Row
    {
        unsigned long index;
        const char *key;
        double seconds;
    } rows[] = {
        {0, "kCPUUpdateRateKey", 1},           {1, "kTemperatureUpdateRateKey", 5},
        {2, "kRAMInfoUpdateRateKey", 1},       {3, "kFANInfoUpdateRateKey", 3},
        {4, "kProcessInfoUpdateRateKey", 4},   {5, "kHDDsInfoUpdateRateKey", 10},
        {6, "kBatteryInfoUpdateRateKey", 10},  {7, "kPlayerInfoUpdateRateKey", 2},
        {8, "kPlayerViewUpdateRateKey", 1},    {9, "kPlayerTrackUpdateRateKey", 3},
        {10, "kWeatherUpdateRateKey", 3600},   {11, "kStockUpdateRateKey", 120},
        {12, "kCPUUpdateRateKey", 1},          {~0ul, "kCPUUpdateRateKey", 1},
    };
    // The last two rows are past the table's end: 12 and the largest unsigned long both fall back
    // to the CPU key and 1 second.
    for (const Row &r : rows) {
        EXPECT_EQ(UpdateFrequencyManager::keyForRate(r.index), QString::fromLatin1(r.key)) << r.index;
        EXPECT_DOUBLE_EQ(UpdateFrequencyManager::defaultValueFor(r.index), r.seconds) << r.index;
        EXPECT_DOUBLE_EQ(UpdateFrequencyManager::updateRateFor(r.index), r.seconds) << r.index;
    }
}

TEST_F(UpdateRates, OverrideIsStoredAndAnnounced)
{
    QObject context;
    std::vector<QVariant> announced;
    NotificationCenter::defaultCenter().addObserver(
        UpdateFrequencyManager::didUpdateRateNotification, &context,
        [&](const Notification &n) { announced.push_back(n.userInfo.value("rate")); });
    // The value comes first, then the index: 7.5 seconds for row 3. No event loop runs before the
    // checks, so the observer must be called within setRate.
    UpdateFrequencyManager::setRate(7.5, 3);
    EXPECT_DOUBLE_EQ(UpdateFrequencyManager::updateRateFor(3), 7.5);
    EXPECT_EQ(UserDefaults::standard().doubleForKey("kFANInfoUpdateRateKey"), 7.5);
    ASSERT_EQ(announced.size(), 1u);
    // "rate" carries the index that changed, 3, not the new 7.5 seconds.
    EXPECT_EQ(announced[0].toULongLong(), 3u);
    // Index 12 shares the CPU row's key with index 0.
    UpdateFrequencyManager::setRate(2, 12);
    EXPECT_DOUBLE_EQ(UpdateFrequencyManager::updateRateFor(0), 2);
}

TEST_F(UpdateRates, StoredZeroIsReturnedButNeverSpinsATimer)
{
    struct Case
    {
        QVariant stored;
        double rate;
        int timerMsec;
    } cases[] = {
        {0.0, 0, 1000},   // returned as stored; the timer keeps the default second
        {-3.0, -3, 1000},
        {0.01, 0.01, 100}, // floor of a tenth of a second
        {2.5, 2.5, 2500},
    };
    for (const Case &c : cases) {
        UserDefaults::standard().setObject("kRAMInfoUpdateRateKey", c.stored);
        EXPECT_DOUBLE_EQ(UpdateFrequencyManager::updateRateFor(2), c.rate);
        // Row 2 defaults to 1 second, hence 1000 for zero and negative values; 0.01 s would be 10
        // ms and is raised to 100.
        EXPECT_EQ(UpdateFrequencyManager::timerIntervalMsecFor(2), c.timerMsec);
    }
}

TEST_F(UpdateRates, WeatherConfiguration)
{
    UpdateFrequencyManager::updateWeatherConfig(1);
    // An argument of 1 stores nothing. This must be checked before the next call, which creates
    // the key.
    EXPECT_FALSE(UserDefaults::standard().contains("kWeatherUpdateRateKey"));
    UpdateFrequencyManager::updateWeatherConfig(900);
    EXPECT_DOUBLE_EQ(UserDefaults::standard().doubleForKey("kWeatherUpdateRateKey"), 900.0);
    EXPECT_DOUBLE_EQ(UpdateFrequencyManager::updateRateFor(UpdateFrequencyManager::Weather), 900.0);
}
