#include "platform/system/ProgramImage.h"

#include <QFile>

#include <elf.h>
#include <fcntl.h>
#include <link.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <vector>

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
// read-only after it was written (relocated data) looks the same here; its
// written pages are told apart page by page (PageKinds below).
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

namespace {
// A page of a private file mapping that was ever written (a debugger's
// breakpoint, code a library patched at run time, data made read-only after
// it was written) is this process's own copy: dropped, it would come back as
// the file's bytes. /proc/self/pagemap tells such copies (present or swapped
// and not a file page) from the file's own pages.
class PageKinds
{
public:
    PageKinds()
        : m_fd(::open("/proc/self/pagemap", O_RDONLY | O_CLOEXEC))
    {
    }
    ~PageKinds()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    PageKinds(const PageKinds &) = delete;
    PageKinds &operator=(const PageKinds &) = delete;

    bool readable() const { return m_fd >= 0; }

    enum Kind : char { Keep, Absent, Resident };

    // What each page from `first` on is: the process's own copy (Keep), never
    // touched (Absent) or the file's own page in memory (Resident).
    bool kinds(std::uintptr_t first, std::size_t count, std::size_t pageSize, std::vector<Kind> &out) const
    {
        constexpr std::uint64_t present = std::uint64_t(1) << 63;
        constexpr std::uint64_t swapped = std::uint64_t(1) << 62;
        constexpr std::uint64_t filePage = std::uint64_t(1) << 61;
        out.assign(count, Keep);
        std::uint64_t entries[512];
        for (std::size_t done = 0; done < count;) {
            const std::size_t want = std::min<std::size_t>(count - done, std::size(entries));
            const off_t at = off_t((first / pageSize + done) * sizeof(std::uint64_t));
            const ssize_t got = ::pread(m_fd, entries, want * sizeof(std::uint64_t), at);
            if (got <= 0 || got % ssize_t(sizeof(std::uint64_t)) != 0)
                return false;
            const std::size_t n = std::size_t(got) / sizeof(std::uint64_t);
            for (std::size_t i = 0; i < n; ++i) {
                const std::uint64_t e = entries[i];
                if (e & present)
                    out[done + i] = (e & filePage) ? Resident : Keep;
                else
                    out[done + i] = (e & swapped) ? Keep : Absent;
            }
            done += n;
        }
        return true;
    }

private:
    int m_fd = -1;
};
} // namespace

qsizetype releasePages(const QList<Range> &ranges, int leastPages)
{
    const long page = sysconf(_SC_PAGESIZE);
    if (page <= 0 || ranges.isEmpty())
        return 0;
    const PageKinds pages;
    if (!pages.readable())
        return 0; // written pages could not be told apart: keep everything
    const QList<Mapping> mappings = readOnlyFileMappings();
    const std::uintptr_t pageSize = std::uintptr_t(page);
    const std::uintptr_t mask = ~(pageSize - 1);
    qsizetype released = 0;
    std::vector<PageKinds::Kind> kinds;
    for (const Range &r : ranges) {
        if (!r.data || r.size <= 0)
            continue;
        const auto first = reinterpret_cast<std::uintptr_t>(r.data);
        // Whole pages inside the range only: the pages at its ends may hold other data.
        const std::uintptr_t begin = (first + pageSize - 1) & mask;
        const std::uintptr_t end = (first + std::uintptr_t(r.size)) & mask;
        if (end <= begin)
            continue;
        const bool readOnlyFile = std::any_of(mappings.begin(), mappings.end(), [&](const Mapping &m) {
            return begin >= m.start && end <= m.stop;
        });
        const std::size_t count = (end - begin) / pageSize;
        if (!readOnlyFile || !pages.kinds(begin, count, pageSize, kinds))
            continue;
        // One call per run between the process's own copies, which stay.
        for (std::size_t i = 0; i < count;) {
            if (kinds[i] == PageKinds::Keep) {
                ++i;
                continue;
            }
            std::size_t j = i;
            int resident = 0;
            for (; j < count && kinds[j] != PageKinds::Keep; ++j)
                resident += kinds[j] == PageKinds::Resident;
            if (resident < std::max(1, leastPages)) {
                i = j;
                continue;
            }
            const std::uintptr_t runStart = begin + i * pageSize;
            const std::size_t runBytes = (j - i) * pageSize;
            if (madvise(reinterpret_cast<void *>(runStart), runBytes, MADV_DONTNEED) == 0)
                released += qsizetype(runBytes);
            i = j;
        }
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
    // A call that frees a few pages costs more than they are worth (each one
    // flushes the address translations of every thread), and such pages are
    // mostly the busiest, which come straight back.
    return releasePages(ranges, 16);
}

} // namespace ProgramImage
