#pragma once

#include "platform/system/RunningApplications.h"
#include "uikit/BaseViewModel.h"
#include "widgets/common/SharedSampling.h"

#include <QPointer>
#include <QString>
#include <functional>
#include <memory>
#include <vector>

class ProcessViewModelDelegate;
#include "measurement/SystemInfoManager.h"

// What the rows need of the machine besides the application list: the
// process sampler's table and the memory total. Made from the system facade;
// tests give their own.
struct ProcessFigures
{
    std::function<bool()> cpuAvailable;          // the sampler holds a table
    std::function<float(unsigned long)> cpuFor;  // percent; 0 outside the table, -1 without data
    std::function<float()> totalRAMGiB;          // the machine's memory in GiB
    static ProcessFigures fromFacade(SystemInfoManager *facade);
};

// The row builder of the processes widget: running applications with their
// share of physical memory and their CPU percent, in the chosen order.
class ProcesViewModelHelper
{
public:
    struct lastAppInfo
    {
        QString title;
        float memoryUsage = 0; // fraction of physical memory; negative when unreadable
        float cpuUsage = 0;    // percent of one core; 0 outside the sampler's table, -1 without data
    };

    explicit ProcesViewModelHelper(ProcessFigures figures) : m_figures(std::move(figures)) {}

    // Rebuilds the rows from the applications (in the order given), descending
    // by CPU or by memory. The order is stable and every value is ordered:
    // a value that is not a number sorts last.
    void updateLastApps(bool isSortedByCPU, const std::vector<RunningApplication> &applications);
    const ProcessFigures &figures() const { return m_figures; }

    qint64 countOfApps() const { return qint64(m_lastApps.size()); }
    QString titleForAppAt(qint64 index) const;
    float ramForAppAt(qint64 index) const;
    float cpuForAppAt(qint64 index) const;
    float totalRamUsage() const;
    float totalCPULoad() const;
    const std::vector<lastAppInfo> &lastApps() const { return m_lastApps; }

    // The comparator of the sort: true when a goes before b.
    static bool isBefore(float a, float b);

private:
    ProcessFigures m_figures;
    std::vector<lastAppInfo> m_lastApps;
};

// The processes widget's view model: refreshes the rows at the process rate
// (one tick shared by every processes widget, running only while one of them
// is shown, so their listings fall together and are read once) and on
// plugin-state changes, keeps the totals and the sort preference
// ("is_processes_prefered_cpu", shared by every processes widget).
class ProcessesViewModel : public BaseViewModel
{
    Q_OBJECT
public:
    // Lists the running applications; called on a worker unless the model
    // was made with scanOnWorker false (tests).
    using ApplicationsSource = std::function<std::vector<RunningApplication>()>;

    explicit ProcessesViewModel(SystemInfoManager *systemInfoManager, ApplicationsSource source = {},
                                bool scanOnWorker = true, QObject *parent = nullptr);
    // Tests: figures of their own instead of the facade's.
    ProcessesViewModel(ProcessFigures figures, ApplicationsSource source, QObject *parent = nullptr);
    ~ProcessesViewModel() override;

    // Stores the delegate and refreshes at once.
    void setDelegate(BaseViewModelDelegate *delegate);
    // Whether the widget is on screen: only shown widgets refresh on the
    // tick, and one that shows refreshes at once.
    void setShown(bool shown);

    void updateAppsInfo();
    void didChangeAppInfo() { updateAppsInfo(); }

    bool preferedCPUSort() const { return m_preferedCPUSort; }
    void setPreferedCPUSort(bool on);
    void changeSort(bool byCPU);
    bool isSortedByCPU() const;
    bool cpuSortingAvailable() const;

    quint64 runningProcesesCount() const { return quint64(m_processHelpler.countOfApps()); }
    // Indexes are handed on as signed numbers: -1 means no row.
    QString nameToProcessAtIndex(qint64 index) const { return m_processHelpler.titleForAppAt(index); }
    float ramLoadToProcessAtIndex(qint64 index) const { return m_processHelpler.ramForAppAt(index); }
    float cpuLoadToProcessAtIndex(qint64 index) const { return m_processHelpler.cpuForAppAt(index); }

    float totalCPULoad() const { return m_totalCPULoad; }
    float totalRAMLoad() const { return m_totalRAMLoad; }
    qint64 rowForTooltip() const { return m_rowForTooltip; }
    void setRowForTooltip(qint64 row) { m_rowForTooltip = row; }
    SystemInfoManager *systemInfoManager() const { return m_systemInfoManager; }
    SharedSampler *ticker() const { return m_ticker; }
    const ProcesViewModelHelper &processHelpler() const { return m_processHelpler; }

    // Applies a finished listing (the worker's result arrives here).
    void applyApplications(const std::vector<RunningApplication> &applications);

    static const char *const preferedCPUKey; // "is_processes_prefered_cpu"

private:
    void setUp();
    QPointer<SystemInfoManager> m_systemInfoManager;
    ProcesViewModelHelper m_processHelpler;
    ApplicationsSource m_source;
    bool m_scanOnWorker;
    bool m_scanInFlight = false;
    bool m_preferedCPUSort = false;
    float m_totalCPULoad = 0;
    float m_totalRAMLoad = 0;
    qint64 m_rowForTooltip = 0;
    QPointer<SharedSampler> m_ticker;
    bool m_shown = false;
};
