#pragma once

#include "measurement/AlignedTimer.h"
#include "measurement/TrafficCounter.h"
#include "uikit/BaseViewModel.h"
#include "widgets/networkspeed/NetworkSpeedSettings.h"

#include <functional>
#include <memory>

class TrafficSpeedManager;

// The model of one network-speed widget: on a timer at the widget's interval
// (aligned to multiples of it from midnight, one second late) it takes the
// speed over that interval from the shared sampler, sets the scale maxima to
// twice the recent mean change (at least 256000 bytes per second) and the
// filled fractions, and tells its delegate (networkSpeedDidUpdate). The
// timer runs only while the widget is on screen; showing it updates at once.
class NetworkSpeedViewModel : public BaseViewModel
{
    Q_OBJECT
public:
    static constexpr double kMinimumMaximum = 256000;
    using Reachable = std::function<bool()>;

    // settings: the widget's, or none for new defaults. sampler and
    // reachable default to the process's sampler and reachability service.
    explicit NetworkSpeedViewModel(std::shared_ptr<NetworkSpeedSettings> settings,
                                   TrafficSpeedManager *sampler = nullptr, Reachable reachable = {},
                                   QObject *parent = nullptr);
    ~NetworkSpeedViewModel() override;

    const std::shared_ptr<NetworkSpeedSettings> &settings() const { return m_settings; }
    double speedReceived() const { return m_speedReceived; }
    double speedSent() const { return m_speedSent; }
    double maximumSpeedReceived() const { return m_maximumSpeedReceived; }
    double maximumSpeedSent() const { return m_maximumSpeedSent; }
    void setMaximumSpeedReceived(double v) { m_maximumSpeedReceived = std::max(v, kMinimumMaximum); }
    void setMaximumSpeedSent(double v) { m_maximumSpeedSent = std::max(v, kMinimumMaximum); }
    double percentSpeedReceived() const { return m_percentSpeedReceived; }
    double percentSpeedSent() const { return m_percentSpeedSent; }

    bool isConnected() const;
    double interval() const { return m_settings->interval(); }
    // Stores it in the settings (which post their notifications) and moves
    // the schedule to it at once.
    void setInterval(double seconds);
    double averageSpeed(bool isReceived) const;

    // Starts (or moves) the schedule; nothing runs while the widget is hidden.
    void startTimer();
    void stopTimer();
    // Whether the widget is on screen: a widget that shows updates at once
    // and runs its timer until it hides.
    void setShown(bool shown);
    bool isShown() const { return m_shown; }
    bool isTimerActive() const { return m_timer.isActive(); }
    QDateTime nextFireDate() const { return m_timer.nextFireDate(); }
    void update(double interval);
    void updateSummaryWithDefaultInterval() { update(interval()); }

private:
    TrafficSpeedManager &sampler() const;

    std::shared_ptr<NetworkSpeedSettings> m_settings;
    TrafficSpeedManager *m_sampler;
    Reachable m_reachable;
    AlignedTimer m_timer;
    bool m_shown = false;
    double m_speedReceived = 0;
    double m_speedSent = 0;
    double m_maximumSpeedReceived = 0;
    double m_maximumSpeedSent = 0;
    double m_percentSpeedSent = 0;
    double m_percentSpeedReceived = 0;
};
