/*
 * Passes each interval through one clamp, whether it comes from the setter or from stored JSON, so
 * m_interval never drops below one second.
 */
#include "widgets/networkspeed/NetworkSpeedSettings.h"

#include "platform/NotificationCenter.h"

#include <QJsonObject>
#include <cmath>

double NetworkSpeedSettings::usableInterval(double seconds)
{
    // NaN fails every comparison and needs its own test; minus infinity is caught here as below 1,
    // leaving only plus infinity for the next check.
    if (std::isnan(seconds) || seconds < 1)
        return kMenuIntervals[0];
    if (!std::isfinite(seconds))
        return kMenuIntervals[std::size(kMenuIntervals) - 1];
    return seconds;
}

void NetworkSpeedSettings::setInterval(double seconds)
{
    m_interval = usableInterval(seconds);
    postNeedUpdateWidgets();
    NotificationCenter::defaultCenter().post(QString::fromLatin1(kNetworkSpeedSettingsDidUpdateNotification));
}

QJsonObject NetworkSpeedSettings::toJson() const
{
    return QJsonObject{{QStringLiteral("interval"), m_interval}};
}

std::shared_ptr<NetworkSpeedSettings> NetworkSpeedSettings::fromJson(const QJsonValue &value)
{
    const QJsonValue interval = value.toObject().value(QLatin1String("interval"));
    if (!interval.isDouble())
        return nullptr;
    auto settings = std::make_shared<NetworkSpeedSettings>();
    // Writes the field directly, since setInterval would post both notifications during a load.
    settings->m_interval = usableInterval(interval.toDouble());
    return settings;
}
