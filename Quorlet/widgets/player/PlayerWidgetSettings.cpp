/*
 * Holds one widget's choice of player source, converts it to and from JSON, and registers how such
 * settings are created for their widget kind.
 */
#include "widgets/player/PlayerWidgetSettings.h"

#include "platform/UserDefaults.h"

#include <QJsonValue>

PlayerWidgetSettings::PlayerWidgetSettings()
    : m_isPreferedSpotify(UserDefaults::standard().boolForKey(QStringLiteral("OBKPreferedPlayerIsSpotify")))
{
}

void PlayerWidgetSettings::setIsPreferedSpotify(bool on)
{
    // Every widget writes its source at creation; saving the layout each
    // time would rewrite the file at every start.
    if (m_isPreferedSpotify == on)
        return;
    // Stored before posting, so a listener that saves at once writes the new value.
    m_isPreferedSpotify = on;
    postNeedUpdateWidgets();
}

QJsonObject PlayerWidgetSettings::toJson() const
{
    return QJsonObject{{QStringLiteral("isPreferedSpotify"), m_isPreferedSpotify}};
}

std::shared_ptr<PlayerWidgetSettings> PlayerWidgetSettings::fromJson(const QJsonValue &value)
{
    // For a non-object, toObject() yields an empty object and the flag is undefined, so this
    // lookup may precede the check.
    const QJsonValue flag = value.toObject().value(QStringLiteral("isPreferedSpotify"));
    if (!value.isObject() || !flag.isBool())
        return nullptr;
    return std::make_shared<PlayerWidgetSettings>(flag.toBool());
}

void registerPlayerSettings()
{
    // The first factory gives defaults from the stored preference; the second returns null for
    // malformed JSON.
    WidgetSettings::registerKind(
        PlayerWidgetSettings::kWidgetType, [] { return std::make_shared<PlayerWidgetSettings>(); },
        [](const QJsonValue &value) -> std::shared_ptr<WidgetSettings> { return PlayerWidgetSettings::fromJson(value); });
}
