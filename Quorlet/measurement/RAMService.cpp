/*
 * Reads the memory figures through m_reader and hands them out in GiB, as two floats or as a map,
 * with zeros when the read fails.
 */
#include "measurement/RAMService.h"

#include <QDebug>
#include <cmath>

namespace {
constexpr double gib = 1024.0 * 1024.0 * 1024.0;
}

RAMService::RAMService()
    : RAMService(std::make_unique<MemInfoReader>())
{
}

RAMService::RAMService(std::unique_ptr<MemInfoReader> reader)
    : m_reader(std::move(reader))
{
}

void RAMService::sample(float &freeGiB, float &totalGiB)
{
    if (!m_reader->read(m_info)) {
        // Asked every second: a file that stays unreadable is said once.
        if (!m_readFailing.exchange(true))
            qWarning() << "Error. Failed to get VM statistics";
        freeGiB = 0;
        totalGiB = 0;
        return;
    }
    // A good read re-arms the warning, so the next failure is logged again.
    m_readFailing.store(false);
    freeGiB = float(double(m_info.reclaimable()) / gib);
    // The total is rounded up, so 15.5 becomes 16, while the free figure keeps its fraction.
    totalGiB = std::ceil(float(double(m_info.total) / gib));
}

QVariantMap RAMService::ramData()
{
    float freeGiB = 0, totalGiB = 0;
    sample(freeGiB, totalGiB);
    return {{QStringLiteral("totalRAM"), totalGiB}, {QStringLiteral("freeRAM"), freeGiB}};
}
