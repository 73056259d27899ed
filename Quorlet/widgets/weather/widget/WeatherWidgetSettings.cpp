/*
 * Stores which place a weather widget shows and converts it to and from JSON. The place is
 * complete only with a name and both coordinates; otherwise weatherLocation() reports none. The
 * setters announce each change to the widgets, while loading fills the fields silently.
 */
#include "widgets/weather/widget/WeatherWidgetSettings.h"

#include <QJsonValue>
#include <cmath>

namespace {

// Accepts only a finite JSON number within the limit, bounds included: for latitude 90 passes,
// while 90.5, the string "55.7", null and a missing key all give nullopt.
std::optional<float> coordinate(const QJsonObject &o, const char *key, double limit)
{
    const QJsonValue v = o.value(QLatin1String(key));
    if (!v.isDouble())
        return std::nullopt;
    const double d = v.toDouble();
    if (!std::isfinite(d) || std::fabs(d) > limit)
        return std::nullopt;
    return float(d);
}

QJsonValue orNull(const std::optional<float> &v)
{
    return v ? QJsonValue(double(*v)) : QJsonValue(QJsonValue::Null);
}

} // namespace

std::shared_ptr<WeatherWidgetSettings> WeatherWidgetSettings::fromJson(const QJsonValue &value)
{
    if (!value.isObject())
        return nullptr;
    const QJsonObject o = value.toObject();
    auto s = std::make_shared<WeatherWidgetSettings>();
    const QJsonValue name = o.value(QLatin1String("location"));
    // Written straight to the field, because setLocation would post an update while settings are
    // still loading.
    if (name.isString())
        s->m_location = name.toString();
    s->m_latitude = coordinate(o, "latitude", 90.0);
    s->m_longitude = coordinate(o, "longitude", 180.0);
    return s;
}

QJsonObject WeatherWidgetSettings::toJson() const
{
    QJsonObject o;
    // An unset value is written as null, which fromJson reads back as unset.
    o.insert(QStringLiteral("location"), m_location ? QJsonValue(*m_location) : QJsonValue(QJsonValue::Null));
    o.insert(QStringLiteral("longitude"), orNull(m_longitude));
    o.insert(QStringLiteral("latitude"), orNull(m_latitude));
    return o;
}

std::shared_ptr<WidgetSettings> WeatherWidgetSettings::duplicate(const std::shared_ptr<WidgetSettings> &) const
{
    auto copy = std::make_shared<WeatherWidgetSettings>();
    copy->setLocation(m_location);
    return copy;
}

void WeatherWidgetSettings::setLocation(const std::optional<QString> &location)
{
    m_location = location;
    postNeedUpdateWidgets();
}

void WeatherWidgetSettings::setPlace(const std::optional<WeatherLocation> &place)
{
    // All three fields change before the single post, so a listener can't see a new name with old
    // coordinates.
    m_location = place ? std::optional<QString>(place->location) : std::nullopt;
    m_latitude = place ? std::optional<float>(place->latitude) : std::nullopt;
    m_longitude = place ? std::optional<float>(place->longitude) : std::nullopt;
    postNeedUpdateWidgets();
}

std::optional<WeatherLocation> WeatherWidgetSettings::weatherLocation() const
{
    if (!m_location || !m_latitude || !m_longitude)
        return std::nullopt;
    return WeatherLocation(*m_location, *m_latitude, *m_longitude);
}

void WeatherWidgetSettings::registerKind()
{
    WidgetSettings::registerKind(
        10, [] { return std::make_shared<WeatherWidgetSettings>(); },
        [](const QJsonValue &value) -> std::shared_ptr<WidgetSettings> { return fromJson(value); });
}
