/*
 * Maps a rate index to a settings key and a default in seconds, and every other function works
 * through that mapping. Reading prefers the stored value over the default, and
 * timerIntervalMsecFor() turns the outcome into a usable timer interval. Writing stores the value
 * first and then posts a notification that carries the index, not the rate, so a listener has to
 * read the rate back.
 */
#include "measurement/UpdateFrequencyManager.h"

#include "platform/NotificationCenter.h"
#include "platform/UserDefaults.h"

#include <algorithm>
#include <cmath>

namespace {

struct RateRow
{
    const char *key;
    double seconds;
};

constexpr RateRow cpuRow{"kCPUUpdateRateKey", 1.0};
// Rows for indexes 1 to 11.
constexpr RateRow rows[11] = {
    {"kTemperatureUpdateRateKey", 5.0}, {"kRAMInfoUpdateRateKey", 1.0},     {"kFANInfoUpdateRateKey", 3.0},
    {"kProcessInfoUpdateRateKey", 4.0}, {"kHDDsInfoUpdateRateKey", 10.0},   {"kBatteryInfoUpdateRateKey", 10.0},
    {"kPlayerInfoUpdateRateKey", 2.0},  {"kPlayerViewUpdateRateKey", 1.0},  {"kPlayerTrackUpdateRateKey", 3.0},
    {"kWeatherUpdateRateKey", 3600.0},  {"kStockUpdateRateKey", 120.0},
};

const RateRow &rowFor(unsigned long index)
{
    // index 0 wraps to the largest value, so it reads the CPU row with 12 and up.
    const unsigned long slot = index - 1;
    // Index 1 gives slot 0 and index 11 gives slot 10, the last row; this test also keeps the
    // array access in range.
    return slot > 10 ? cpuRow : rows[slot];
}

} // namespace

const char *const UpdateFrequencyManager::didUpdateRateNotification = "k_did_update_rate_t,e";

double UpdateFrequencyManager::defaultValueFor(unsigned long index)
{
    return rowFor(index).seconds;
}

QString UpdateFrequencyManager::keyForRate(unsigned long index)
{
    return QString::fromLatin1(rowFor(index).key);
}

double UpdateFrequencyManager::updateRateFor(unsigned long index)
{
    const QString key = keyForRate(index);
    UserDefaults &defaults = UserDefaults::standard();
    // A stored value is returned as it is, even zero or negative; only timerIntervalMsecFor()
    // guards against those.
    if (defaults.contains(key))
        return defaults.doubleForKey(key);
    return defaultValueFor(index);
}

void UpdateFrequencyManager::setRate(double seconds, unsigned long index)
{
    UserDefaults::standard().setDouble(keyForRate(index), seconds);
    NotificationCenter::defaultCenter().post(QString::fromLatin1(didUpdateRateNotification), nullptr,
                                             {{QStringLiteral("rate"), QVariant::fromValue(qulonglong(index))}});
}

void UpdateFrequencyManager::updateWeatherConfig(qint64 weatherUpdateRate)
{
    // Smaller values are dropped without storing or notifying.
    if (weatherUpdateRate >= 2)
        setRate(double(weatherUpdateRate), Weather);
}

int UpdateFrequencyManager::timerIntervalMsecFor(unsigned long index)
{
    double seconds = updateRateFor(index);
    // This must come before the clamp, which would let a NaN through and turn 0 into 100 ms. A
    // stored 0 for the CPU gives its default, 1000 ms, while a stored 0.05 is raised to 100 ms.
    if (!std::isfinite(seconds) || seconds <= 0)
        seconds = defaultValueFor(index);
    // A day is the longest interval any consumer wants; beyond it the int overflows.
    const double msec = std::clamp(seconds * 1000.0, 100.0, 86400.0 * 1000.0);
    return int(std::lround(msec));
}
