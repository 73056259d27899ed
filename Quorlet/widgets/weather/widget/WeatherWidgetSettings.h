#pragma once

#include "engine/WidgetSettings.h"
#include "widgets/weather/model/WeatherLocation.h"

#include <QJsonObject>
#include <QString>
#include <optional>

// The weather widget's part of the saved widget state: a place name with its
// coordinates, or nothing to follow the machine's current place.
//
// JSON: {"location": string|null, "longitude": number|null, "latitude": number|null}.
// Each member is read on its own: a missing, null or mistyped member (or
// coordinates that are not finite or outside +-90 / +-180) reads as absent and
// the others still load.
class WeatherWidgetSettings : public WidgetSettings
{
public:
    WeatherWidgetSettings() = default;

    static std::shared_ptr<WeatherWidgetSettings> fromJson(const QJsonValue &value);
    QJsonObject toJson() const override;
    // A copy that keeps the place name only; its widget resolves the
    // coordinates again.
    std::shared_ptr<WidgetSettings> duplicate(const std::shared_ptr<WidgetSettings> &self) const override;

    const std::optional<QString> &location() const { return m_location; }
    // Posts "need_update_widgets" on every assignment (the layout is saved).
    void setLocation(const std::optional<QString> &location);
    const std::optional<float> &latitude() const { return m_latitude; }
    void setLatitude(const std::optional<float> &latitude) { m_latitude = latitude; }
    const std::optional<float> &longitude() const { return m_longitude; }
    void setLongitude(const std::optional<float> &longitude) { m_longitude = longitude; }

    // Sets name and coordinates together, then posts "need_update_widgets"
    // once: the layout is saved with the whole place (saved on the name alone,
    // the coordinates would be lost and the name found again by search, maybe
    // as another place of that name). Nothing: follow the current place.
    void setPlace(const std::optional<WeatherLocation> &place);

    // The stored place when name and both coordinates are present.
    std::optional<WeatherLocation> weatherLocation() const;

    // Registers the class for widget kind 10.
    static void registerKind();

private:
    std::optional<QString> m_location;
    std::optional<float> m_latitude;
    std::optional<float> m_longitude;
};
