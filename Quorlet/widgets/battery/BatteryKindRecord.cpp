#include "engine/WidgetKind.h"
#include "widgets/battery/BatteryWindow.h"

// Everything the engine, the themes and the app's windows know of the kind;
// registered by its line in the kind list (engine/WidgetKind.h).
template <>
WidgetKindRecord kindRecord<WidgetKind::Battery>()
{
    WidgetKindRecord r;
    r.kind = WidgetKind::Battery;
    r.family = QStringLiteral("BatteryWindow");
    r.title = QStringLiteral("Battery");
    r.configKey = QStringLiteral("Battery");
    r.previewPrefix = QStringLiteral("battery");
    // Designs 1 to 8.
    r.designSizes = {{{112, 72}, {32, 240}, {56, 248}, {120, 80}, {40, 528}, {32, 112}, {104, 96}, {144, 144}}};
    r.needs = WidgetKindRecord::Needs::Battery;
    r.minimumScales = {{QStringLiteral("BatteryWindow3"), 0.5}, {QStringLiteral("BatteryWindow8"), 0.6},
                       {QStringLiteral("BatteryWindow6"), 1.0}};
    r.attach = registerBatteryWidget;
    return r;
}
