/*
 * Parses meminfo text in place, without allocating per line, into byte counts. The reader keeps
 * its path and buffer between calls and passes the bytes to the parser, which can also be used
 * alone.
 */
#include "platform/system/MemInfo.h"
#include "platform/system/FileReader.h"

#include <cstring>

bool parseMemInfo(const char *data, qsizetype size, MemInfo &out)
{
    out = MemInfo();
    const char *p = data;
    const char *end = data + size;
    int found = 0;
    while (p < end) {
        const char *lineEnd = static_cast<const char *>(memchr(p, '\n', size_t(end - p)));
        if (!lineEnd)
            lineEnd = end;
        const char *colon = static_cast<const char *>(memchr(p, ':', size_t(lineEnd - p)));
        if (colon) {
            const size_t nameLen = size_t(colon - p);
            const char *q = colon + 1;
            while (q < lineEnd && *q == ' ')
                ++q;
            std::uint64_t v = 0;
            while (q < lineEnd && *q >= '0' && *q <= '9')
                v = v * 10 + std::uint64_t(*q++ - '0');
            // Values marked kB are in units of 1024 bytes, so "16 kB" becomes 16384; one without
            // the unit stays as it is.
            if (q + 3 <= lineEnd && q[0] == ' ' && q[1] == 'k' && q[2] == 'B')
                v *= 1024;
            // The length must match too, so "SwapCached" or "MemTotalX" is not taken for a shorter
            // name.
            auto is = [&](const char *name) { return nameLen == strlen(name) && memcmp(p, name, nameLen) == 0; };
            if (is("MemTotal")) {
                out.total = v;
                ++found;
            } else if (is("MemFree")) {
                out.free = v;
                ++found;
            } else if (is("MemAvailable")) {
                out.available = v;
                out.hasAvailable = true;
            } else if (is("Buffers")) {
                out.buffers = v;
            } else if (is("Cached")) {
                out.cached = v;
            } else if (is("SReclaimable")) {
                out.sReclaimable = v;
            }
        }
        p = lineEnd + 1;
    }
    // MemTotal and MemFree are required; the other fields may be missing and then stay 0.
    return found == 2 && out.total > 0;
}

MemInfoReader::MemInfoReader(const QString &root)
    : m_path((root + QStringLiteral("/proc/meminfo")).toLocal8Bit())
{
}

bool MemInfoReader::read(MemInfo &out)
{
    // On a failed read out keeps its former content, as only the parser resets it.
    if (!SystemFiles::readInto(m_path.constData(), m_buffer))
        return false;
    return parseMemInfo(m_buffer.constData(), m_buffer.size(), out);
}
