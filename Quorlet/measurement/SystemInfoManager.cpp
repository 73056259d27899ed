/*
 * Collects processor, memory, drive, battery and process figures behind one object and tells
 * subscribers when processor or drive data changes. A timer samples the processor and stores the
 * result before the subscribers are called, so the getters they use see the new sample. Memory and
 * battery figures are instead fetched from their services when asked for. Each subscription is
 * recorded on both sides, in the manager's list and in the subscriber's, so either may be
 * destroyed first. A service that is null gives zeros, empty lists, or -1 for the load of a
 * process.
 */
#include "measurement/SystemInfoManager.h"

#include "measurement/BatteryUsageService.h"
#include "measurement/CPUService.h"
#include "measurement/ProcessesCPUService.h"
#include "measurement/RAMService.h"
#include "measurement/UpdateFrequencyManager.h"

#include <QDebug>
#include <algorithm>

template<typename F>
void SystemInfoManager::delegatesPerform(F call)
{
    // A callback may add, remove or destroy subscribers: walk a snapshot and
    // skip those that have left in the meantime.
    const std::vector<SystemInfoManagerDelegate *> snapshot = m_delegates;
    for (SystemInfoManagerDelegate *d : snapshot) {
        // Compares addresses only, so a subscriber destroyed by an earlier callback is not
        // dereferenced. One added during the walk is not in the snapshot and gets its first call
        // at the next event.
        if (std::find(m_delegates.begin(), m_delegates.end(), d) != m_delegates.end())
            call(d);
    }
}

SystemInfoManagerDelegate::~SystemInfoManagerDelegate()
{
    // Leave every facade joined, so that none calls a destroyed subscriber.
    const auto joined = m_joined;
    // A QPointer turns null when its manager is destroyed, so such entries are skipped.
    for (const QPointer<SystemInfoManager> &manager : joined) {
        if (manager)
            manager->forget(this);
    }
}

SystemInfoManager::SystemInfoManager(std::shared_ptr<CPUService> cpuService, std::shared_ptr<RAMService> ramService,
                                     std::shared_ptr<HDDService> hddService,
                                     std::shared_ptr<BatteryUsageService> batteryService,
                                     std::shared_ptr<ProcessesCPUService> processServices, QObject *parent)
    : QObject(parent), m_cpu(std::move(cpuService)), m_ram(std::move(ramService)), m_hdd(std::move(hddService)),
      m_battery(std::move(batteryService)), m_processes(std::move(processServices))
{
    if (m_hdd) {
        // Drive changes arrive by two routes: mount updates through this delegate call, and
        // changes in the number of volumes through the signal connected below.
        m_hdd->setDelegate(this);
        connect(m_hdd.get(), &HDDService::mountedVolumeCountChanged, this,
                &SystemInfoManager::systemDrivesCountChanged);
    }
    // Samples once at construction, so the core count and loads can be available before the first
    // timer tick.
    if (m_cpu)
        m_lastCPUUsageInfo = m_cpu->CPUData();
    m_timer.setInterval(UpdateFrequencyManager::timerIntervalMsecFor(UpdateFrequencyManager::CPU));
    connect(&m_timer, &QTimer::timeout, this, &SystemInfoManager::updateCPUUsageInfo);
    // A QTimer fires only in a thread with a running Qt event loop, so the object must live in
    // one.
    m_timer.start();
}

SystemInfoManager::~SystemInfoManager()
{
    // Cleared only while it still points here, so a delegate installed later by someone else is
    // kept.
    if (m_hdd && m_hdd->delegate() == this)
        m_hdd->setDelegate(nullptr);
    // Subscribers may outlive the manager, so it removes itself from their lists.
    for (SystemInfoManagerDelegate *d : m_delegates)
        d->m_joined.removeAll(QPointer<SystemInfoManager>(this));
}

void SystemInfoManager::updateCPUUsageInfo()
{
    if (m_cpu)
        m_lastCPUUsageInfo = m_cpu->CPUData();
    delegatesPerform([](SystemInfoManagerDelegate *d) { d->systemInfoManagerDidUpdateCPUInfo(); });
}

unsigned long SystemInfoManager::cpuCoresCount() const
{
    // The count comes from the last sample, so it is 0 until a sample exists.
    return m_lastCPUUsageInfo ? m_lastCPUUsageInfo->size() : 0;
}

float SystemInfoManager::getCPUUsageForCore(unsigned long index) const
{
    const unsigned long count = cpuCoresCount();
    // With 8 cores the valid indexes are 0 to 7. Index 8 returns 0 and warns once; further misses
    // stay silent until one occurs with a different core count.
    if (index >= count) {
        // Views ask for every core every second: said once per core count.
        if (m_saidOverCount == count)
            return 0.f;
        m_saidOverCount = count;
        qWarning().noquote() << QStringLiteral(
                                    "SystemInfoManager error: attempt get usage to core:%1 that over cores count: %2")
                                    .arg(index)
                                    .arg(count);
        return 0.f;
    }
    return (*m_lastCPUUsageInfo)[index];
}

float SystemInfoManager::totalCPUUsage() const
{
    // An empty sample must stop here, since the mean divides by its size.
    if (!m_lastCPUUsageInfo || m_lastCPUUsageInfo->empty())
        return 0.f;
    double sum = 0;
    // Each core weighs the same: loads of 10, 20 and 60 give 90 / 3 = 30.
    for (float load : *m_lastCPUUsageInfo)
        sum += load;
    return float(sum / double(m_lastCPUUsageInfo->size()));
}

QList<DriveStorageInfo> SystemInfoManager::getSystemDrivesInfo()
{
    return m_hdd ? m_hdd->availableStorages() : QList<DriveStorageInfo>();
}

int SystemInfoManager::countOfSystemDrives() const
{
    return m_hdd ? m_hdd->mountedVolumeCount() : 0;
}

SystemRAMInfo SystemInfoManager::getSystemRAMInfo()
{
    // Both start at zero, which is what the caller gets when there is no memory service.
    float freeGiB = 0, totalGiB = 0;
    if (m_ram)
        m_ram->sample(freeGiB, totalGiB);
    return SystemRAMInfo(freeGiB, totalGiB);
}

QList<BatteryInfo> SystemInfoManager::systemBatteriesInfo()
{
    QList<BatteryInfo> list;
    if (!m_battery)
        return list;
    // The count is asked for again on each pass, so the loop follows a battery that appears or
    // goes while the list is built.
    for (int i = 0; i < m_battery->countOfBatteries(); ++i) {
        list.append(BatteryInfo(m_battery->getMaxBatteryLevel(i), m_battery->getCurrentBatteryLevelForBattery(i),
                                m_battery->isBatteryCharging(i), m_battery->isBatteryConnectedToAC(i),
                                qint64(m_battery->timeToBattery(i))));
    }
    return list;
}

void SystemInfoManager::addSystemInfoManagerDelegate(SystemInfoManagerDelegate *delegate)
{
    // Null and repeated subscribers are ignored. A subscriber is therefore in the list once, gets
    // one call per event, and one removal is enough.
    if (!delegate || std::find(m_delegates.begin(), m_delegates.end(), delegate) != m_delegates.end())
        return;
    m_delegates.push_back(delegate);
    // The counterpart of the entry above; the subscriber's destructor uses it to find the managers
    // it must leave.
    delegate->m_joined.append(QPointer<SystemInfoManager>(this));
}

void SystemInfoManager::removeSystemInfoManagerDelegate(SystemInfoManagerDelegate *delegate)
{
    const auto it = std::find(m_delegates.begin(), m_delegates.end(), delegate);
    if (it == m_delegates.end())
        return;
    // Both records are removed together. If only the list entry went, the subscriber would still
    // hold a manager it no longer belongs to.
    m_delegates.erase(it);
    delegate->m_joined.removeAll(QPointer<SystemInfoManager>(this));
}

void SystemInfoManager::forget(SystemInfoManagerDelegate *delegate)
{
    // Called from the subscriber's destructor, so it leaves the subscriber's own list alone and
    // only drops the pointer here.
    m_delegates.erase(std::remove(m_delegates.begin(), m_delegates.end(), delegate), m_delegates.end());
}

bool SystemInfoManager::availableCPUUsageForProcess() const
{
    return m_processes && m_processes->isAvailable();
}

float SystemInfoManager::cpuUsageForProcess(unsigned long pid) const
{
    // -1 sets a missing service apart from a process with a load of 0.
    return m_processes ? m_processes->cpuUsageforService(unsigned(pid)) : -1.f;
}

void SystemInfoManager::hddServiceDidUpdateMountedDrivesInfo()
{
    // Carries no data: subscribers fetch the drives themselves through getSystemDrivesInfo.
    delegatesPerform([](SystemInfoManagerDelegate *d) { d->systemInfoManagerDidUpdateHDDInfo(); });
}
