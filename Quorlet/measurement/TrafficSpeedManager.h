#pragma once

#include "measurement/AlignedTimer.h"
#include "measurement/TrafficCounter.h"

#include <QObject>
#include <deque>
#include <memory>
#include <optional>

// The sampler behind the network-speed widgets: once a second, on the whole
// second, a reading of its own counter becomes a summary that counts from
// its first reading; the last 11 are kept, each with the time it was taken.
//
// Speeds are bytes over the time that really passed between two samples,
// on the monotonic clock: a sample that comes late (the process was stopped,
// the machine was busy) spreads its bytes over its real interval instead of
// passing them off as one second's. The monotonic clock stands still while
// the machine sleeps, so a suspend adds neither time nor traffic.
class TrafficSpeedManager : public QObject
{
    Q_OBJECT
public:
    static constexpr size_t kHistory = 11;
    // Milliseconds of the monotonic clock.
    using Clock = TrafficCounter::Clock;

    // The process's instance, made (and started) on first use.
    static TrafficSpeedManager &shared();
    // clock: the monotonic clock by default; tests pass their own.
    explicit TrafficSpeedManager(std::unique_ptr<TrafficCounter> counter = nullptr, QObject *parent = nullptr,
                                 Clock clock = {});

    // Bytes per second over the last given seconds, or over the real time
    // between the samples that span them when that is longer (0 for no or
    // bad input).
    TrafficSpeed speed(double lastSeconds) const;
    // Mean change per second of the received or sent total over the last
    // seconds of the history (at most its 10 intervals).
    double averageChange(bool isReceived, double seconds) const;
    // (Re)schedules the one-second sampling.
    void startTimer();
    void stopTimer();
    // One sampling step, interval seconds after the previous one.
    void updateSummary(double interval);
    // The timer's step: the interval is what the monotonic clock says passed
    // since the previous sample (1 for the first).
    void updateSummaryWithDefaultInterval();

    const std::deque<TrafficSummary> &lastSummary() const { return m_lastSummary; }
    bool isTimerActive() const { return m_updateTimer.isActive(); }

private:
    std::deque<TrafficSummary> m_lastSummary;
    // When each summary was taken, in seconds on the sampler's own time line.
    std::deque<double> m_takenAt;
    std::unique_ptr<TrafficCounter> m_counter;
    Clock m_clock;
    std::optional<qint64> m_lastSampleMs;
    AlignedTimer m_updateTimer;
};
