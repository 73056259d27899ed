#include "engine/WidgetKind.h"
#include "widgets/calendar/CalendarWidgetKind.h"

// Everything the engine, the themes and the app's windows know of the kind;
// registered by its line in the kind list (engine/WidgetKind.h).
template <>
WidgetKindRecord kindRecord<WidgetKind::Calendar>()
{
    WidgetKindRecord r;
    r.kind = WidgetKind::Calendar;
    r.family = QStringLiteral("CalendarWindow");
    r.title = QStringLiteral("Calendar");
    r.configKey = QStringLiteral("Calendar");
    r.previewPrefix = QStringLiteral("calendar");
    // Designs 1 to 8.
    r.designSizes = {{{232, 248}, {368, 232}, {304, 264}, {496, 72}, {344, 256}, {328, 184}, {296, 272}, {240, 264}}};
    r.attach = registerCalendarWidget;
    return r;
}
