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
    updateFanInfo();
    // The plugin starting or stopping changes what the fan manager can read;
    // only the plugin itself says so.
    DistributedNotificationCenter::defaultCenter().addObserverFrom(
        QStringLiteral("k_qrl_did_change_state"), ExtensionDataProvider::pluginBusName(), this,
        [this](const Notification &, const DistributedSender &) { updateFanInfo(); });
    m_timer.setInterval(UpdateFrequencyManager::timerIntervalMsecFor(UpdateFrequencyManager::FAN));
    connect(&m_timer, &QTimer::timeout, this, [this] {
        if (!delegate()) {
            m_timer.stop(); // the window is gone
            return;
        }
        updateFanInfo();
    });
    m_timer.start();
}

FAN_ViewModel::~FAN_ViewModel()
{
    DistributedNotificationCenter::defaultCenter().removeObserver(this);
}

void FAN_ViewModel::updateFanInfo()
{
    if (m_fanManager) {
        const QList<FANInfo> fans = m_fanManager->allFans();
        m_lastFanInfo = fans.isEmpty() ? std::nullopt : std::optional<FANInfo>(fans.constFirst());
    } else {
        m_lastFanInfo.reset();
    }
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
