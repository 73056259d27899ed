/*
 * Registers the clock's settings class and a factory that builds a clock window with its view
 * model.
 */
#include "widgets/clock/ClockWidgetKind.h"

#include "engine/WidgetFactory.h"
#include "engine/WidgetKind.h"
#include "widgets/clock/ClockWindow.h"

void registerClockWidget()
{
    ClockWidgetSettings::registerKind();
    WidgetFactory::registerKind(kindNumber(WidgetKind::Clock),
                                [](const WidgetCreationContext &ctx) -> std::unique_ptr<BaseWindowController> {
        // A layout name without a clock skin yields no window.
        if (!ClockWindow::layoutNames().contains(ctx.nibName))
            return nullptr;
        // The state's own record, so that a zone chosen here is saved with it.
        auto settings = std::dynamic_pointer_cast<ClockWidgetSettings>(ctx.settings);
        // If the cast gave null, the view model creates default settings of its own.
        auto viewModel = std::make_unique<ClockWidgetViewModel>(settings);
        return std::make_unique<ClockWindow>(ctx.nibName, std::move(viewModel), ctx.screenDelegate);
    });
}
