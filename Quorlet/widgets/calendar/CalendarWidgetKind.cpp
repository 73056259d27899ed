/*
 * Hooks the calendar into the widget factory, which can then build a window with its own new view
 * model for each request.
 */
#include "widgets/calendar/CalendarWidgetKind.h"

#include "engine/WidgetFactory.h"
#include "engine/WidgetKind.h"
#include "widgets/calendar/CalendarWindow.h"

void registerCalendarWidget()
{
    WidgetFactory::registerKind(kindNumber(WidgetKind::Calendar),
                                [](const WidgetCreationContext &ctx) -> std::unique_ptr<BaseWindowController> {
        // A name absent from the layout table gives null, not a window.
        if (!CalendarWindow::layoutNames().contains(ctx.nibName))
            return nullptr;
        return std::make_unique<CalendarWindow>(ctx.nibName, std::make_unique<CalendarViewModel>(),
                                                ctx.screenDelegate);
    });
}
