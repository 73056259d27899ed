/*
 * Keeps the rows of the processes widget current: it lists the running applications, joins each
 * with its CPU percent and memory share, sorts them and tells the delegate. The shared tick, state
 * notifications, a new delegate, becoming visible and a change of sort all lead to updateAppsInfo.
 * The listing normally runs on a worker, but applyApplications builds rows and totals on the main
 * queue, so they need no lock. The order is settled when the rows are built, not when the scan
 * starts.
 */
#include "widgets/processes/ProcessesViewModel.h"

#include "measurement/ExtensionDataProvider.h"
#include "measurement/SystemInfoManager.h"
#include "measurement/UpdateFrequencyManager.h"
#include "platform/DistributedNotificationCenter.h"
#include "platform/NotificationCenter.h"
#include "platform/Queues.h"
#include "platform/UserDefaults.h"
#include "uikit/ViewModelDelegates.h"

#include <QElapsedTimer>

#include <algorithm>
#include <mutex>
#include <cmath>

// --- ProcesViewModelHelper ----------------------------------------------------

bool ProcesViewModelHelper::isBefore(float a, float b)
{
    // Descending; NaN is below every number, so the order is a strict weak
    // order for any values and the stable sort keeps equal rows in place.
    if (std::isnan(a))
        return false;
    // Here a is a number and goes before the NaN: 3, NaN, 5 are sorted to 5, 3, NaN. Two NaNs were
    // already answered with false above, so they count as equal.
    if (std::isnan(b))
        return true;
    return a > b;
}

ProcessFigures ProcessFigures::fromFacade(SystemInfoManager *facade)
{
    // The closures hold a guarded pointer and may outlive the facade; once it is gone they answer
    // false, -1 and 0, as they would without data.
    QPointer<SystemInfoManager> f(facade);
    ProcessFigures figures;
    figures.cpuAvailable = [f] { return f && f->availableCPUUsageForProcess(); };
    figures.cpuFor = [f](unsigned long pid) { return f ? f->cpuUsageForProcess(pid) : -1.0f; };
    figures.totalRAMGiB = [f] { return f ? f->getSystemRAMInfo().totalRAM() : 0.0f; };
    return figures;
}

void ProcesViewModelHelper::updateLastApps(bool isSortedByCPU, const std::vector<RunningApplication> &applications)
{
    const float totalGiB = m_figures.totalRAMGiB ? m_figures.totalRAMGiB() : 0.0f;
    // With 8 GiB in the machine, a process that holds 2 GiB gets 2147483648 / 8589934592 = 0.25, a
    // fraction and not yet a percent.
    const float totalBytes = totalGiB * 1073741824.0f;
    std::vector<lastAppInfo> rows;
    rows.reserve(applications.size());
    for (const RunningApplication &app : applications) {
        // Skipping these also keeps the cast below from turning a negative id into a huge unsigned
        // one.
        if (app.pid <= 0)
            continue;
        lastAppInfo row;
        row.cpuUsage = m_figures.cpuFor ? m_figures.cpuFor((unsigned long)app.pid) : -1.0f;
        // The first name that is not empty wins; the command comes last and is taken even when
        // empty, so a title can be empty.
        row.title = !app.localizedName.isEmpty() ? app.localizedName
                                                 : !app.bundleIdentifier.isEmpty() ? app.bundleIdentifier
                                                                                   : app.command;
        // Without a memory total there is no share to show: 0, never inf or NaN.
        const float share = totalBytes > 0 ? float(app.residentBytes) / totalBytes : 0.0f;
        row.memoryUsage = std::isfinite(share) ? share : 0.0f;
        rows.push_back(std::move(row));
    }
    if (isSortedByCPU)
        std::stable_sort(rows.begin(), rows.end(),
                         [](const lastAppInfo &a, const lastAppInfo &b) { return isBefore(a.cpuUsage, b.cpuUsage); });
    else
        std::stable_sort(rows.begin(), rows.end(), [](const lastAppInfo &a, const lastAppInfo &b) {
            return isBefore(a.memoryUsage, b.memoryUsage);
        });
    m_lastApps = std::move(rows);
}

QString ProcesViewModelHelper::titleForAppAt(qint64 index) const
{
    // Both bounds are tested while the index is still signed; cast to size_t, -1 would become a
    // huge position.
    return index >= 0 && index < countOfApps() ? m_lastApps[size_t(index)].title : QString();
}

float ProcesViewModelHelper::ramForAppAt(qint64 index) const
{
    if (index < 0 || index >= countOfApps())
        return 0.0f;
    // A row may hold a negative share for memory that could not be read; its reader gets 0.
    return std::max(0.0f, m_lastApps[size_t(index)].memoryUsage);
}

float ProcesViewModelHelper::cpuForAppAt(qint64 index) const
{
    // Not clamped as the RAM share is: callers compare with -1 to learn that there is no CPU
    // figure, and an index outside the list gives the same answer.
    return index >= 0 && index < countOfApps() ? m_lastApps[size_t(index)].cpuUsage : -1.0f;
}

float ProcesViewModelHelper::totalRamUsage() const
{
    float sum = 0;
    for (const lastAppInfo &row : m_lastApps)
        sum += row.memoryUsage;
    // The rows hold fractions and the total is a percent: 0.25 and 0.1 give 35.
    return 100.0f * sum;
}

float ProcesViewModelHelper::totalCPULoad() const
{
    float sum = 0;
    for (const lastAppInfo &row : m_lastApps)
        sum += row.cpuUsage;
    return sum;
}

// --- ProcessesViewModel ---------------------------------------------------------

const char *const ProcessesViewModel::preferedCPUKey = "is_processes_prefered_cpu";

namespace {
ProcessesViewModel::ApplicationsSource systemSource()
{
    // One lister for every processes widget: its buffers and the desktop
    // entries it read are kept between refreshes.
    static const auto shared = std::make_shared<RunningApplications>();
    // The widgets refresh on one shared tick, so one scan serves all of
    // them: a list younger than a second is handed out again.
    struct LastScan
    {
        std::mutex lock;
        QElapsedTimer age;
        std::vector<RunningApplication> apps;
    };
    static const auto last = std::make_shared<LastScan>();
    // Each source holds the lister, so a scan still running on a worker at
    // exit never reaches a destroyed one.
    return [lister = shared, last = last] {
        // Held during the scan as well: a second caller waits, then finds a fresh list and copies
        // it instead of reading again. The returned copy is made before the lock is released.
        std::lock_guard<std::mutex> guard(last->lock);
        // A timer that was never started is not valid, so the first call scans. The age counts
        // from the end of a scan: at 999 ms the list is reused, at 1000 it is read again.
        if (!last->age.isValid() || last->age.elapsed() >= 1000) {
            lister->list(last->apps);
            last->age.start();
        }
        return last->apps;
    };
}
} // namespace

ProcessesViewModel::ProcessesViewModel(SystemInfoManager *systemInfoManager, ApplicationsSource source,
                                       bool scanOnWorker, QObject *parent)
    : BaseViewModel(parent), m_systemInfoManager(systemInfoManager),
      m_processHelpler(ProcessFigures::fromFacade(systemInfoManager)),
      m_source(source ? std::move(source) : systemSource()), m_scanOnWorker(scanOnWorker)
{
    setUp();
}

// The listing runs in place here, so the rows are ready when the call that asked for them returns.
ProcessesViewModel::ProcessesViewModel(ProcessFigures figures, ApplicationsSource source, QObject *parent)
    : BaseViewModel(parent), m_processHelpler(std::move(figures)), m_source(std::move(source)), m_scanOnWorker(false)
{
    setUp();
}

void ProcessesViewModel::setUp()
{
    // Read once per model; from then on setPreferedCPUSort changes this copy and the stored
    // default together.
    m_preferedCPUSort = UserDefaults::standard().boolForKey(QLatin1String(preferedCPUKey));
    m_ticker = SharedSampler::of(m_systemInfoManager, this, "processes",
                                 UpdateFrequencyManager::Process);
    connect(m_ticker, &SharedSampler::sampled, this, [this] {
        if (m_shown)
            updateAppsInfo();
    });
    const QString state = QStringLiteral("k_qrl_did_change_state");
    // Only the plugin says that its state changed.
    DistributedNotificationCenter::defaultCenter().addObserverFrom(
        state, ExtensionDataProvider::pluginBusName(), this,
        [this](const Notification &, const DistributedSender &) { didChangeAppInfo(); });
    // The same name is watched inside this process too. Delivery on the main thread matters,
    // because a refresh uses m_scanInFlight and the delegate without a lock.
    NotificationCenter::defaultCenter().addObserver(state, this, [this](const Notification &) { didChangeAppInfo(); },
                                                    NotificationCenter::Delivery::MainThread);
}

ProcessesViewModel::~ProcessesViewModel()
{
    // Leaves the shared tick first, then drops the observers, whose callbacks capture this.
    setShown(false);
    DistributedNotificationCenter::defaultCenter().removeObserver(this);
    NotificationCenter::defaultCenter().removeObserver(this);
}

void ProcessesViewModel::setShown(bool shown)
{
    // Set before the sampler is told, so that a tick coming out of that call already sees the new
    // state. The refresh here is for a sampler that answers false; hiding starts none.
    m_shown = shown;
    if (m_ticker && !m_ticker->setShown(this, shown) && shown)
        updateAppsInfo();
}

void ProcessesViewModel::setDelegate(BaseViewModelDelegate *delegate)
{
    // The delegate has to be stored first, since updateAppsInfo returns at once without one. That
    // also makes passing null a plain detach.
    BaseViewModel::setDelegate(delegate);
    updateAppsInfo();
}

bool ProcessesViewModel::cpuSortingAvailable() const
{
    const ProcessFigures &f = m_processHelpler.figures();
    return f.cpuAvailable && f.cpuAvailable();
}

bool ProcessesViewModel::isSortedByCPU() const
{
    // With CPU preferred but no table from the sampler, rows go by memory while the preference
    // stays stored, so CPU order returns with the data.
    return m_preferedCPUSort && cpuSortingAvailable();
}

void ProcessesViewModel::setPreferedCPUSort(bool on)
{
    m_preferedCPUSort = on;
    UserDefaults::standard().setBool(QLatin1String(preferedCPUKey), on);
}

void ProcessesViewModel::changeSort(bool byCPU)
{
    // The preference goes first because the rows are sorted by it. If a scan is already running,
    // the request below starts no other, but that scan's rows come out in the new order.
    setPreferedCPUSort(byCPU);
    updateAppsInfo();
}

void ProcessesViewModel::updateAppsInfo()
{
    if (!delegateAs<ProcessViewModelDelegate>())
        return;
    if (!m_scanOnWorker) {
        applyApplications(m_source ? m_source() : std::vector<RunningApplication>());
        return;
    }
    // Reading /proc can take milliseconds with many processes: it runs on a
    // worker and the rows are built here when it is done. Requests during a
    // scan are answered by that scan.
    if (m_scanInFlight)
        return;
    m_scanInFlight = true;
    QPointer<ProcessesViewModel> self(this);
    // Copied so that the worker reads no member of a model that may be destroyed meanwhile; self
    // is tested only back on the main queue.
    ApplicationsSource source = m_source;
    GlobalQueue::async([self, source] {
        auto apps = std::make_shared<std::vector<RunningApplication>>(source());
        MainQueue::async([self, apps] {
            if (!self)
                return;
            // Cleared before the rows are applied and even without a delegate; left set, it would
            // turn away each later refresh.
            self->m_scanInFlight = false;
            if (self->delegateAs<ProcessViewModelDelegate>())
                self->applyApplications(*apps);
        });
    });
}

void ProcessesViewModel::applyApplications(const std::vector<RunningApplication> &applications)
{
    m_processHelpler.updateLastApps(isSortedByCPU(), applications);
    // The totals are stored before the delegate is told, because it may read them during that
    // call.
    m_totalRAMLoad = m_processHelpler.totalRamUsage();
    m_totalCPULoad = m_processHelpler.totalCPULoad();
    if (auto *d = delegateAs<ProcessViewModelDelegate>())
        d->processViewewModelDidUpdateData();
}
