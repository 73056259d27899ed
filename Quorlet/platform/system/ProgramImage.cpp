#include "platform/system/ProgramImage.h"

#include <QFile>

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>

namespace ProgramImage {

namespace {
struct Mapping
{
    std::uintptr_t start = 0;
    std::uintptr_t stop = 0;
};

// The private, read-only mappings of files, from /proc/self/maps. Dropping the
// pages of such a mapping loses nothing: they were never written, so they come
// back from the file as they were.
QList<Mapping> readOnlyFileMappings()
{
    QList<Mapping> out;
    QFile maps(QStringLiteral("/proc/self/maps"));
    if (!maps.open(QIODevice::ReadOnly))
        return out;
    // A /proc file reports size 0, so it is read whole rather than line by line.
    const QByteArray text = maps.readAll();
    for (const QByteArray &line : text.split('\n')) {
        // "start-end perms offset dev inode path"
        const QList<QByteArray> fields = line.simplified().split(' ');
        if (fields.size() < 6 || fields[1] != "r--p" || !fields[5].startsWith('/'))
            continue;
        const QList<QByteArray> range = fields[0].split('-');
        if (range.size() != 2)
            continue;
        bool okStart = false, okStop = false;
        const Mapping m{std::uintptr_t(range[0].toULongLong(&okStart, 16)),
                        std::uintptr_t(range[1].toULongLong(&okStop, 16))};
        if (okStart && okStop)
            out.append(m);
    }
    return out;
}
} // namespace

qsizetype releasePages(const QList<Range> &ranges)
{
    const long page = sysconf(_SC_PAGESIZE);
    if (page <= 0 || ranges.isEmpty())
        return 0;
    const QList<Mapping> mappings = readOnlyFileMappings();
    const std::uintptr_t mask = ~(std::uintptr_t(page) - 1);
    qsizetype released = 0;
    for (const Range &r : ranges) {
        if (!r.data || r.size <= 0)
            continue;
        const auto first = reinterpret_cast<std::uintptr_t>(r.data);
        // Whole pages inside the range only: the pages at its ends may hold other data.
        const std::uintptr_t begin = (first + std::uintptr_t(page) - 1) & mask;
        const std::uintptr_t end = (first + std::uintptr_t(r.size)) & mask;
        if (end <= begin)
            continue;
        const bool readOnlyFile = std::any_of(mappings.begin(), mappings.end(), [&](const Mapping &m) {
            return begin >= m.start && end <= m.stop;
        });
        if (readOnlyFile && madvise(reinterpret_cast<void *>(begin), end - begin, MADV_DONTNEED) == 0)
            released += qsizetype(end - begin);
    }
    return released;
}

} // namespace ProgramImage
