#pragma once

#include "measurement/AlignedTimer.h"
#include "measurement/TrafficCounter.h"

#include <QObject>
#include <deque>
#include <memory>

// The sampler behind the network-speed widgets: once a second, on the whole
// second, a reading of its own counter becomes a summary that counts from
// its first reading; the last 11 are kept.
class TrafficSpeedManager : public QObject
{
    Q_OBJECT
public:
    static constexpr size_t kHistory = 11;

    // The process's instance, made (and started) on first use.
    static TrafficSpeedManager &shared();
    explicit TrafficSpeedManager(std::unique_ptr<TrafficCounter> counter = nullptr, QObject *parent = nullptr);

    // Bytes per second over the last given seconds (0 for no or bad input).
    TrafficSpeed speed(double lastSeconds) const;
    // Mean change per sample of the received or sent total over the history.
    double averageChange(bool isReceived, double seconds) const;
    // (Re)schedules the one-second sampling.
    void startTimer();
    void stopTimer();
    // One sampling step.
    void updateSummary(double interval);
    void updateSummaryWithDefaultInterval() { updateSummary(1); }

    const std::deque<TrafficSummary> &lastSummary() const { return m_lastSummary; }
    bool isTimerActive() const { return m_updateTimer.isActive(); }

private:
    std::deque<TrafficSummary> m_lastSummary;
    std::unique_ptr<TrafficCounter> m_counter;
    AlignedTimer m_updateTimer;
};
