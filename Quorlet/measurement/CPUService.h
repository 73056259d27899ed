#pragma once

#include "platform/system/CpuTicks.h"

#include <QString>
#include <atomic>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

// Per-core processor load from tick differences between two samples.
class CPUService
{
public:
    // The machine's /proc/stat and topology.
    CPUService();
    // Tests: a tick source and a fixed topology.
    CPUService(std::unique_ptr<CpuTickSource> source, const CpuTopology &topology);

    // One load in 0..1 per physical core (the core's lowest-numbered thread),
    // since the previous call; the first call gives the average since boot.
    // None when /proc/stat cannot be read (logged "Error!").
    std::optional<std::vector<float>> CPUData();

    unsigned numCPUs() const { return unsigned(m_topology.logicalCount); }
    bool isHyperThreading() const { return m_topology.logicalCount != m_topology.physicalCount; }
    const CpuTopology &topology() const { return m_topology; }

    // The number of physical cores of this machine.
    static int numOfCPU();

private:
    std::unique_ptr<CpuTickSource> m_source;
    CpuTopology m_topology;
    std::vector<CpuTicks> m_previous;
    std::vector<CpuTicks> m_current;
    std::mutex m_lock;
    std::atomic<bool> m_readFailing{false};
};
