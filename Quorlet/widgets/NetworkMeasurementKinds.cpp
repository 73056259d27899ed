/*
 * Connects the settings of two network widget kinds with the widget engine and builds their view
 * models. Each register function hands over a type name, a maker of default settings and a decoder
 * for stored JSON. The make functions later cast a creation context's settings back to the kind's
 * own class.
 */
#include "widgets/NetworkMeasurementKinds.h"

#include "engine/WidgetFactory.h"
#include "engine/WidgetManager.h"
#include "platform/UserDefaults.h"
#include "widgets/networkdata/NetworkDataViewModel.h"
#include "widgets/networkspeed/NetworkSpeedViewModel.h"

#include <QDebug>
#include <QJsonDocument>
#include <QJsonObject>

void registerNetworkDataSettings()
{
    WidgetSettings::registerKind(
        NetworkDataSettings::kWidgetType, [] { return std::make_shared<NetworkDataSettings>(); },
        [](const QJsonValue &value) -> std::shared_ptr<WidgetSettings> {
            // The decoder never returns null: a record that decodes is used, a missing or null
            // value gives defaults without a warning, and anything else gives defaults after the
            // steps below.
            if (auto settings = NetworkDataSettings::fromJson(value))
                return settings;
            if (value.isUndefined() || value.isNull())
                return std::make_shared<NetworkDataSettings>();
            // The widget keeps a new record; what was there is kept aside.
            const QByteArray old = QJsonDocument(value.toObject()).toJson(QJsonDocument::Compact);
            qWarning().noquote() << "[TRAFFIC] network-data settings do not decode; kept aside, new ones used:"
                                 << old;
            UserDefaults::standard().keepData(QStringLiteral("NetworkDataSettings.unreadable"), old,
                                              QStringLiteral("the network data settings"));
            return std::make_shared<NetworkDataSettings>();
        });
}

void registerNetworkSpeedSettings()
{
    // Unlike network data, the result of fromJson() is passed on as it is, with no defaults put in
    // its place here.
    WidgetSettings::registerKind(
        NetworkSpeedSettings::kWidgetType, [] { return std::make_shared<NetworkSpeedSettings>(); },
        [](const QJsonValue &value) -> std::shared_ptr<WidgetSettings> { return NetworkSpeedSettings::fromJson(value); });
}

void registerNetworkMeasurementKinds()
{
    registerNetworkDataSettings();
    registerNetworkSpeedSettings();
}

// The cast gives null when the context holds no settings or those of another kind, and the view
// model is built either way.
std::unique_ptr<NetworkDataViewModel> makeNetworkDataViewModel(const WidgetCreationContext &context)
{
    // Without a widget manager it is a preview: it stores nothing.
    return std::make_unique<NetworkDataViewModel>(std::dynamic_pointer_cast<NetworkDataSettings>(context.settings),
                                                  context.manager ? context.manager->trafficCounter() : nullptr,
                                                  nullptr, NetworkDataViewModel::Clock(),
                                                  NetworkDataViewModel::Reachable(), context.manager != nullptr);
}

std::unique_ptr<NetworkSpeedViewModel> makeNetworkSpeedViewModel(const WidgetCreationContext &context)
{
    return std::make_unique<NetworkSpeedViewModel>(std::dynamic_pointer_cast<NetworkSpeedSettings>(context.settings));
}
