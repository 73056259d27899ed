#include "measurement/TrafficSpeedManager.h"

#include "platform/system/SystemWake.h"

#include <QCoreApplication>
#include <algorithm>
#include <cmath>

TrafficSpeedManager &TrafficSpeedManager::shared()
{
    static TrafficSpeedManager *instance = [] {
        auto *manager = new TrafficSpeedManager();
        manager->setParent(QCoreApplication::instance());
        manager->startTimer();
        return manager;
    }();
    return *instance;
}

TrafficSpeedManager::TrafficSpeedManager(std::unique_ptr<TrafficCounter> counter, QObject *parent, Clock clock)
    : QObject(parent)
    , m_counter(counter ? std::move(counter) : std::make_unique<TrafficCounter>())
    , m_clock(clock ? std::move(clock) : Clock(&TrafficCounter::monotonicMilliseconds))
    , m_updateTimer(this)
{
    connect(&m_updateTimer, &AlignedTimer::fired, this, [this] {
        // The sampler ticks every second anyway: let the wake notice check
        // the clocks on it.
        SystemWake::shared().noteTick();
        updateSummaryWithDefaultInterval();
    });
}

void TrafficSpeedManager::startTimer()
{
    m_updateTimer.stop();
    // One second after the first whole second (from midnight) not earlier than now.
    const QDateTime now = QDateTime::currentDateTime();
    const QDateTime midnight = now.date().startOfDay();
    const QDateTime first = AlignedTimer::firstStepNotBefore(midnight.addSecs(1), 1, now).addSecs(1);
    m_updateTimer.start(first, 1000);
}

void TrafficSpeedManager::stopTimer()
{
    m_updateTimer.stop();
}

void TrafficSpeedManager::updateSummaryWithDefaultInterval()
{
    const qint64 now = m_clock();
    const double interval = m_lastSampleMs ? double(now - *m_lastSampleMs) / 1000.0 : 1.0;
    m_lastSampleMs = now;
    // A clock that did not move gives the step a millisecond, so that no
    // two samples share a moment.
    updateSummary(std::max(interval, 0.001));
}

void TrafficSpeedManager::updateSummary(double interval)
{
    if (!std::isfinite(interval) || interval <= 0)
        interval = 1;
    const TrafficPackage reading = m_counter->trafficInfo();
    if (m_lastSummary.empty()) {
        m_lastSummary.push_back(TrafficSummary::fromPackage(reading));
        m_takenAt.push_back(0);
    } else {
        const TrafficSummary &last = m_lastSummary.back();
        const TrafficSummary next = TrafficSummary::next(last, reading, true, interval);
        const TrafficData a = last.totalData();
        const TrafficData b = next.totalData();
        // Totals never fall: a lower one repeats the last summary.
        m_lastSummary.push_back(b.received < a.received || b.sent < a.sent ? last : next);
        m_takenAt.push_back(m_takenAt.back() + interval);
    }
    while (m_lastSummary.size() > kHistory) {
        m_lastSummary.pop_front();
        m_takenAt.pop_front();
    }
}

TrafficSpeed TrafficSpeedManager::speed(double lastSeconds) const
{
    if (!std::isfinite(lastSeconds) || lastSeconds <= 0 || lastSeconds > 1e9 || m_lastSummary.empty())
        return TrafficSpeed::zero();
    const size_t n = size_t(lastSeconds + 1);
    const size_t count = m_lastSummary.size();
    const size_t first = count > n ? count - n : 0;
    const TrafficSummary &older = m_lastSummary[first];
    const TrafficSummary &newer = m_lastSummary.back();
    // Samples a second apart span the asked seconds; a late one spans more,
    // and its bytes are spread over the time that really passed. Before the
    // history spans the asked seconds, the time before the first sample
    // counts as quiet.
    const double span = m_takenAt.back() - m_takenAt[first];
    return TrafficSpeed::between(older.totalData(), newer.totalData(), std::max(lastSeconds, span));
}

double TrafficSpeedManager::averageChange(bool isReceived, double seconds) const
{
    if (!std::isfinite(seconds) || seconds < 2 || seconds > 1e9)
        return 0;
    const size_t d = size_t(seconds);
    const size_t count = m_lastSummary.size();
    double sum = 0;
    double elapsed = 0;
    // Newest first: entry k - 1 is newer than entry k. Each change counts
    // with the time it really took, so a late sample's bytes raise the mean
    // by what they were per second, not by all of them at once.
    for (size_t k = 1; k < d && k < count; ++k) {
        const TrafficData newer = m_lastSummary[count - k].totalData();
        const TrafficData older = m_lastSummary[count - 1 - k].totalData();
        sum += isReceived ? double(newer.received - older.received) : double(newer.sent - older.sent);
        elapsed += m_takenAt[count - k] - m_takenAt[count - 1 - k];
    }
    return elapsed > 0 ? sum / elapsed : 0;
}
