#pragma once

#include "measurement/FANInfo.h"
#include "uikit/BaseViewModel.h"

#include <QPointer>
#include <QTimer>
#include <optional>

class FAN_Manager;

// Samples the first fan at the fan update rate and whenever the system
// plugin's state changes, and tells its delegate (the window).
class FAN_ViewModel : public BaseViewModel
{
    Q_OBJECT
public:
    explicit FAN_ViewModel(FAN_Manager *fanManager, QObject *parent = nullptr);
    ~FAN_ViewModel() override;

    // One sample, then the delegate is told.
    void updateFanInfo();

    // A sample was taken: only a missing fan manager makes the fan unavailable.
    bool isAvailable() const { return m_lastFanInfo.has_value(); }
    // rpm; 0 for a negative reading.
    float fanSpeed() const;
    // actual / maximum; 0 for a negative reading or 0 / 0. A spinning fan
    // without a known maximum (0, or -1 when unread) gives a load that is
    // not finite.
    float fanLoad() const;

    const std::optional<FANInfo> &lastFanInfo() const { return m_lastFanInfo; }
    QTimer *valuesUpdateTimer() { return &m_timer; }

private:
    QPointer<FAN_Manager> m_fanManager;
    std::optional<FANInfo> m_lastFanInfo;
    QTimer m_timer;
};
