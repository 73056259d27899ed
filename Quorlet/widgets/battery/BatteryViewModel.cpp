#include "widgets/battery/BatteryViewModel.h"

#include "measurement/SystemInfoManager.h"
#include "uikit/ViewModelDelegates.h"

BatteryViewModel::BatteryViewModel(SystemInfoManager *systemInfoManager, QObject *parent)
    : BaseViewModel(parent), m_sysInfoManager(systemInfoManager)
{
    takeSample();
    // A fixed quarter second: the update-rate table's battery entry is not used.
    m_timer.setInterval(250);
    connect(&m_timer, &QTimer::timeout, this, &BatteryViewModel::updateMainBatteryInfo);
    m_timer.start();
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
    takeSample();
    if (!delegate()) {
        m_timer.stop();
        return;
    }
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
    return m_mainBatteryInfo ? m_mainBatteryInfo->estimatedMinutes() * 60 : 0;
}

bool BatteryViewModel::isBatteryCriticalLevel() const
{
    // A fraction that is not a number compares false: not critical.
    return !isMainBatteryCharging() && percentCapacityToMainBattery() <= 0.1f;
}
