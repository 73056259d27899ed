#pragma once

#include "measurement/BatteryInfo.h"
#include "uikit/BaseViewModel.h"

#include <QPointer>
#include <QTimer>
#include <optional>

class SystemInfoManager;

// Samples the first power source four times a second and derives what the
// battery widget shows. The last sample stays in force while no power source
// answers; before the first one the derived values are those of an empty,
// unplugged battery.
class BatteryViewModel : public BaseViewModel
{
    Q_OBJECT
public:
    explicit BatteryViewModel(SystemInfoManager *systemInfoManager, QObject *parent = nullptr);

    // The timer's action: one sample, then the delegate is told (or, when the
    // window is gone, the timer stops).
    void updateMainBatteryInfo();

    // current / maximum as floats; not finite when the maximum is 0.
    float percentCapacityToMainBattery() const;
    bool isMainBatteryCharging() const;
    bool isMainBatteryConnectedToAC() const;
    qint64 mainBatteryEstimatedSeconds() const;
    // Not charging and at most a tenth of the charge left.
    bool isBatteryCriticalLevel() const;

    const std::optional<BatteryInfo> &mainBatteryInfo() const { return m_mainBatteryInfo; }
    QTimer *batteryInfoUpdateTimer() { return &m_timer; }

private:
    void takeSample();

    QPointer<SystemInfoManager> m_sysInfoManager;
    std::optional<BatteryInfo> m_mainBatteryInfo;
    QTimer m_timer;
};
