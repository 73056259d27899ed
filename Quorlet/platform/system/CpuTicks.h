#pragma once

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <vector>

// Cumulative scheduler ticks of one logical CPU, as the "cpuN" lines of
// /proc/stat give them. Offline CPUs have no line, so every entry carries its
// CPU number and two samples are matched by that number, never by position.
struct CpuTicks
{
    int cpu = -1;
    std::uint64_t user = 0, nice = 0, system = 0, idle = 0, iowait = 0, irq = 0, softirq = 0, steal = 0;

    std::uint64_t busy() const { return user + nice + system + irq + softirq + steal; }
    std::uint64_t idleAll() const { return idle + iowait; }
};

// Parses the per-CPU lines of a /proc/stat text into out (cleared first; the
// aggregate "cpu" line is skipped). Returns the number of CPUs read.
int parseProcStat(const char *data, qsizetype size, std::vector<CpuTicks> &out);

// Load of one CPU between two samples, 0..1. Counters that went backwards
// (a CPU that came back online) or did not move give 0, never NaN.
float cpuLoadBetween(const CpuTicks &previous, const CpuTicks &current);

// Where per-CPU ticks come from; tests hand in captured files.
class CpuTickSource
{
public:
    virtual ~CpuTickSource() = default;
    // Fills out with the current ticks of every online CPU; false on failure.
    virtual bool read(std::vector<CpuTicks> &out) = 0;
};

// Reads <root>/proc/stat with one read() into a buffer kept between calls.
class ProcStatTickSource : public CpuTickSource
{
public:
    explicit ProcStatTickSource(const QString &root = QString());
    bool read(std::vector<CpuTicks> &out) override;

private:
    QByteArray m_path;
    QByteArray m_buffer;
};

// Physical-core topology from <root>/sys/devices/system/cpu/cpu*/topology.
struct CpuTopology
{
    int logicalCount = 0;  // online CPUs (those with topology)
    int physicalCount = 0; // distinct (package, core) pairs
    // One CPU number per physical core: the lowest-numbered thread of each core,
    // ascending. The CPU load shows one entry per physical core.
    std::vector<int> primaryThreads;

    // Reads the topology; when the folders are missing every CPU of the given
    // /proc/stat sample counts as its own core.
    static CpuTopology read(const QString &root = QString());
};
