#pragma once

#include "platform/system/ProcessScan.h"

#include <QHash>
#include <QObject>
#include <QTimer>
#include <atomic>
#include <memory>

// CPU share of the busiest processes. Every process-rate tick (index 4, 4 s) a
// worker scans /proc twice, one second apart, and publishes a table of the 15
// busiest processes: pid -> percent of one CPU.
//
// Scanning every process costs more than all other sampling together, so the
// service made for the app samples only while somebody wants the table: while
// a receiver is connected to processesUpdated(), and for a while after each
// query. The first query after a quiet spell starts sampling and reads as "no
// data yet" (-1), which callers already handle.
class ProcessesCPUService : public QObject
{
    Q_OBJECT
public:
    ProcessesCPUService();
    // Tests: a /proc root, no timer, and the pause between the two scans.
    ProcessesCPUService(const QString &root, bool startTimer, int pauseMsec = 1000);
    ~ProcessesCPUService() override;

    // Submits one sampling job to the global queue and returns.
    void updateProcesses();
    // Runs one job on the calling thread (the job the worker runs).
    void runSamplingJob();

    bool isAvailable() const;
    // -1 while there is no data, 0 for a pid outside the table, else percent.
    float cpuUsageforService(unsigned pid) const;
    QHash<unsigned, float> processes() const;
    // Resident bytes of a process, -1 when it has gone.
    qint64 memoryUsageForProcess(int pid) const;

    static constexpr int processLimit = 15;
    struct State;

    // How long sampling goes on after the last query.
    static constexpr int demandHoldMsec = 30000;
    bool isSampling() const { return m_timer.isActive(); }

Q_SIGNALS:
    void processesUpdated();

protected:
    void connectNotify(const QMetaMethod &signal) override;
    void disconnectNotify(const QMetaMethod &signal) override;

private:
    void noteDemand() const;
    void startSampling();
    void tick();
    // Ends a sampling run's pause at once, and every later one (quit, or the service goes).
    void stopPause();

    std::shared_ptr<State> m_state;
    QTimer m_timer;
    bool m_onDemand = false;
    std::atomic<int> m_receivers{0};
    mutable std::atomic<qint64> m_lastDemandMsec{0};
};
