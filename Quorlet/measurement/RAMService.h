#pragma once

#include "platform/system/MemInfo.h"

#include <QVariantMap>
#include <atomic>
#include <memory>

// Memory figures in GiB: free = what programs can take without swapping
// (MemAvailable), total = MemTotal rounded up to a whole GiB.
class RAMService
{
public:
    RAMService();
    explicit RAMService(std::unique_ptr<MemInfoReader> reader);

    // {"totalRAM": float, "freeRAM": float}; zeros when /proc/meminfo is unreadable.
    QVariantMap ramData();
    // The same two figures without the map.
    void sample(float &freeGiB, float &totalGiB);

private:
    std::unique_ptr<MemInfoReader> m_reader;
    MemInfo m_info;
    std::atomic<bool> m_readFailing{false};
};
