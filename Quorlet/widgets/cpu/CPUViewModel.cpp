#include "widgets/cpu/CPUViewModel.h"

#include "measurement/ExtensionDataProvider.h"
#include "measurement/FAN_Manager.h"
#include "measurement/UpdateFrequencyManager.h"
#include "platform/DistributedNotificationCenter.h"
#include "uikit/ViewModelDelegates.h"

CPUViewModel::CPUViewModel(SystemInfoManager *systemInfoManager, FAN_Manager *fanManager, QObject *parent)
    : BaseViewModel(parent), m_systemInfoManager(systemInfoManager), m_fanManager(fanManager)
{
    if (m_systemInfoManager)
        m_systemInfoManager->addSystemInfoManagerDelegate(this);
    updateTemperatureValue();
    // The plugin starting or stopping can change which sensor is readable;
    // only the plugin itself says so.
    DistributedNotificationCenter::defaultCenter().addObserverFrom(
        QStringLiteral("k_qrl_did_change_state"), ExtensionDataProvider::pluginBusName(), this,
        [this](const Notification &, const DistributedSender &) { updateTemperatureValue(); });
    m_temperatureTimer.setInterval(UpdateFrequencyManager::timerIntervalMsecFor(UpdateFrequencyManager::Temperature));
    connect(&m_temperatureTimer, &QTimer::timeout, this, &CPUViewModel::updateTemperatureValue);
    m_temperatureTimer.start();
}

CPUViewModel::~CPUViewModel()
{
    if (m_systemInfoManager)
        m_systemInfoManager->removeSystemInfoManagerDelegate(this);
    DistributedNotificationCenter::defaultCenter().removeObserver(this);
}

unsigned long CPUViewModel::coresCount() const
{
    return m_systemInfoManager ? m_systemInfoManager->cpuCoresCount() : 0;
}

float CPUViewModel::loadToCore(unsigned long core) const
{
    return m_systemInfoManager ? m_systemInfoManager->getCPUUsageForCore(core) : 0.0f;
}

float CPUViewModel::totalCPULoad() const
{
    const unsigned long n = coresCount();
    if (n == 0)
        return 0.0f; // a mean over no cores is no load, not NaN
    float sum = 0.0f;
    for (unsigned long i = 0; i < n; ++i)
        sum += loadToCore(i);
    return sum / float(n);
}

void CPUViewModel::updateTemperatureValue()
{
    if (!m_fanManager) {
        m_temperature = 0;
        return;
    }
    m_temperature = m_fanManager->getTemperatureToSensor(m_fanManager->mainTemperatureSensorKey());
}

void CPUViewModel::systemInfoManagerDidUpdateCPUInfo()
{
    if (auto *d = delegateAs<CPUViewModelDelegate>())
        d->cpuViewModelDidUpdateData();
}
