#include "measurement/ProcessesCPUService.h"

#include "measurement/UpdateFrequencyManager.h"
#include "platform/Queues.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QMetaMethod>
#include <QThread>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>

// Everything the worker touches, kept alive by the job even if the service goes first.
struct ProcessesCPUService::State
{
    explicit State(const QString &root, int pause)
        : scanner(root), pauseMsec(pause)
    {
    }
    std::mutex scanLock; // one scan at a time; the scanner's buffers are reused
    ProcessScanner scanner;
    std::vector<ProcessSample> first, second;
    int pauseMsec;
    // Set at quit and when the service goes: a run in its pause ends at once,
    // so the worker pool, which the process waits for on its way out, is
    // free without the second scan.
    std::mutex pauseLock;
    std::condition_variable pauseWake;
    bool stopped = false;
    std::atomic<bool> busy{false};
    std::atomic<bool> available{false};
    mutable std::mutex tableLock;
    std::shared_ptr<const QHash<unsigned, float>> table = std::make_shared<QHash<unsigned, float>>();
};

namespace {
// Only one sampling run in the whole process at a time.
std::atomic<bool> processRunInProgress{false};
} // namespace

ProcessesCPUService::ProcessesCPUService()
    : ProcessesCPUService(QString(), true)
{
}

ProcessesCPUService::ProcessesCPUService(const QString &root, bool startTimer, int pauseMsec)
    : m_state(std::make_shared<State>(root, pauseMsec))
{
    m_timer.setInterval(UpdateFrequencyManager::timerIntervalMsecFor(UpdateFrequencyManager::Process));
    connect(&m_timer, &QTimer::timeout, this, &ProcessesCPUService::tick);
    // The app's service waits for demand; a test's service samples only when told.
    m_onDemand = startTimer;
    if (QCoreApplication *app = QCoreApplication::instance())
        connect(app, &QCoreApplication::aboutToQuit, this, &ProcessesCPUService::stopPause);
}

void ProcessesCPUService::stopPause()
{
    {
        std::lock_guard<std::mutex> guard(m_state->pauseLock);
        m_state->stopped = true;
    }
    m_state->pauseWake.notify_all();
}

namespace {
qint64 monotonicMsec()
{
    static QElapsedTimer clock = [] {
        QElapsedTimer c;
        c.start();
        return c;
    }();
    return clock.elapsed() + 1; // never 0, which means "never asked"
}
} // namespace

void ProcessesCPUService::connectNotify(const QMetaMethod &signal)
{
    if (signal == QMetaMethod::fromSignal(&ProcessesCPUService::processesUpdated)) {
        ++m_receivers;
        noteDemand();
    }
}

void ProcessesCPUService::disconnectNotify(const QMetaMethod &signal)
{
    // An invalid method is a disconnect of everything.
    if (!signal.isValid() || signal == QMetaMethod::fromSignal(&ProcessesCPUService::processesUpdated))
        m_receivers = std::max(0, m_receivers - 1);
}

void ProcessesCPUService::noteDemand() const
{
    if (!m_onDemand)
        return;
    const bool wasQuiet = m_lastDemandMsec.exchange(monotonicMsec()) == 0 || !m_timer.isActive();
    if (wasQuiet) {
        // Timers belong to the service's thread; queries may come from anywhere.
        auto *self = const_cast<ProcessesCPUService *>(this);
        QMetaObject::invokeMethod(self, [self] { self->startSampling(); }, Qt::QueuedConnection);
    }
}

void ProcessesCPUService::startSampling()
{
    if (m_timer.isActive())
        return;
    m_timer.start();
    updateProcesses();
}

void ProcessesCPUService::tick()
{
    if (m_receivers == 0 && monotonicMsec() - m_lastDemandMsec > demandHoldMsec) {
        m_timer.stop();
        return;
    }
    updateProcesses();
}

ProcessesCPUService::~ProcessesCPUService()
{
    stopPause();
}

namespace {
// Two scans a pause apart; the busiest processes between them become the table.
void sampleOnce(ProcessesCPUService::State &state)
{
    std::lock_guard<std::mutex> guard(state.scanLock);
    QElapsedTimer clock;
    clock.start();
    const bool ok1 = state.scanner.scan(state.first);
    if (state.pauseMsec > 0) {
        std::unique_lock<std::mutex> pause(state.pauseLock);
        if (state.pauseWake.wait_for(pause, std::chrono::milliseconds(state.pauseMsec), [&state] { return state.stopped; }))
            return; // quitting, or the service has gone: nobody reads this table
    }
    const double elapsed = std::max(double(clock.nsecsElapsed()) / 1e9, 1e-3);
    const bool ok2 = state.scanner.scan(state.second);
    if (!ok1 || !ok2 || state.second.empty()) {
        state.available = false;
        return;
    }
    auto table = std::make_shared<QHash<unsigned, float>>();
    for (const ProcessCpu &p : cpuPercentBetween(state.first, state.second, elapsed,
                                                 ProcessScanner::ticksPerSecond(), ProcessesCPUService::processLimit))
        table->insert(unsigned(p.pid), p.percent);
    std::lock_guard<std::mutex> tableGuard(state.tableLock);
    state.table = std::move(table);
    state.available = true;
}
} // namespace

void ProcessesCPUService::updateProcesses()
{
    std::shared_ptr<State> state = m_state;
    QPointer<ProcessesCPUService> self(this);
    GlobalQueue::async([state, self]() {
        // A run that overlaps one still going is dropped; the running one's table will do.
        if (processRunInProgress.exchange(true))
            return;
        sampleOnce(*state);
        processRunInProgress = false;
        MainQueue::async(
            [self]() {
                if (self)
                    Q_EMIT self->processesUpdated();
            },
            self.data());
    });
}

void ProcessesCPUService::runSamplingJob()
{
    sampleOnce(*m_state);
}

bool ProcessesCPUService::isAvailable() const
{
    noteDemand();
    return m_state->available.load();
}

QHash<unsigned, float> ProcessesCPUService::processes() const
{
    noteDemand();
    std::lock_guard<std::mutex> guard(m_state->tableLock);
    return *m_state->table;
}

float ProcessesCPUService::cpuUsageforService(unsigned pid) const
{
    noteDemand();
    if (!isAvailable())
        return -1.f;
    std::shared_ptr<const QHash<unsigned, float>> table;
    {
        std::lock_guard<std::mutex> guard(m_state->tableLock);
        table = m_state->table;
    }
    return table->value(pid, 0.f);
}

qint64 ProcessesCPUService::memoryUsageForProcess(int pid) const
{
    return m_state->scanner.residentBytes(pid);
}
