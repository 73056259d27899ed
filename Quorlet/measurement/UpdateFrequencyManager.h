#pragma once

#include <QString>

// The table of update rates every periodic sampler reads once, when it creates
// its timer. Index: 0 CPU (1 s), 1 temperature (5), 2 memory (1), 3 fans (3),
// 4 processes (4), 5 disks (10), 6 battery (10), 7 player info (2), 8 player
// view (1), 9 player track (3), 10 weather (3600), 11 stocks (120). Index 0 and
// anything above 11 read the CPU row. Each rate can be overridden in the
// standard user defaults under its key ("kCPUUpdateRateKey", ...).
class UpdateFrequencyManager
{
public:
    enum Rate : unsigned {
        CPU = 0,
        Temperature = 1,
        RAM = 2,
        FAN = 3,
        Process = 4,
        HDD = 5,
        Battery = 6,
        PlayerInfo = 7,
        PlayerView = 8,
        PlayerTrack = 9,
        Weather = 10,
        Stock = 11
    };

    UpdateFrequencyManager() = delete;

    static double defaultValueFor(unsigned long index);
    static QString keyForRate(unsigned long index);
    // The stored override when one is stored (whatever its value, even 0),
    // else the default. Use timerIntervalMsecFor() to build a timer from it.
    static double updateRateFor(unsigned long index);
    // Stores seconds under the index's key and posts "k_did_update_rate_t,e"
    // with the index (userInfo "rate") on the default notification centre.
    static void setRate(double seconds, unsigned long index);
    // The weather configuration's refresh seconds: stored for index 10 when 2 or more.
    static void updateWeatherConfig(qint64 weatherUpdateRate);

    // A timer interval in milliseconds for the index. A stored rate that is 0,
    // negative or not finite would make a repeating timer spin, so it is
    // clamped to the index's default (and any rate to at least 100 ms).
    static int timerIntervalMsecFor(unsigned long index);

    static const char *const didUpdateRateNotification; // "k_did_update_rate_t,e"
};
