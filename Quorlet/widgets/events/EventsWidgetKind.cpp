/*
 * Ties the events widget to the engine: it registers the settings record, then a factory function
 * that builds a view model from the context's event manager and settings and moves it into a new
 * EventsWindow.
 */
#include "widgets/events/EventsWidgetKind.h"

#include "engine/WidgetFactory.h"
#include "engine/WidgetKind.h"
#include "engine/WidgetManager.h"
#include "widgets/events/EventsWindow.h"

void registerEventsWidget()
{
    EventsWidgetSettings::registerKind();
    WidgetFactory::registerKind(kindNumber(WidgetKind::Events),
                                [](const WidgetCreationContext &ctx) -> std::unique_ptr<BaseWindowController> {
        if (!EventsWindow::layoutNames().contains(ctx.nibName))
            return nullptr;
        // The state's own record, so that hidden calendars are saved with it.
        auto settings = std::dynamic_pointer_cast<EventsWidgetSettings>(ctx.settings);
        EventManager *manager = ctx.manager ? ctx.manager->eventManager() : nullptr;
        // settings is null here when the context carries no record or one of another class.
        auto viewModel = std::make_unique<EventsViewModel>(manager, settings);
        return std::make_unique<EventsWindow>(ctx.nibName, std::move(viewModel), ctx.screenDelegate);
    });
}
