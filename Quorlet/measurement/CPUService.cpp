/*
 * Turns two readings of the CPU tick counters into one load figure per core. CPUData() fills one
 * buffer, compares it with the buffer kept from the last good reading and then swaps them, so the
 * result covers the time between the two.
 */
#include "measurement/CPUService.h"

#include <QDebug>
#include <algorithm>

namespace {
const CpuTicks *findCpu(const std::vector<CpuTicks> &ticks, int cpu)
{
    // The binary search needs the list in ascending CPU order. With lines for CPUs 0, 1 and 3,
    // asking for 2 lands on 3, and the check below turns that into null.
    const auto it = std::lower_bound(ticks.begin(), ticks.end(), cpu,
                                     [](const CpuTicks &t, int number) { return t.cpu < number; });
    return it != ticks.end() && it->cpu == cpu ? &*it : nullptr;
}
} // namespace

CPUService::CPUService()
    : CPUService(std::make_unique<ProcStatTickSource>(), CpuTopology::read())
{
}

CPUService::CPUService(std::unique_ptr<CpuTickSource> source, const CpuTopology &topology)
    : m_source(std::move(source)), m_topology(topology)
{
}

std::optional<std::vector<float>> CPUService::CPUData()
{
    // A failed read returns before the swap, so the older baseline stays and the next good call
    // covers the longer span.
    if (!m_source->read(m_current)) {
        // Asked every second: a source that stays unreadable is said once.
        if (!m_readFailing.exchange(true))
            qWarning() << "Error!";
        return std::nullopt;
    }
    m_readFailing.store(false);
    std::vector<float> loads;
    {
        std::lock_guard<std::mutex> guard(m_lock);
        // Without topology folders every online CPU counts as a core.
        std::vector<int> fallback;
        const std::vector<int> *cores = &m_topology.primaryThreads;
        if (cores->empty()) {
            for (const CpuTicks &t : m_current)
                fallback.push_back(t.cpu);
            cores = &fallback;
        }
        loads.reserve(cores->size());
        for (int cpu : *cores) {
            // /proc/stat lists CPUs in ascending order; offline ones have no line.
            const CpuTicks *now = findCpu(m_current, cpu);
            // A skipped core leaves no gap: with cores 0, 2 and 4 and CPU 2 offline, index 1 of
            // the result is CPU 4.
            if (!now)
                continue;
            // A CPU missing from the last reading is measured from zero ticks, as on the first
            // call.
            const CpuTicks *before = findCpu(m_previous, cpu);
            const CpuTicks zero{cpu};
            loads.push_back(cpuLoadBetween(before ? *before : zero, *now));
        }
    }
    m_previous.swap(m_current);
    return loads;
}

int CPUService::numOfCPU()
{
    // Read once per process; later topology changes do not show here.
    static const int cores = [] {
        const CpuTopology topo = CpuTopology::read();
        return std::max(1, topo.physicalCount);
    }();
    return cores;
}
