#include "engine/WidgetKind.h"
#include "widgets/NetworkMeasurementKinds.h"
#include "widgets/networkdata/NetworkDataWindow.h"

#include <QUuid>

// Everything the engine, the themes and the app's windows know of the kind;
// registered by its line in the kind list (engine/WidgetKind.h).
template <>
WidgetKindRecord kindRecord<WidgetKind::NetworkData>()
{
    WidgetKindRecord r;
    r.kind = WidgetKind::NetworkData;
    r.family = QStringLiteral("NetworkDataWindow");
    r.title = QStringLiteral("Network Data");
    r.configKey = QStringLiteral("NetworkData");
    r.previewPrefix = QStringLiteral("network_data");
    // Designs 1 to 8.
    r.designSizes = {{{272, 96}, {336, 152}, {256, 136}, {320, 176}, {328, 96}, {312, 200}, {320, 104}, {360, 96}}};
    // A theme's list of per-kind pictures has it in design 1 only.
    r.designsWithoutThemePreview = 0xFEu;
    r.hasSettings = true;
    // Placed from a theme: the theme's chart period and reset interval, and a
    // history key of its own, so that it shares its traffic history with no other widget.
    r.settingsPlacedFromTheme = [](const QJsonObject &theme, const QJsonObject &defaults) {
        QJsonObject json = defaults;
        for (const char *key : {"chartPeriod", "resetInterval"})
            if (theme.contains(QLatin1String(key)))
                json.insert(QLatin1String(key), theme.value(QLatin1String(key)));
        json.insert(QStringLiteral("valuesUUID"), QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper());
        return json;
    };
    // A theme's copy names no traffic history.
    r.settingsKeptInTheme = [](const QJsonObject &placed) {
        QJsonObject json = placed;
        json.insert(QStringLiteral("valuesUUID"), QString());
        return json;
    };
    r.minimumScales = {{QStringLiteral("NetworkDataWindow2"), 0.5}};
    r.attach = [] {
        registerNetworkDataSettings();
        registerNetworkDataWidget();
    };
    return r;
}
