#pragma once

#include "measurement/SMC.h"
#include "platform/system/Sensors.h"

#include <QHash>
#include <QList>
#include <QString>
#include <vector>

// Presents hardware-monitoring sensors as SMC keys. The applesmc driver labels
// its temperatures with their SMC keys and numbers its fans (fan1 -> "F0Ac",
// "F0Mn", "F0Mx", "F0Tg"; "FNum" is the fan count). Other chips map their CPU
// temperature to the keys the app asks for through a small table (coretemp
// "Package id 0", k10temp "Tctl"/"Tdie", the x86_pkg_temp thermal zone ... ->
// "TC0P" and "TC0D"). Temperatures are given as "sp78", fan speeds as "flt ".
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

    // The keys a non-Apple chip's temperature stands for (none for most).
    static QList<QByteArray> mappedKeys(const SensorReading &reading);
    // Builds the key table from readings (public for tests).
    static QHash<QByteArray, SMCVal_t> buildKeys(const std::vector<SensorReading> &readings);

private:
    SensorSource &m_source;
    std::vector<SensorReading> m_readings;
    QHash<QByteArray, SMCVal_t> m_keys;
    bool m_open = false;
    qint64 m_snapshotAt = 0;
};
