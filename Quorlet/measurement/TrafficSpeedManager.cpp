#include "measurement/TrafficSpeedManager.h"

#include "platform/system/SystemWake.h"

#include <QCoreApplication>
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

TrafficSpeedManager::TrafficSpeedManager(std::unique_ptr<TrafficCounter> counter, QObject *parent)
    : QObject(parent)
    , m_counter(counter ? std::move(counter) : std::make_unique<TrafficCounter>())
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

void TrafficSpeedManager::updateSummary(double interval)
{
    const TrafficPackage reading = m_counter->trafficInfo();
    if (m_lastSummary.empty()) {
        m_lastSummary.push_back(TrafficSummary::fromPackage(reading));
    } else {
        const TrafficSummary &last = m_lastSummary.back();
        const TrafficSummary next = TrafficSummary::next(last, reading, true, interval);
        const TrafficData a = last.totalData();
        const TrafficData b = next.totalData();
        // Totals never fall: a lower one repeats the last summary.
        m_lastSummary.push_back(b.received < a.received || b.sent < a.sent ? last : next);
    }
    while (m_lastSummary.size() > kHistory)
        m_lastSummary.pop_front();
}

TrafficSpeed TrafficSpeedManager::speed(double lastSeconds) const
{
    if (!std::isfinite(lastSeconds) || lastSeconds <= 0 || lastSeconds > 1e9 || m_lastSummary.empty())
        return TrafficSpeed::zero();
    const size_t n = size_t(lastSeconds + 1);
    const size_t count = m_lastSummary.size();
    const TrafficSummary &older = m_lastSummary[count > n ? count - n : 0];
    const TrafficSummary &newer = m_lastSummary.back();
    return TrafficSpeed::between(older.totalData(), newer.totalData(), lastSeconds);
}

double TrafficSpeedManager::averageChange(bool isReceived, double seconds) const
{
    if (!std::isfinite(seconds) || seconds < 2 || seconds > 1e9)
        return 0;
    const size_t d = size_t(seconds);
    const size_t count = m_lastSummary.size();
    double sum = 0;
    size_t counted = 0;
    // Newest first: entry k - 1 is newer than entry k.
    for (size_t k = 1; k < d && k < count; ++k) {
        const TrafficData newer = m_lastSummary[count - k].totalData();
        const TrafficData older = m_lastSummary[count - 1 - k].totalData();
        sum += isReceived ? double(newer.received - older.received) : double(newer.sent - older.sent);
        ++counted;
    }
    return counted ? sum / double(counted) : 0;
}
