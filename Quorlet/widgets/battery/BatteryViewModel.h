#pragma once

#include "measurement/BatteryInfo.h"
#include "uikit/BaseViewModel.h"

#include <QPointer>
#include <optional>

class BatteryUsageService;
class SystemInfoManager;

// Derives what the battery widget shows from the first power source of the
// facade's battery service. It has no timer: every battery widget follows the
// service's one sample, and this view model takes the first source again when
// the service says the sample changed. The last sample stays in force while
// no power source answers; before the first one the derived values are those
// of an empty, unplugged battery.
class BatteryViewModel : public BaseViewModel
{
    Q_OBJECT
public:
    explicit BatteryViewModel(SystemInfoManager *systemInfoManager, QObject *parent = nullptr);
    ~BatteryViewModel() override;

    // Takes the first source from the service's sample and tells the delegate
    // when it differs from the one shown (run on the service's change signal).
    void updateMainBatteryInfo();
    // Whether the widget is on screen. The service reads power supplies that
    // report no changes of their own only while some battery widget is shown.
    void setShown(bool shown);

    // current / maximum as floats; not finite when the maximum is 0.
    float percentCapacityToMainBattery() const;
    bool isMainBatteryCharging() const;
    bool isMainBatteryConnectedToAC() const;
    qint64 mainBatteryEstimatedSeconds() const;
    // Not charging and at most a tenth of the charge left.
    bool isBatteryCriticalLevel() const;

    const std::optional<BatteryInfo> &mainBatteryInfo() const { return m_mainBatteryInfo; }

private:
    void takeSample();

    QPointer<SystemInfoManager> m_sysInfoManager;
    QPointer<BatteryUsageService> m_service;
    std::optional<BatteryInfo> m_mainBatteryInfo;
};
