#pragma once

#include "engine/WidgetKind.h"
#include "engine/WidgetSettings.h"

// Which player a music widget follows: Spotify, or the desktop's other MPRIS
// player ("Music"). Stored as {"isPreferedSpotify": bool}.
class PlayerWidgetSettings : public WidgetSettings
{
public:
    static constexpr int kWidgetType = kindNumber(WidgetKind::Player);

    // Starts on the application-wide preferred player ("OBKPreferedPlayerIsSpotify").
    PlayerWidgetSettings();
    explicit PlayerWidgetSettings(bool isPreferedSpotify) : m_isPreferedSpotify(isPreferedSpotify) {}

    bool isPreferedSpotify() const { return m_isPreferedSpotify; }
    // Saves the layout ("need_update_widgets") when the value changes.
    void setIsPreferedSpotify(bool on);

    QJsonObject toJson() const override;
    // Null unless the value is an object with a boolean "isPreferedSpotify".
    static std::shared_ptr<PlayerWidgetSettings> fromJson(const QJsonValue &value);

private:
    bool m_isPreferedSpotify = false;
};

// Makes kind 3 states carry PlayerWidgetSettings.
void registerPlayerSettings();
