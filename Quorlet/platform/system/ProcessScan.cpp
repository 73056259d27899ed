/*
 * Turns the kernel's text about processes into numbers, and two rounds of those numbers into CPU
 * shares. A scan walks the proc directory, has each stat line parsed into a sample and leaves the
 * samples in ascending pid order. The comparison takes two such lists, the older one first, and
 * walks them side by side, so it depends on that order. Reading the resident size of a single pid
 * needs no scan before it.
 */
#include "platform/system/ProcessScan.h"
#include "platform/system/FileReader.h"

#include <algorithm>
#include <cstring>
#include <dirent.h>
#include <unistd.h>

// The samples' fields are set only after the whole line has been accepted, so a false return
// leaves out untouched.
bool parseProcessStat(const char *data, qsizetype size, ProcessSample &out)
{
    // pid (comm) state ppid ... utime(14) stime(15) ... rss(24)
    const char *end = data + size;
    const char *p = data;
    int pid = 0;
    while (p < end && *p >= '0' && *p <= '9')
        pid = pid * 10 + (*p++ - '0');
    const char *close = nullptr;
    // In "7 (a) b) S 1" the search from the end stops at the second ')', and two characters
    // further on is the state "S".
    for (const char *q = end - 1; q >= p; --q) {
        if (*q == ')') {
            close = q;
            break;
        }
    }
    if (!close || pid <= 0)
        return false;
    p = close + 2; // field 3, the state
    int field = 3;
    std::uint64_t utime = 0, stime = 0, rss = 0;
    while (p < end && field <= 24) {
        const char *start = p;
        while (p < end && *p != ' ')
            ++p;
        if (field == 14 || field == 15 || field == 24) {
            std::uint64_t v = 0;
            for (const char *d = start; d < p && *d >= '0' && *d <= '9'; ++d)
                v = v * 10 + std::uint64_t(*d - '0');
            (field == 14 ? utime : field == 15 ? stime : rss) = v;
        }
        ++field;
        ++p;
    }
    // The counter passes 24 only once field 24 has been read, even if that field ends the text; a
    // shorter line is refused.
    if (field <= 24)
        return false;
    out.pid = pid;
    out.cpuTicks = utime + stime;
    out.rssPages = rss;
    return true;
}

ProcessScanner::ProcessScanner(const QString &root)
    : m_procDir((root + QStringLiteral("/proc/")).toLocal8Bit())
{
}

bool ProcessScanner::scan(std::vector<ProcessSample> &out)
{
    // Cleared before the directory is opened, so a failed scan leaves an empty list and not the
    // previous one.
    out.clear();
    DIR *dir = ::opendir(m_procDir.constData());
    if (!dir)
        return false;
    const int dirFd = ::dirfd(dir);
    // Paths relative to the open /proc: the kernel looks up only "<pid>/stat".
    char path[32];
    char buffer[1024];
    QByteArray large;
    while (const dirent *entry = ::readdir(dir)) {
        const char *name = entry->d_name;
        if (name[0] < '1' || name[0] > '9')
            continue;
        const size_t nameLen = strlen(name);
        // The 6 covers "/stat" and its closing NUL, so names of up to 26 characters fit.
        if (nameLen + 6 > sizeof(path))
            continue;
        memcpy(path, name, nameLen);
        memcpy(path + nameLen, "/stat", 6);
        ProcessSample s;
        const long n = SystemFiles::readSmall(dirFd, path, buffer, sizeof buffer);
        if (n >= 0) {
            if (parseProcessStat(buffer, n, s))
                out.push_back(s);
            continue;
        }
        // A stat line longer than the buffer (an unusually long name): read it whole.
        if (SystemFiles::readInto((m_procDir + QByteArray(path)).constData(), large) && parseProcessStat(large.constData(), large.size(), s))
            out.push_back(s);
    }
    ::closedir(dir);
    // readdir of /proc lists processes by ascending pid already; sort only if not.
    if (!std::is_sorted(out.begin(), out.end(), [](const ProcessSample &a, const ProcessSample &b) { return a.pid < b.pid; }))
        std::sort(out.begin(), out.end(), [](const ProcessSample &a, const ProcessSample &b) { return a.pid < b.pid; });
    return true;
}

qint64 ProcessScanner::residentBytes(int pid) const
{
    QByteArray buffer;
    const QByteArray path = m_procDir + QByteArray::number(pid) + "/statm";
    if (pid <= 0 || !SystemFiles::readInto(path.constData(), buffer) || buffer.isEmpty())
        return -1;
    // size resident shared ...
    const qsizetype blank = buffer.indexOf(' ');
    if (blank < 0)
        return -1;
    qint64 pages = 0;
    // The second number counts pages: "5000 1200 300" with pages of 4096 bytes gives 1200 * 4096 =
    // 4915200 bytes.
    for (qsizetype i = blank + 1; i < buffer.size() && buffer.at(i) >= '0' && buffer.at(i) <= '9'; ++i)
        pages = pages * 10 + (buffer.at(i) - '0');
    return pages * pageSize();
}

long ProcessScanner::ticksPerSecond()
{
    // sysconf gives -1 on failure; the lower bound of 1 keeps the value usable as a divisor.
    static const long ticks = std::max(1L, ::sysconf(_SC_CLK_TCK));
    return ticks;
}

long ProcessScanner::pageSize()
{
    static const long size = std::max(1L, ::sysconf(_SC_PAGESIZE));
    return size;
}

std::vector<ProcessCpu> cpuPercentBetween(const std::vector<ProcessSample> &first,
                                          const std::vector<ProcessSample> &second, double elapsedSeconds,
                                          long ticksPerSecond, int limit)
{
    std::vector<ProcessCpu> result;
    // Written as a negated comparison so that NaN is turned away too.
    if (!(elapsedSeconds > 0) || ticksPerSecond <= 0 || limit <= 0)
        return result;
    result.reserve(second.size());
    auto it = first.begin();
    for (const ProcessSample &s : second) {
        // The iterator never moves back: with first 3, 5, 9 and second 5, 7, it skips 3, matches
        // 5, then stops at 9 and 7 is left out.
        while (it != first.end() && it->pid < s.pid)
            ++it;
        if (it == first.end() || it->pid != s.pid)
            continue; // new process: no earlier sample to compare with
        // A pid reused by a younger process can show fewer ticks than before; the unsigned
        // difference would wrap to a huge number, so it counts as 0.
        const std::uint64_t ticks = s.cpuTicks >= it->cpuTicks ? s.cpuTicks - it->cpuTicks : 0;
        // 50 ticks at 100 per second over 2 seconds give 25; a process with several busy threads
        // can exceed 100.
        const double percent = 100.0 * double(ticks) / double(ticksPerSecond) / elapsedSeconds;
        result.push_back({s.pid, float(percent)});
    }
    const size_t keep = std::min(result.size(), size_t(limit));
    // Equal percentages are ordered by pid, so ties come out the same way each time.
    std::partial_sort(result.begin(), result.begin() + keep, result.end(), [](const ProcessCpu &a, const ProcessCpu &b) {
        return a.percent != b.percent ? a.percent > b.percent : a.pid < b.pid;
    });
    result.resize(keep);
    return result;
}
