/*
 * Keeps a copy of the first battery the facade lists and answers each getter from that copy. The
 * constructor takes a sample silently. After that, each sourcesChanged signal takes another, and
 * the delegate is called only when the copy has changed.
 */
#include "widgets/battery/BatteryViewModel.h"

#include "measurement/BatteryUsageService.h"
#include "measurement/SystemInfoManager.h"
#include "uikit/ViewModelDelegates.h"

BatteryViewModel::BatteryViewModel(SystemInfoManager *systemInfoManager, QObject *parent)
    : BaseViewModel(parent), m_sysInfoManager(systemInfoManager),
      m_service(systemInfoManager ? systemInfoManager->batteryService() : nullptr)
{
    takeSample();
    if (m_service)
        connect(m_service, &BatteryUsageService::sourcesChanged, this, &BatteryViewModel::updateMainBatteryInfo);
}

BatteryViewModel::~BatteryViewModel()
{
    // The service was given this raw pointer as a watcher, so it is reported hidden while the
    // object still exists.
    setShown(false);
}

void BatteryViewModel::setShown(bool shown)
{
    if (m_service)
        m_service->setWatcherShown(this, shown);
}

void BatteryViewModel::takeSample()
{
    if (!m_sysInfoManager)
        return;
    const QList<BatteryInfo> batteries = m_sysInfoManager->systemBatteriesInfo();
    if (!batteries.isEmpty())
        m_mainBatteryInfo = batteries.constFirst();
}

void BatteryViewModel::updateMainBatteryInfo()
{
    // The old value is copied first because takeSample overwrites the member it is compared with.
    const std::optional<BatteryInfo> shown = m_mainBatteryInfo;
    takeSample();
    // A change of another source (a second battery) changes nothing shown.
    if (m_mainBatteryInfo == shown)
        return;
    if (auto *d = delegateAs<BatteryViewModelDelegate>())
        d->batteryViewModelDidUpdateData();
}

float BatteryViewModel::percentCapacityToMainBattery() const
{
    if (!m_mainBatteryInfo)
        return 0.0f;
    return float(m_mainBatteryInfo->currentEnergyLevel()) / float(m_mainBatteryInfo->maxEnergyLevel());
}

bool BatteryViewModel::isMainBatteryCharging() const
{
    return m_mainBatteryInfo && m_mainBatteryInfo->isCharging();
}

bool BatteryViewModel::isMainBatteryConnectedToAC() const
{
    return m_mainBatteryInfo && m_mainBatteryInfo->isConnected();
}

qint64 BatteryViewModel::mainBatteryEstimatedSeconds() const
{
    // Minutes become seconds, so 90 gives 5400. No battery gives 0.
    return m_mainBatteryInfo ? m_mainBatteryInfo->estimatedMinutes() * 60 : 0;
}

// 10 of 100 gives 0.1, which still counts as critical. With no battery the fraction is 0 and
// nothing charges, so this returns true.
bool BatteryViewModel::isBatteryCriticalLevel() const
{
    // A fraction that is not a number compares false: not critical.
    return !isMainBatteryCharging() && percentCapacityToMainBattery() <= 0.1f;
}
