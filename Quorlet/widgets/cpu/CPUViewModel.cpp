/*
 * Supplies the CPU widget with core loads, their mean and a main temperature. Loads are read
 * straight from the system facade on request, while the temperature comes from a sampler shared
 * with the other view models and is refreshed by its own schedule, by a plugin state notification
 * or by an explicit request. The facade calls back after a CPU update, and that call is passed on
 * to the delegate, which then pulls the figures.
 */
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
    // The read function is kept by a shared sampler, so it holds a guarded pointer: once the fan
    // manager is destroyed it yields 0 instead of following a dangling pointer.
    QPointer<FAN_Manager> fans(fanManager);
    m_temperature = SharedSample<qint64>::of(
        fanManager, this, "cpu temperature",
        UpdateFrequencyManager::Temperature,
        [fans]() -> qint64 { return fans ? fans->mainTemperatureSensorValue() : 0; },
        [](SharedSample<qint64> *sampler) {
            // The plugin starting or stopping can change which sensor is
            // readable; only the plugin itself says so (rarely: one read for
            // every CPU widget).
            DistributedNotificationCenter::defaultCenter().addObserverFrom(
                QStringLiteral("k_qrl_did_change_state"), ExtensionDataProvider::pluginBusName(), sampler,
                [sampler](const Notification &, const DistributedSender &) { sampler->sampleNow(); });
        });
    m_temperature->current();
}

CPUViewModel::~CPUViewModel()
{
    setShown(false);
    if (m_systemInfoManager)
        m_systemInfoManager->removeSystemInfoManagerDelegate(this);
}

void CPUViewModel::setShown(bool shown)
{
    // The temperature shows with the next CPU sample, so nothing is told here.
    if (m_temperature)
        m_temperature->setShown(this, shown);
}

qint64 CPUViewModel::temperatureSensorValue() const
{
    // The fan manager is checked as well, so the result drops to 0 once it is gone, even if the
    // sampler still holds an earlier reading.
    return m_fanManager && m_temperature ? m_temperature->value() : 0;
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
    // Two cores at 0.2 and 0.6 sum to 0.8 and give 0.4.
    float sum = 0.0f;
    for (unsigned long i = 0; i < n; ++i)
        sum += loadToCore(i);
    return sum / float(n);
}

void CPUViewModel::updateTemperatureValue()
{
    if (m_temperature)
        m_temperature->sampleNow();
}

void CPUViewModel::systemInfoManagerDidUpdateCPUInfo()
{
    if (auto *d = delegateAs<CPUViewModelDelegate>())
        d->cpuViewModelDidUpdateData();
}
