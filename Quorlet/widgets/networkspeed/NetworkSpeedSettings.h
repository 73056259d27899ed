#pragma once

#include "engine/WidgetKind.h"
#include "engine/WidgetSettings.h"

#include <QJsonValue>
#include <memory>

inline constexpr const char *kNetworkSpeedSettingsDidUpdateNotification = "networkSpeedSettingsDidUpdate";

// Settings of a network-speed widget (kind 13): the seconds between updates.
// Stored as {"interval": n}.
class NetworkSpeedSettings : public WidgetSettings
{
public:
    static constexpr int kWidgetType = kindNumber(WidgetKind::NetworkSpeed);
    static constexpr double kMenuIntervals[] = {1, 2, 3, 5, 10};

    NetworkSpeedSettings() = default;

    double interval() const { return m_interval; }
    // Stores the value (an unusable one becomes the nearest menu value),
    // then posts "need_update_widgets" and "networkSpeedSettingsDidUpdate",
    // even when it did not change.
    void setInterval(double seconds);

    QJsonObject toJson() const override;
    // Null when "interval" is missing or not a number.
    static std::shared_ptr<NetworkSpeedSettings> fromJson(const QJsonValue &value);
    // Below one second or not finite: the nearest menu value.
    static double usableInterval(double seconds);

private:
    double m_interval = 1.0;
};
