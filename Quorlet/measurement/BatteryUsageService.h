#pragma once

#include "platform/system/PowerSources.h"

#include <QObject>
#include <QTimer>
#include <memory>

// The machine's batteries. A snapshot is refreshed every 0.25 s (with UPower the
// refresh only copies what its change signals delivered) so that reads are
// look-ups. Per-source reads take an index below countOfBatteries().
class BatteryUsageService : public QObject
{
    Q_OBJECT
public:
    BatteryUsageService();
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
    const PowerSource *source(int index) const;
    std::unique_ptr<PowerSourceProvider> m_provider;
    QTimer m_timer;
};
