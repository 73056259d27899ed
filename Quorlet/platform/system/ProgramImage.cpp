#include "platform/system/ProgramImage.h"

#include <QFile>

#include <elf.h>
#include <link.h>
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

// The private, read-only mappings of files (data or code), from /proc/self/maps.
// Dropping the pages of such a mapping loses nothing when they were never
// written: they come back from the file as they were. A mapping made
// read-only after it was written (relocated data) looks the same here, so
// callers name only ranges they know were never written.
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
        if (fields.size() < 6 || (fields[1] != "r--p" && fields[1] != "r-xp") || !fields[5].startsWith('/'))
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

namespace {
// One loaded object's (the program's or a library's) read-only segments.
struct ObjectSegments
{
    QList<Range> readOnly;
    std::uintptr_t relroStart = 0;
    std::uintptr_t relroStop = 0;
    bool codeWritten = false;
};

int collectSegments(dl_phdr_info *info, size_t, void *data)
{
    auto &objects = *static_cast<QList<ObjectSegments> *>(data);
    ObjectSegments out;
    for (int i = 0; i < info->dlpi_phnum; ++i) {
        const ElfW(Phdr) &ph = info->dlpi_phdr[i];
        const std::uintptr_t start = info->dlpi_addr + ph.p_vaddr;
        if (ph.p_type == PT_LOAD && !(ph.p_flags & PF_W)) {
            out.readOnly.append({reinterpret_cast<const void *>(start), qsizetype(ph.p_memsz)});
        } else if (ph.p_type == PT_GNU_RELRO) {
            out.relroStart = start;
            out.relroStop = start + ph.p_memsz;
        } else if (ph.p_type == PT_DYNAMIC) {
            for (auto *d = reinterpret_cast<const ElfW(Dyn) *>(start); d->d_tag != DT_NULL; ++d)
                if (d->d_tag == DT_TEXTREL || (d->d_tag == DT_FLAGS && (d->d_un.d_val & DF_TEXTREL)))
                    out.codeWritten = true;
        }
    }
    objects.append(out);
    return 0; // every object
}
} // namespace

qsizetype releaseProgramPages()
{
    QList<ObjectSegments> objects;
    dl_iterate_phdr(collectSegments, &objects);
    QList<Range> ranges;
    for (const ObjectSegments &segments : std::as_const(objects)) {
        if (segments.codeWritten)
            continue;
        for (const Range &r : segments.readOnly) {
            const auto start = reinterpret_cast<std::uintptr_t>(r.data);
            const std::uintptr_t stop = start + std::uintptr_t(r.size);
            // The relocated data lies in a segment of its own after these; the
            // cut keeps it out even where a linker put it beside one of them.
            const std::uintptr_t cutStart = std::clamp(segments.relroStart, start, stop);
            const std::uintptr_t cutStop = std::clamp(segments.relroStop, start, stop);
            if (segments.relroStop <= start || segments.relroStart >= stop || cutStart >= cutStop) {
                ranges.append(r);
                continue;
            }
            if (cutStart > start)
                ranges.append({r.data, qsizetype(cutStart - start)});
            if (stop > cutStop)
                ranges.append({reinterpret_cast<const void *>(cutStop), qsizetype(stop - cutStop)});
        }
    }
    return releasePages(ranges);
}

} // namespace ProgramImage
