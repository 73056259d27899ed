#pragma once

#include "measurement/AlignedTimer.h"
#include "measurement/TrafficCounter.h"
#include "measurement/WidgetTrafficData.h"

#include <QObject>
#include <functional>
#include <optional>

// Name of the notification posted after each tick of a recorder (object: the recorder).
inline constexpr const char *kDidTrafficUpdateNotification = "didTrafficUpdate";

// The recorder of one network-data widget: once a second, on the whole
// second, it reads the shared counter, records the bytes received since its
// own previous reading (0 while the Internet does not answer) and posts
// "didTrafficUpdate".
class WidgetTrafficDataManager : public QObject
{
    Q_OBJECT
public:
    using Reachable = std::function<bool()>;

    // counter: the widget manager's shared counter, which outlives every
    // recorder. reachable: the reachability flag (PingService by default).
    WidgetTrafficDataManager(TrafficCounter *counter, const QString &key, TrafficDate::Now now = {},
                             Reachable reachable = {}, QObject *parent = nullptr);
    ~WidgetTrafficDataManager() override;

    double totalDownloaded() const { return m_database.totalDownloaded(); }
    QList<TraficValues> values(int count, double from, double chartPeriod) const
    {
        return m_database.values(count, from, chartPeriod);
    }
    void reset() { m_database.reset(); }

    // One tick (the timer's entry).
    void updateValues();
    void startTimer();
    void stopTimer() { m_timer.stop(); }
    bool isTimerActive() const { return m_timer.isActive(); }

    WidgetTrafficDataDatabase &database() { return m_database; }
    const std::optional<TrafficSummary> &summary() const { return m_summary; }

private:
    WidgetTrafficDataDatabase m_database;
    TrafficCounter *m_counter;
    Reachable m_reachable;
    std::optional<TrafficSummary> m_summary;
    AlignedTimer m_timer;
};
