#pragma once

#include "platform/system/PowerSources.h"

#include <QElapsedTimer>
#include <QObject>
#include <memory>

// The machine's batteries. Reads are look-ups in a snapshot that is refreshed
// when a read finds it older than refreshMsec (0.25 s; with UPower the refresh
// only copies what its change signals delivered). Nothing polls: a desktop
// without a battery widget reads no power-supply files at all.
// Per-source reads take an index below countOfBatteries().
class BatteryUsageService : public QObject
{
    Q_OBJECT
public:
    BatteryUsageService();
    // refreshMsec <= 0: the snapshot changes only through updateSources().
    explicit BatteryUsageService(std::unique_ptr<PowerSourceProvider> provider, int refreshMsec = 250);

    void updateSources();
    int countOfBatteries() const;
    int getCurrentBatteryLevelForBattery(int index) const;
    int getMaxBatteryLevel(int index) const;
    bool isBatteryCharging(int index) const;
    bool isBatteryConnectedToAC(int index) const;
    // Minutes to full while charging, else to empty; -1 while unknown.
    int timeToBattery(int index) const;

private:
    const std::vector<PowerSource> &sources() const;
    const PowerSource *source(int index) const;
    std::unique_ptr<PowerSourceProvider> m_provider;
    int m_refreshMsec;
    mutable QElapsedTimer m_age;
};
