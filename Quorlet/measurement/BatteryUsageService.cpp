#include "measurement/BatteryUsageService.h"

BatteryUsageService::BatteryUsageService()
    : BatteryUsageService(makeDefaultPowerSourceProvider())
{
}

BatteryUsageService::BatteryUsageService(std::unique_ptr<PowerSourceProvider> provider, int refreshMsec)
    : m_provider(std::move(provider))
{
    updateSources();
    if (refreshMsec > 0) {
        m_timer.setInterval(refreshMsec);
        connect(&m_timer, &QTimer::timeout, this, &BatteryUsageService::updateSources);
        m_timer.start();
    }
}

void BatteryUsageService::updateSources()
{
    m_provider->refresh();
}

const PowerSource *BatteryUsageService::source(int index) const
{
    const auto &sources = m_provider->sources();
    if (index < 0 || size_t(index) >= sources.size())
        return nullptr;
    return &sources[size_t(index)];
}

int BatteryUsageService::countOfBatteries() const
{
    return int(m_provider->sources().size());
}

int BatteryUsageService::getCurrentBatteryLevelForBattery(int index) const
{
    const PowerSource *s = source(index);
    return s ? s->currentCapacity : 0;
}

int BatteryUsageService::getMaxBatteryLevel(int index) const
{
    const PowerSource *s = source(index);
    return s ? s->maxCapacity : 0;
}

bool BatteryUsageService::isBatteryCharging(int index) const
{
    const PowerSource *s = source(index);
    return s && s->isCharging;
}

bool BatteryUsageService::isBatteryConnectedToAC(int index) const
{
    const PowerSource *s = source(index);
    return !s || s->onExternalPower;
}

int BatteryUsageService::timeToBattery(int index) const
{
    const PowerSource *s = source(index);
    if (!s)
        return 0;
    return s->isCharging ? s->timeToFullMinutes : s->timeToEmptyMinutes;
}
