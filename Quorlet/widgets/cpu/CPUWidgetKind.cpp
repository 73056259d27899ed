/*
 * Makes the CPU widget available to the factory by registering a creator that builds a view model
 * and hands its ownership to a new window controller.
 */
#include "widgets/cpu/CPUWidgetKind.h"

#include "engine/WidgetFactory.h"
#include "engine/WidgetKind.h"
#include "engine/WidgetManager.h"
#include "widgets/cpu/CPUViewModel.h"
#include "widgets/cpu/CPUWindow.h"

void registerCPUWidget()
{
    WidgetFactory::registerKind(kindNumber(WidgetKind::CPU),
                                [](const WidgetCreationContext &ctx) -> std::unique_ptr<BaseWindowController> {
        // An unknown layout name is turned away before a view model is built and registered with
        // the facade.
        if (!CPUWindow::layoutNames().contains(ctx.nibName))
            return nullptr;
        SystemInfoManager *facade = ctx.manager ? ctx.manager->systemInfoManager() : nullptr;
        FAN_Manager *fans = ctx.manager ? ctx.manager->fanManager() : nullptr;
        auto viewModel = std::make_unique<CPUViewModel>(facade, fans);
        return std::make_unique<CPUWindow>(ctx.nibName, std::move(viewModel), ctx.screenDelegate);
    });
}
