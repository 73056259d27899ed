#include "widgets/memory/RAMViewModel.h"

#include "measurement/SystemInfoManager.h"
#include "measurement/UpdateFrequencyManager.h"
#include "platform/system/MemInfo.h"
#include "uikit/ViewModelDelegates.h"
#include "widgets/memory/RamFormatting.h"

#include <algorithm>
#include <cmath>

namespace {
double exactTotalFromSystem()
{
    MemInfoReader reader;
    MemInfo info;
    if (!reader.read(info))
        return 0;
    return double(info.total) / 1073741824.0;
}
} // namespace

RAMViewModel::RAMViewModel(SystemInfoManager *systemInfoManager, ExactTotal exactTotal, QObject *parent)
    : BaseViewModel(parent), m_systemInfoManager(systemInfoManager)
{
    QPointer<SystemInfoManager> facade(systemInfoManager);
    m_sampler = SharedSample<SystemRAMInfo>::of(
        systemInfoManager, this, "memory", UpdateFrequencyManager::RAM,
        [facade] { return facade ? facade->getSystemRAMInfo() : SystemRAMInfo(); });
    connect(m_sampler, &SharedSampler::sampled, this, &RAMViewModel::takeSample);
    if (m_systemInfoManager)
        m_lastRamInfo = m_sampler->current();
    m_exactTotal = exactTotal ? exactTotal() : exactTotalFromSystem();
    if (!std::isfinite(m_exactTotal) || m_exactTotal < 0)
        m_exactTotal = 0;
    m_units = 0;
    takeSample();
}

RAMViewModel::~RAMViewModel()
{
    setShown(false);
}

void RAMViewModel::setShown(bool shown)
{
    if (!m_sampler)
        return;
    if (!m_sampler->setShown(this, shown) && shown)
        takeSample();
}

void RAMViewModel::updateLastRAMInfo()
{
    if (m_sampler)
        m_sampler->sampleNow();
}

void RAMViewModel::takeSample()
{
    if (auto *d = delegateAs<RAMViewModelDelegate>()) {
        if (m_systemInfoManager && m_sampler)
            m_lastRamInfo = m_sampler->value();
        d->ramViewModelDidUpdateValues();
    }
}

float RAMViewModel::unitsCoeff() const
{
    return RamFormatting::unitsCoeff(m_units);
}

float RAMViewModel::totalRAM() const
{
    // The views derive free = total - used and the bar from used / total: with
    // the rounded-up total, free would grow by the rounding. Against the exact
    // total, used is MemTotal - MemAvailable and free MemAvailable, as free(1) says.
    return float(baseTotal() * unitsCoeff());
}

float RAMViewModel::freeRAM() const
{
    return m_lastRamInfo.freeRAM() * unitsCoeff();
}

double RAMViewModel::baseTotal() const
{
    // The exact total belongs to this machine; a sample from elsewhere (or a
    // total that disagrees by more than the rounding) keeps its own total.
    const double t = m_lastRamInfo.totalRAM();
    if (m_exactTotal > 0 && m_exactTotal <= t && t - m_exactTotal < 1.0)
        return m_exactTotal;
    return t;
}

double RAMViewModel::usedGiB() const
{
    return std::max(0.0, baseTotal() - double(m_lastRamInfo.freeRAM()));
}

float RAMViewModel::usedRAM() const
{
    return float(usedGiB() * unitsCoeff());
}

float RAMViewModel::ramUsage() const
{
    const double t = baseTotal();
    if (!(t > 0))
        return 0.0f;
    const double u = usedGiB() / t;
    return std::isfinite(u) ? float(u) : 0.0f;
}
