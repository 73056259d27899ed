#include "engine/WidgetKind.h"
#include "widgets/fan/FANWindow.h"

// Everything the engine, the themes and the app's windows know of the kind;
// registered by its line in the kind list (engine/WidgetKind.h).
template <>
WidgetKindRecord kindRecord<WidgetKind::Fan>()
{
    WidgetKindRecord r;
    r.kind = WidgetKind::Fan;
    r.family = QStringLiteral("FANWindow");
    r.title = QStringLiteral("FAN");
    r.configKey = QStringLiteral("FAN");
    r.previewPrefix = QStringLiteral("fan");
    // Designs 1 to 8.
    r.designSizes = {{{264, 40}, {176, 24}, {238, 19}, {392, 48}, {120, 88}, {352, 64}, {64, 120}, {64, 120}}};
    r.needs = WidgetKindRecord::Needs::Fans;
    // Design 3 has no fan widget; design 8 names one but does not offer it.
    r.designsWithoutLayout = 1u << (3 - 1);
    r.designsNotOffered = 1u << (8 - 1);
    r.minimumScales = {{QStringLiteral("FANWindow2"), 0.5}, {QStringLiteral("FANWindow7"), 0.6}};
    r.attach = registerFanWidget;
    return r;
}
