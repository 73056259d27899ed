#include "widgets/fan/FAN_ViewModel.h"

#include "measurement/ExtensionDataProvider.h"
#include "measurement/FAN_Manager.h"
#include "measurement/UpdateFrequencyManager.h"
#include "platform/DistributedNotificationCenter.h"
#include "uikit/ViewModelDelegates.h"

#include <algorithm>
#include <cmath>

FAN_ViewModel::FAN_ViewModel(FAN_Manager *fanManager, QObject *parent)
    : BaseViewModel(parent), m_fanManager(fanManager)
{
    QPointer<FAN_Manager> fans(fanManager);
    m_sampler = SharedSample<Sample>::of(
        fanManager, this, "fan", UpdateFrequencyManager::FAN,
        [fans]() -> Sample {
            if (!fans)
                return std::nullopt;
            const QList<FANInfo> all = fans->allFans();
            return all.isEmpty() ? std::nullopt : Sample(all.constFirst());
        },
        [](SharedSample<Sample> *sampler) {
            // The plugin starting or stopping changes what the fan manager
            // can read; only the plugin itself says so (rarely: one read for
            // every fan widget).
            DistributedNotificationCenter::defaultCenter().addObserverFrom(
                QStringLiteral("k_qrl_did_change_state"), ExtensionDataProvider::pluginBusName(), sampler,
                [sampler](const Notification &, const DistributedSender &) { sampler->sampleNow(); });
        });
    m_sampler->current();
    connect(m_sampler, &SharedSampler::sampled, this, &FAN_ViewModel::takeSample);
    takeSample();
}

FAN_ViewModel::~FAN_ViewModel()
{
    setShown(false);
}

void FAN_ViewModel::setShown(bool shown)
{
    if (m_sampler && !m_sampler->setShown(this, shown) && shown)
        takeSample();
}

void FAN_ViewModel::updateFanInfo()
{
    if (m_sampler)
        m_sampler->sampleNow();
}

void FAN_ViewModel::takeSample()
{
    if (m_fanManager && m_sampler)
        m_lastFanInfo = m_sampler->value();
    else
        m_lastFanInfo.reset();
    if (auto *d = delegateAs<FANViewModelDelegate>())
        d->fanViewModelDidUpdateValues();
}

float FAN_ViewModel::fanSpeed() const
{
    if (!m_lastFanInfo)
        return 0.0f;
    const float speed = m_lastFanInfo->actualSpeed();
    return speed < 0 ? 0.0f : speed;
}

float FAN_ViewModel::fanLoad() const
{
    if (!m_lastFanInfo)
        return 0.0f;
    const float actual = m_lastFanInfo->actualSpeed();
    if (actual < 0)
        return 0.0f;
    // A maximum the sensors do not know reads -1 (hwmon rarely gives one):
    // it counts as 0, so a spinning fan has a load that is not finite rather
    // than a negative one.
    const float maximum = std::max(0.0f, m_lastFanInfo->maxSpeed());
    const float load = actual / maximum;
    return std::isnan(load) ? 0.0f : load;
}
