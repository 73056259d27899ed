#pragma once

#include "measurement/AlignedTimer.h"
#include "measurement/CoreDataManager.h"
#include "measurement/TrafficCounter.h"

#include <QObject>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

// An alternative recorder of received traffic, kept for a store that may be
// wanted again: per-minute totals in the SQLite store (at most 40 days) and
// the last 60 one-second values in memory. Nothing in the app creates it.
class DataTrafficManager : public QObject
{
    Q_OBJECT
public:
    static constexpr size_t kMaxRows = 57600;
    static constexpr size_t kLastSeconds = 60;
    using Clock = std::function<QDateTime()>;
    using Reachable = std::function<bool()>;

    struct TraficValuesDate
    {
        QDateTime date;
        double value = 0;
    };

    static DataTrafficManager &shared();
    DataTrafficManager(CoreDataManager &store, std::unique_ptr<TrafficCounter> counter, Clock clock = {},
                       Reachable reachable = {}, QObject *parent = nullptr);

    void startTimer();
    // One recording step (the timer's action).
    void saveValues();
    QList<TraficValuesDate> values(double period) const;
    std::pair<QList<QDateTime>, QList<double>> datesAndValues(double period) const;

    const std::vector<InternetTraffic> &arrayOfReceivedValues() const { return m_rows; }
    const std::deque<double> &lastSecondsOfReceivedValues() const { return m_lastValues; }

private:
    void addRow(const QDateTime &date);

    CoreDataManager &m_store;
    std::optional<TrafficSummary> m_summary;
    std::unique_ptr<TrafficCounter> m_counter;
    Clock m_clock;
    Reachable m_reachable;
    AlignedTimer m_timer;
    std::vector<InternetTraffic> m_rows;
    std::deque<double> m_lastValues;
    std::deque<QDateTime> m_lastDates;
};
