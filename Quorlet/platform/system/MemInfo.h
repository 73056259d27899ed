#pragma once

#include <QByteArray>
#include <QString>
#include <cstdint>

// The /proc/meminfo fields the memory figures need, in bytes.
struct MemInfo
{
    std::uint64_t total = 0;
    std::uint64_t free = 0;
    std::uint64_t available = 0; // MemAvailable; 0 on kernels without it
    std::uint64_t buffers = 0;
    std::uint64_t cached = 0;
    std::uint64_t sReclaimable = 0;
    bool hasAvailable = false;

    // Memory that programs can take without swapping.
    std::uint64_t reclaimable() const
    {
        return hasAvailable ? available : free + buffers + cached + sReclaimable;
    }
};

bool parseMemInfo(const char *data, qsizetype size, MemInfo &out);

// Reads <root>/proc/meminfo with one read() into a buffer kept between calls.
class MemInfoReader
{
public:
    explicit MemInfoReader(const QString &root = QString());
    virtual ~MemInfoReader() = default;
    virtual bool read(MemInfo &out);

private:
    QByteArray m_path;
    QByteArray m_buffer;
};
