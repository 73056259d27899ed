#pragma once

#include "platform/system/PowerSources.h"

#include <QObject>
#include <QSet>
#include <QTimer>
#include <memory>
#include <optional>

// The machine's batteries, sampled once for all battery widgets. Reads are
// look-ups in the last sample and never touch the machine. A sample (one
// refresh() of the provider) is taken:
// - at construction and on updateSources();
// - when the provider reports a change (UPower's signals): the calls of one
//   burst within kCoalesceMsec make one sample;
// - when the provider reports none (sysfs files): every pollMsec, but only
//   while at least one watcher is shown, and at once when the first watcher
//   shows (the last sample may be as old as the last time one was shown).
// sourcesChanged() is sent after a sample that differs from the one before.
// Nothing else reads: after the first sample, while no battery widget is on
// screen and nothing is reported, the power supplies are not read at all.
// Per-source reads take an index below countOfBatteries().
class BatteryUsageService : public QObject
{
    Q_OBJECT
public:
    static constexpr int kCoalesceMsec = 100;

    BatteryUsageService();
    // pollMsec: the interval for a provider without change reports; none
    // takes the battery entry of the update-rate table (10 s), <= 0 never
    // polls (the sample then changes through reports and updateSources() only).
    explicit BatteryUsageService(std::unique_ptr<PowerSourceProvider> provider,
                                 std::optional<int> pollMsec = std::nullopt);
    ~BatteryUsageService() override;

    // Takes a sample now.
    void updateSources();
    // A consumer of the figures (a battery widget) says whether it is on
    // screen; a watcher that goes away must say false first.
    void setWatcherShown(const void *watcher, bool shown);
    bool isPolling() const { return m_poll.isActive(); }
    int pollIntervalMsec() const { return m_pollMsec; }

    int countOfBatteries() const;
    int getCurrentBatteryLevelForBattery(int index) const;
    int getMaxBatteryLevel(int index) const;
    bool isBatteryCharging(int index) const;
    bool isBatteryConnectedToAC(int index) const;
    // Minutes to full while charging, else to empty; -1 while unknown.
    int timeToBattery(int index) const;

Q_SIGNALS:
    void sourcesChanged();

private:
    void updatePolling();
    const PowerSource *source(int index) const;

    std::unique_ptr<PowerSourceProvider> m_provider;
    std::vector<PowerSource> m_sources; // the last sample
    int m_pollMsec = 0;
    QSet<const void *> m_shownWatchers;
    QTimer m_poll;          // repeating, only without change reports
    QTimer m_reportedChange; // single shot: the end of a burst of reports
};
