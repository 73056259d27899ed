/*
 * Keeps a copy of the provider's power sources and emits sourcesChanged when a new sample differs
 * from it. Change reports and a repeating poll both lead to updateSources; the poll runs only
 * while a watcher is shown and the provider doesn't report changes itself. The getters read the
 * copy, so they never query the provider.
 */
#include "measurement/BatteryUsageService.h"

#include "measurement/UpdateFrequencyManager.h"

#include <algorithm>

BatteryUsageService::BatteryUsageService()
    : BatteryUsageService(makeDefaultPowerSourceProvider())
{
}

BatteryUsageService::BatteryUsageService(std::unique_ptr<PowerSourceProvider> provider, std::optional<int> pollMsec)
    : m_provider(std::move(provider)),
      m_pollMsec(pollMsec ? *pollMsec : UpdateFrequencyManager::timerIntervalMsecFor(UpdateFrequencyManager::Battery))
{
    // Zero or less turns polling off in updatePolling; the clamp only keeps the interval valid.
    m_poll.setInterval(std::max(m_pollMsec, 1));
    connect(&m_poll, &QTimer::timeout, this, &BatteryUsageService::updateSources);
    m_reportedChange.setSingleShot(true);
    m_reportedChange.setInterval(kCoalesceMsec);
    connect(&m_reportedChange, &QTimer::timeout, this, &BatteryUsageService::updateSources);
    // A report only arms the single shot; the sample follows once the burst is over.
    m_provider->setChangeHandler([this] {
        // A running wait is not restarted, so steady reports can't keep postponing the sample.
        if (!m_reportedChange.isActive())
            m_reportedChange.start();
    });
    updateSources();
}

BatteryUsageService::~BatteryUsageService()
{
    // The handler captures this and must not run while the members are being destroyed.
    m_provider->setChangeHandler({});
}

void BatteryUsageService::updateSources()
{
    // This sample also covers any report still waiting.
    m_reportedChange.stop();
    m_provider->refresh();
    const bool changed = m_provider->sources() != m_sources;
    if (changed)
        m_sources = m_provider->sources();
    // A provider may start or stop reporting (UPower answering late).
    updatePolling();
    if (changed)
        Q_EMIT sourcesChanged();
}

void BatteryUsageService::setWatcherShown(const void *watcher, bool shown)
{
    const bool wasShown = !m_shownWatchers.isEmpty();
    if (shown)
        m_shownWatchers.insert(watcher);
    else
        m_shownWatchers.remove(watcher);
    // With nobody watching, the copy may have aged, so the first watcher gets a sample at once
    // instead of after a full interval.
    if (!wasShown && shown && m_pollMsec > 0 && !m_provider->reportsChanges())
        updateSources();
    else
        updatePolling();
}

void BatteryUsageService::updatePolling()
{
    const bool poll = m_pollMsec > 0 && !m_shownWatchers.isEmpty() && !m_provider->reportsChanges();
    // Calling start on a running timer would begin its interval anew.
    if (poll && !m_poll.isActive())
        m_poll.start();
    else if (!poll)
        m_poll.stop();
}

const PowerSource *BatteryUsageService::source(int index) const
{
    if (index < 0 || size_t(index) >= m_sources.size())
        return nullptr;
    // Points into m_sources: don't keep it past the next updateSources.
    return &m_sources[size_t(index)];
}

int BatteryUsageService::countOfBatteries() const
{
    return int(m_sources.size());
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
    // Without a source at this index, the answer is external power.
    return !s || s->onExternalPower;
}

int BatteryUsageService::timeToBattery(int index) const
{
    const PowerSource *s = source(index);
    if (!s)
        return 0;
    return s->isCharging ? s->timeToFullMinutes : s->timeToEmptyMinutes;
}
