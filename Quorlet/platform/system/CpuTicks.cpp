/*
 * Turns /proc/stat text into tick counters per CPU, two such samples into a load, and the sysfs
 * topology folders into one CPU number per physical core. ProcStatTickSource::read fills a buffer
 * it reuses and hands it to parseProcStat; cpuLoadBetween then expects two entries already paired
 * by CPU number. CpuTopology::read works apart from the ticks and shares no state with them.
 */
#include "platform/system/CpuTicks.h"
#include "platform/system/FileReader.h"

#include <QDir>
#include <QSet>
#include <algorithm>
#include <cstring>
#include <map>

namespace {

// Reads an unsigned decimal at p, advancing p; skips leading blanks.
inline std::uint64_t readNumber(const char *&p, const char *end)
{
    while (p < end && *p == ' ')
        ++p;
    std::uint64_t v = 0;
    while (p < end && *p >= '0' && *p <= '9') {
        v = v * 10 + std::uint64_t(*p - '0');
        ++p;
    }
    // Without a digit at p the result is 0 and p stays there, so columns missing from a short line
    // read as 0.
    return v;
}

} // namespace

int parseProcStat(const char *data, qsizetype size, std::vector<CpuTicks> &out)
{
    out.clear();
    const char *p = data;
    const char *end = data + size;
    while (p < end) {
        const char *lineEnd = static_cast<const char *>(memchr(p, '\n', size_t(end - p)));
        if (!lineEnd)
            lineEnd = end;
        // "cpuN ..." lines only; the aggregate line has a blank after "cpu".
        if (lineEnd - p > 4 && p[0] == 'c' && p[1] == 'p' && p[2] == 'u' && p[3] >= '0' && p[3] <= '9') {
            // Starts at the digits: "cpu12 500 3" gives cpu 12, user 500, nice 3.
            const char *q = p + 3;
            CpuTicks t;
            t.cpu = int(readNumber(q, lineEnd));
            t.user = readNumber(q, lineEnd);
            t.nice = readNumber(q, lineEnd);
            t.system = readNumber(q, lineEnd);
            t.idle = readNumber(q, lineEnd);
            t.iowait = readNumber(q, lineEnd);
            t.irq = readNumber(q, lineEnd);
            t.softirq = readNumber(q, lineEnd);
            // The guest columns after steal are left unread, since Linux already counts them in
            // user and nice.
            t.steal = readNumber(q, lineEnd);
            out.push_back(t);
        } else if (!out.empty() && p[0] != 'c') {
            break; // the cpu lines come first; nothing more to find
        }
        p = lineEnd + 1;
    }
    return int(out.size());
}

float cpuLoadBetween(const CpuTicks &previous, const CpuTicks &current)
{
    // The counters are unsigned, so a backward step would wrap to a huge difference below.
    if (current.busy() < previous.busy() || current.idleAll() < previous.idleAll())
        return 0.f;
    const double busy = double(current.busy() - previous.busy());
    const double idle = double(current.idleAll() - previous.idleAll());
    const double total = busy + idle;
    if (!(total > 0))
        return 0.f;
    // Busy going from 100 to 130 and idle from 300 to 390 gives 30 / 120 = 0.25.
    const double load = busy / total;
    return float(std::clamp(load, 0.0, 1.0));
}

ProcStatTickSource::ProcStatTickSource(const QString &root)
    : m_path((root + QStringLiteral("/proc/stat")).toLocal8Bit())
{
}

bool ProcStatTickSource::read(std::vector<CpuTicks> &out)
{
    if (!SystemFiles::readInto(m_path.constData(), m_buffer))
        return false;
    // A readable file without a single CPU line counts as a failure.
    return parseProcStat(m_buffer.constData(), m_buffer.size(), out) > 0;
}

CpuTopology CpuTopology::read(const QString &root)
{
    CpuTopology topo;
    const QString base = root + QStringLiteral("/sys/devices/system/cpu");
    const QStringList entries = QDir(base).entryList({QStringLiteral("cpu*")}, QDir::Dirs | QDir::NoDotAndDotDot);
    std::map<std::pair<qint64, qint64>, int> cores; // (package, core) -> lowest cpu
    int logical = 0;
    for (const QString &name : entries) {
        bool ok = false;
        // The filter also matches folders such as cpufreq and cpuidle; their rest is no number, so
        // they are skipped.
        const int cpu = name.mid(3).toInt(&ok);
        if (!ok)
            continue;
        const QString topoDir = base + QLatin1Char('/') + name + QStringLiteral("/topology/");
        const qint64 core = SystemFiles::readInteger(topoDir + QStringLiteral("core_id"), -1);
        const qint64 package = SystemFiles::readInteger(topoDir + QStringLiteral("physical_package_id"), 0);
        // An offline CPU keeps its folder but loses its topology: it cannot be
        // placed on a core, and its siblings stand for that core.
        if (core < 0)
            continue;
        ++logical;
        // Core ids can repeat in another package, hence the pair. If CPUs 0 and 4 both report
        // package 0, core 0, they share one entry, which keeps 0.
        const auto key = std::make_pair(package, core);
        auto it = cores.find(key);
        if (it == cores.end())
            cores.emplace(key, cpu);
        else
            it->second = std::min(it->second, cpu);
    }
    topo.logicalCount = logical;
    topo.physicalCount = int(cores.size());
    for (const auto &c : cores)
        topo.primaryThreads.push_back(c.second);
    // The map runs in (package, core) order, which need not be CPU order.
    std::sort(topo.primaryThreads.begin(), topo.primaryThreads.end());
    return topo;
}
