#pragma once

#include "measurement/SystemInfoManager.h"
#include "uikit/BaseViewModel.h"
#include "widgets/common/SharedSampling.h"

#include <QPointer>

class FAN_Manager;

// The CPU widget's model: per-core loads and the core count from the system
// facade, the main temperature from the fan manager. It tells its window
// controller after every CPU sample; a new temperature shows with the next one.
// The temperature is one sample shared by every CPU widget, read at the
// temperature rate only while one of them is shown.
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
    qint64 temperatureSensorValue() const;
    // Reads the main sensor now, for every CPU widget.
    void updateTemperatureValue();
    // Whether the widget is on screen: the sensors are read only while some
    // CPU widget is, and a widget that shows gets a fresh reading at once.
    void setShown(bool shown);

    void systemInfoManagerDidUpdateCPUInfo() override;
    int temperatureIntervalMsec() const { return m_temperature ? m_temperature->intervalMsec() : 0; }
    SharedSampler *temperatureSampler() const { return m_temperature; }

private:
    QPointer<SystemInfoManager> m_systemInfoManager;
    QPointer<FAN_Manager> m_fanManager;
    QPointer<SharedSample<qint64>> m_temperature;
};
