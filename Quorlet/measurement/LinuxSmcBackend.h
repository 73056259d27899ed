#pragma once

#include "measurement/SMC.h"
#include "platform/system/Sensors.h"

#include <QHash>
#include <QList>
#include <QString>
#include <map>
#include <vector>

// Presents hardware-monitoring sensors as SMC keys. The applesmc driver labels
// its temperatures with their SMC keys and numbers its fans (fan1 -> "F0Ac",
// "F0Mn", "F0Mx", "F0Tg"; "FNum" is the fan count). Other chips map their CPU
// temperature to the keys the app asks for through a small table (coretemp
// "Package id 0", k10temp "Tctl"/"Tdie", the x86_pkg_temp thermal zone ... ->
// "TC0P" and "TC0D"). Temperatures are given as "sp78", fan speeds as "flt ",
// a fan's manual mode as "F<n>Md" ("ui8 "), the forced fans 0 and 1 as the
// mask in byte 1 of "FS! ", and the key count as "#KEY" ("ui32"). Writes to
// the mode, target and mask keys go to the driver's fan files (fan<n>_manual,
// fan<n>_output) when the user may write them.
// Opening takes a snapshot of the sensors; opens within a quarter second of the
// last snapshot reuse it, so that one widget update (fan count, then each fan,
// or the main key and then its value) reads the hardware once.
class LinuxSmcBackend : public SMCBackend
{
public:
    explicit LinuxSmcBackend(SensorSource &source);
    int open() override;
    void close() override;
    int readKey(const char *key, SMCVal_t &value) override;
    int keyAtIndex(std::uint32_t index, char key[5]) override;
    int writeKey(const SMCVal_t &value) override;

    // The keys a non-Apple chip's temperature stands for (none for most).
    static QList<QByteArray> mappedKeys(const SensorReading &reading);
    // Builds the key table from readings (public for tests); fans receives the
    // chip and driver number of SMC fan 0, 1, ...
    using FanId = std::pair<QString, int>;
    // What one backend remembers of its fans between snapshots. A fan keeps
    // the number it got when first seen spinning, also while it stands (0
    // rpm), so "the first fan" stays the same fan; a chip that gives no
    // fan<n>_max (most desktop boards) has the highest speed seen so far as
    // the fan's maximum.
    struct FanMemory
    {
        std::map<FanId, int> numbers;
        std::map<FanId, double> highest;
    };
    static QHash<QByteArray, SMCVal_t> buildKeys(const std::vector<SensorReading> &readings,
                                                 std::vector<FanId> *fans = nullptr, FanMemory *memory = nullptr);

private:
    SensorSource &m_source;
    std::vector<SensorReading> m_readings;
    QHash<QByteArray, SMCVal_t> m_keys;
    QList<QByteArray> m_keyList; // sorted, for listing by index
    std::vector<FanId> m_fans;
    FanMemory m_fanMemory;
    bool m_open = false;
    qint64 m_snapshotAt = 0;
};
