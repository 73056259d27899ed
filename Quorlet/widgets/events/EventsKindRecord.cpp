#include "engine/WidgetKind.h"
#include "widgets/events/EventsWidgetKind.h"

// Everything the engine, the themes and the app's windows know of the kind;
// registered by its line in the kind list (engine/WidgetKind.h).
template <>
WidgetKindRecord kindRecord<WidgetKind::Events>()
{
    WidgetKindRecord r;
    r.kind = WidgetKind::Events;
    r.family = QStringLiteral("EventsWindow");
    r.title = QStringLiteral("Events");
    r.configKey = QStringLiteral("Events");
    r.previewPrefix = QStringLiteral("events");
    // Designs 1 to 8.
    r.designSizes = {{{224, 352}, {192, 192}, {280, 280}, {352, 224}, {328, 248}, {208, 240}, {296, 320}, {240, 240}}};
    r.hasSettings = true;
    r.minimumScales = {{QStringLiteral("EventsWindow2"), 0.5}, {QStringLiteral("EventsWindow7"), 0.5}};
    r.attach = registerEventsWidget;
    return r;
}
