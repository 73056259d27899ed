#pragma once

#include "measurement/SystemInfoManager.h"
#include "uikit/BaseViewModel.h"

#include <QPointer>
#include <QTimer>

class FAN_Manager;

// The CPU widget's model: per-core loads and the core count from the system
// facade, the main temperature from the fan manager. It tells its window
// controller after every CPU sample; a new temperature shows with the next one.
class CPUViewModel : public BaseViewModel, public SystemInfoManagerDelegate
{
    Q_OBJECT
public:
    // Either service may be null (previews): that reads as no cores and 0 degrees.
    CPUViewModel(SystemInfoManager *systemInfoManager, FAN_Manager *fanManager, QObject *parent = nullptr);
    ~CPUViewModel() override;

    unsigned long coresCount() const;
    float loadToCore(unsigned long core) const;
    // Mean of the core loads; 0 with no cores.
    float totalCPULoad() const;
    qint64 temperatureSensorValue() const { return m_temperature; }
    // Reads the main sensor now (timer, plugin-state notification).
    void updateTemperatureValue();

    void systemInfoManagerDidUpdateCPUInfo() override;
    int temperatureIntervalMsec() const { return m_temperatureTimer.interval(); }

private:
    QPointer<SystemInfoManager> m_systemInfoManager;
    QPointer<FAN_Manager> m_fanManager;
    QTimer m_temperatureTimer;
    qint64 m_temperature = 0;
};
