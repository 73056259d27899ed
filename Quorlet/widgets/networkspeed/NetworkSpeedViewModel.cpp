/*
 * Turns sampler readings into speeds, scale maxima and fractions for one widget, and reports each
 * round to the delegate. Visibility drives it: setShown takes a reading and starts the timer, and
 * each firing runs update again with the interval then in the settings. Changing the interval
 * restarts the timer, so the two stay in step.
 */
#include "widgets/networkspeed/NetworkSpeedViewModel.h"

#include "measurement/PingService.h"
#include "measurement/TrafficSpeedManager.h"
#include "uikit/ViewModelDelegates.h"

#include <cmath>

NetworkSpeedViewModel::NetworkSpeedViewModel(std::shared_ptr<NetworkSpeedSettings> settings,
                                             TrafficSpeedManager *sampler, Reachable reachable, QObject *parent)
    : BaseViewModel(parent)
    , m_settings(settings ? std::move(settings) : std::make_shared<NetworkSpeedSettings>())
    , m_sampler(sampler)
    , m_reachable(std::move(reachable))
    , m_timer(this)
{
    connect(&m_timer, &AlignedTimer::fired, this, &NetworkSpeedViewModel::updateSummaryWithDefaultInterval);
}

NetworkSpeedViewModel::~NetworkSpeedViewModel() = default;

TrafficSpeedManager &NetworkSpeedViewModel::sampler() const
{
    return m_sampler ? *m_sampler : TrafficSpeedManager::shared();
}

bool NetworkSpeedViewModel::isConnected() const
{
    return m_reachable ? m_reachable() : PingService::shared().isPinging();
}

void NetworkSpeedViewModel::setInterval(double seconds)
{
    m_settings->setInterval(seconds);
    startTimer();
}

double NetworkSpeedViewModel::averageSpeed(bool isReceived) const
{
    return sampler().averageChange(isReceived, 60);
}

void NetworkSpeedViewModel::setShown(bool shown)
{
    // A repeated call with the same state must not take an extra reading or restart the schedule.
    if (shown == m_shown)
        return;
    m_shown = shown;
    if (!shown) {
        stopTimer();
        return;
    }
    updateSummaryWithDefaultInterval();
    startTimer();
}

void NetworkSpeedViewModel::startTimer()
{
    m_timer.stop();
    if (!m_shown)
        return;
    const double i = NetworkSpeedSettings::usableInterval(interval());
    const qint64 step = std::max<qint64>(1, qint64(i));
    const QDateTime now = QDateTime::currentDateTime();
    const QDateTime midnight = now.date().startOfDay();
    // With a step of 5 at 10:00:02, the next multiple from midnight is 10:00:05, so the first
    // firing is at 10:00:06.
    const QDateTime first = AlignedTimer::firstStepNotBefore(midnight.addSecs(step), step, now).addSecs(1);
    // The period keeps the fraction that step drops: 2.5 seconds aligns to 2 but repeats every
    // 2500 ms.
    m_timer.start(first, qint64(std::llround(i * 1000)));
}

void NetworkSpeedViewModel::stopTimer()
{
    m_timer.stop();
}

void NetworkSpeedViewModel::update(double interval)
{
    const TrafficSpeed s = sampler().speed(interval);
    m_speedReceived = s.received;
    m_speedSent = s.sent;
    // The maxima must be set before the fractions that divide by them. A mean of 100000 doubles to
    // 200000 and is raised to 256000. Fractions are not capped: a speed of 600000 against a mean
    // of 200000 gives 1.5.
    setMaximumSpeedSent(2 * averageSpeed(false));
    setMaximumSpeedReceived(2 * averageSpeed(true));
    m_percentSpeedSent = m_maximumSpeedSent != 0 ? s.sent / m_maximumSpeedSent : 0;
    m_percentSpeedReceived = m_maximumSpeedReceived != 0 ? s.received / m_maximumSpeedReceived : 0;
    if (auto *d = delegateAs<NetworkSpeedViewModelDelegate>())
        d->networkSpeedDidUpdate();
}
