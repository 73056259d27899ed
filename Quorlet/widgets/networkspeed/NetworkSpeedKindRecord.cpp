#include "engine/WidgetKind.h"
#include "widgets/NetworkMeasurementKinds.h"
#include "widgets/networkspeed/NetworkSpeedWindow.h"

// Everything the engine, the themes and the app's windows know of the kind;
// registered by its line in the kind list (engine/WidgetKind.h).
template <>
WidgetKindRecord kindRecord<WidgetKind::NetworkSpeed>()
{
    WidgetKindRecord r;
    r.kind = WidgetKind::NetworkSpeed;
    r.family = QStringLiteral("NetworkSpeedWindow");
    r.title = QStringLiteral("Network Speed");
    r.configKey = QStringLiteral("NetworkSpeed");
    r.previewPrefix = QStringLiteral("network_speed");
    // Designs 1 to 8.
    r.designSizes = {{{240, 64}, {272, 112}, {256, 112}, {400, 136}, {328, 136}, {320, 128}, {320, 200}, {360, 144}}};
    r.themePreviewNames = {{6, QStringLiteral("network_speed_preview_s3")}};
    r.hasSettings = true;
    r.minimumScales = {{QStringLiteral("NetworkSpeedWindow2"), 0.5}, {QStringLiteral("NetworkSpeedWindow6"), 0.5},
                       {QStringLiteral("NetworkSpeedWindow7"), 0.6}};
    r.attach = [] {
        registerNetworkSpeedSettings();
        registerNetworkSpeedWidget();
    };
    return r;
}
