#pragma once

#include "measurement/FANInfo.h"
#include "uikit/BaseViewModel.h"
#include "widgets/common/SharedSampling.h"

#include <QPointer>
#include <optional>

class FAN_Manager;

// Takes the first fan from one sample shared by every fan widget: read at the
// fan update rate while one of them is shown, and whenever the system
// plugin's state changes; tells its delegate (the window).
class FAN_ViewModel : public BaseViewModel
{
    Q_OBJECT
public:
    explicit FAN_ViewModel(FAN_Manager *fanManager, QObject *parent = nullptr);
    ~FAN_ViewModel() override;

    // One shared sample now; every fan widget takes it and tells its delegate.
    void updateFanInfo();
    // Whether the widget is on screen: the fans are read only while some fan
    // widget is, and a widget that shows gets a fresh sample at once.
    void setShown(bool shown);

    // A sample was taken: only a missing fan manager makes the fan unavailable.
    bool isAvailable() const { return m_lastFanInfo.has_value(); }
    // rpm; 0 for a negative reading.
    float fanSpeed() const;
    // actual / maximum; 0 for a negative reading or 0 / 0. A spinning fan
    // without a known maximum (0, or -1 when unread) gives a load that is
    // not finite.
    float fanLoad() const;

    const std::optional<FANInfo> &lastFanInfo() const { return m_lastFanInfo; }
    SharedSampler *sampler() const { return m_sampler; }

private:
    using Sample = std::optional<FANInfo>;
    void takeSample();

    QPointer<FAN_Manager> m_fanManager;
    std::optional<FANInfo> m_lastFanInfo;
    QPointer<SharedSample<Sample>> m_sampler;
};
