#include "measurement/BatteryUsageService.h"

BatteryUsageService::BatteryUsageService()
    : BatteryUsageService(makeDefaultPowerSourceProvider())
{
}

BatteryUsageService::BatteryUsageService(std::unique_ptr<PowerSourceProvider> provider, int refreshMsec)
    : m_provider(std::move(provider)), m_refreshMsec(refreshMsec)
{
    updateSources();
}

void BatteryUsageService::updateSources()
{
    m_provider->refresh();
    m_age.start();
}

const std::vector<PowerSource> &BatteryUsageService::sources() const
{
    if (m_refreshMsec > 0 && m_age.elapsed() >= m_refreshMsec) {
        m_provider->refresh();
        m_age.start();
    }
    return m_provider->sources();
}

const PowerSource *BatteryUsageService::source(int index) const
{
    const auto &sources = this->sources();
    if (index < 0 || size_t(index) >= sources.size())
        return nullptr;
    return &sources[size_t(index)];
}

int BatteryUsageService::countOfBatteries() const
{
    return int(sources().size());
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
