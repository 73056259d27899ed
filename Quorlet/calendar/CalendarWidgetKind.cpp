/*
 * Registers a creator for widget kind 1 that builds a calendar window with a fresh view model, or
 * returns null when CalendarWindow does not list the layout name.
 */
#include "calendar/CalendarWidgetKind.h"

#include "calendar/CalendarWindow.h"
#include "engine/WidgetFactory.h"

void registerCalendarWidget()
{
    WidgetFactory::registerKind(1, [](const WidgetCreationContext &ctx) -> std::unique_ptr<BaseWindowController> {
        if (!CalendarWindow::layoutNames().contains(ctx.nibName))
            return nullptr;
        return std::make_unique<CalendarWindow>(ctx.nibName, std::make_unique<CalendarViewModel>(),
                                                ctx.screenDelegate);
    });
}
