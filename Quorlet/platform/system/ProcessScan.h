#pragma once

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <vector>

// CPU time and resident size of one process at one moment.
struct ProcessSample
{
    int pid = 0;
    std::uint64_t cpuTicks = 0; // utime + stime
    std::uint64_t rssPages = 0;
};

// Parses the text of /proc/[pid]/stat (the command name may hold blanks and
// parentheses, so fields are counted from the last ')').
bool parseProcessStat(const char *data, qsizetype size, ProcessSample &out);

// Scans <root>/proc/[0-9]* reading each stat file with one read() into a reused
// buffer. No child process, no shell.
class ProcessScanner
{
public:
    explicit ProcessScanner(const QString &root = QString());
    // Fills out (cleared first, capacity kept), sorted by pid.
    bool scan(std::vector<ProcessSample> &out);
    // Resident bytes of one process from /proc/[pid]/statm; -1 when it has gone.
    qint64 residentBytes(int pid) const;
    static long ticksPerSecond();
    static long pageSize();

private:
    QByteArray m_procDir;
};

struct ProcessCpu
{
    int pid = 0;
    float percent = 0; // of one CPU, as process monitors print it
};

// CPU percentages between two sorted scans taken elapsedSeconds apart,
// busiest first, at most limit entries. Processes present in only one scan are
// left out; elapsedSeconds <= 0 gives an empty list.
std::vector<ProcessCpu> cpuPercentBetween(const std::vector<ProcessSample> &first,
                                          const std::vector<ProcessSample> &second,
                                          double elapsedSeconds, long ticksPerSecond, int limit);
