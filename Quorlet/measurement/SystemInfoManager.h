#pragma once

#include "measurement/BatteryInfo.h"
#include "measurement/DriveStorageInfo.h"
#include "measurement/HDDService.h"
#include "measurement/SystemRAMInfo.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <memory>
#include <optional>
#include <vector>

class CPUService;
class RAMService;
class BatteryUsageService;
class ProcessesCPUService;
class SystemInfoManager;

// A subscriber of the system facade. Both callbacks are optional. The facade
// holds subscribers weakly: a subscriber that is destroyed leaves every facade
// it joined by itself, so it is never called afterwards.
class SystemInfoManagerDelegate
{
public:
    virtual ~SystemInfoManagerDelegate();
    // After every CPU sample (rate index 0, 1 s by default).
    virtual void systemInfoManagerDidUpdateCPUInfo() {}
    // After a volume was mounted, unmounted or renamed.
    virtual void systemInfoManagerDidUpdateHDDInfo() {}

private:
    friend class SystemInfoManager;
    QList<QPointer<SystemInfoManager>> m_joined;
};

// The one object through which view models reach the machine's measurements.
// It samples the CPU on one shared timer for every CPU consumer; memory,
// volumes and batteries are read when asked. Main thread only.
class SystemInfoManager : public QObject, private HDDServiceDelegate
{
    Q_OBJECT
public:
    SystemInfoManager(std::shared_ptr<CPUService> cpuService, std::shared_ptr<RAMService> ramService,
                      std::shared_ptr<HDDService> hddService, std::shared_ptr<BatteryUsageService> batteryService,
                      std::shared_ptr<ProcessesCPUService> processServices, QObject *parent = nullptr);
    ~SystemInfoManager() override;

    // CPU: one load per physical core, 0..1, from the latest sample.
    unsigned long cpuCoresCount() const;
    // 0..1; an index at or above cpuCoresCount() logs and gives 0.
    float getCPUUsageForCore(unsigned long index) const;
    // The mean of the core loads, 0..1 (0 when there is no sample).
    float totalCPUUsage() const;
    const std::optional<std::vector<float>> &lastCPUUsageInfo() const { return m_lastCPUUsageInfo; }

    // Volumes, sampled by the volume service (see HDDService).
    QList<DriveStorageInfo> getSystemDrivesInfo();
    // How many volumes are mounted, as the volume service last read the mount
    // table (never reads it here); systemDrivesCountChanged() tells of a change.
    int countOfSystemDrives() const;
    // Memory sampled now.
    SystemRAMInfo getSystemRAMInfo();
    // One BatteryInfo per power source; empty without a battery.
    QList<BatteryInfo> systemBatteriesInfo();

    void addSystemInfoManagerDelegate(SystemInfoManagerDelegate *delegate);
    void removeSystemInfoManagerDelegate(SystemInfoManagerDelegate *delegate);

    // Processes: whether the sampler has a table, and a process's percent of
    // one CPU (-1 without data, 0 outside the table of the busiest 15).
    bool availableCPUUsageForProcess() const;
    float cpuUsageForProcess(unsigned long pid) const;

    // The timer action; public so tests can drive samples without waiting.
    void updateCPUUsageInfo();

    CPUService *cpuService() const { return m_cpu.get(); }
    RAMService *ramService() const { return m_ram.get(); }
    HDDService *hddService() const { return m_hdd.get(); }
    BatteryUsageService *batteryService() const { return m_battery.get(); }
    ProcessesCPUService *processCPUServices() const { return m_processes.get(); }
    int cpuTimerIntervalMsec() const { return m_timer.interval(); }

Q_SIGNALS:
    void systemDrivesCountChanged();

private:
    void hddServiceDidUpdateMountedDrivesInfo() override;
    void forget(SystemInfoManagerDelegate *delegate);
    template<typename F>
    void delegatesPerform(F call);

    std::shared_ptr<CPUService> m_cpu;
    std::shared_ptr<RAMService> m_ram;
    std::shared_ptr<HDDService> m_hdd;
    std::shared_ptr<BatteryUsageService> m_battery;
    std::shared_ptr<ProcessesCPUService> m_processes;
    std::optional<std::vector<float>> m_lastCPUUsageInfo;
    // The core count a view last asked beyond, said once per count.
    mutable std::optional<unsigned long> m_saidOverCount;
    std::vector<SystemInfoManagerDelegate *> m_delegates;
    QTimer m_timer;
    friend class SystemInfoManagerDelegate;
};
