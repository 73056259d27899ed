#pragma once

#include "engine/WidgetSettings.h"

#include <QTimeZone>
#include <optional>

// A clock widget's settings: the chosen time zone, or none for the machine's
// own. Stored as {"zone": null} or {"zone": {"identifier": "Asia/Kathmandu"}};
// "zone" is always written and must be present when read.
class ClockWidgetSettings : public WidgetSettings
{
public:
    ClockWidgetSettings() = default;

    std::optional<QTimeZone> timeZone() const { return m_timeZone; }
    // Stores the zone (none: the machine's) and asks for the layout to be
    // saved, on every write.
    void setTimeZone(const std::optional<QTimeZone> &zone);
    // The identifier stored for a zone this machine's database does not know:
    // the clock shows local time meanwhile, and the identifier is written
    // back unchanged so that another machine still finds it.
    QString unknownIdentifier() const { return m_unknownIdentifier; }

    QJsonObject toJson() const override;
    std::shared_ptr<WidgetSettings> duplicate(const std::shared_ptr<WidgetSettings> &self) const override;
    // Null when "zone" is missing or neither null nor an object with a text "identifier".
    static std::shared_ptr<ClockWidgetSettings> fromJson(const QJsonValue &value);

    // The kind's class in the settings registry (type 0).
    static void registerKind();

private:
    std::optional<QTimeZone> m_timeZone;
    QString m_unknownIdentifier;
};
