#include "engine/WidgetKind.h"
#include "widgets/clock/ClockWidgetKind.h"

// Everything the engine, the themes and the app's windows know of the kind;
// registered by its line in the kind list (engine/WidgetKind.h).
template <>
WidgetKindRecord kindRecord<WidgetKind::Clock>()
{
    WidgetKindRecord r;
    r.kind = WidgetKind::Clock;
    r.family = QStringLiteral("ClockWindow");
    r.title = QStringLiteral("Clock");
    r.configKey = QStringLiteral("Clock");
    r.previewPrefix = QStringLiteral("clock");
    // Designs 1 to 8.
    r.designSizes = {{{368, 152}, {608, 608}, {400, 64}, {560, 176}, {328, 184}, {312, 128}, {368, 160}, {272, 272}}};
    r.hasSettings = true;
    // A clock preview shows the system's own time zone unless told otherwise.
    r.previewWithDefaultSettings = true;
    r.showsTimeOfDay = true;
    r.attach = registerClockWidget;
    return r;
}
