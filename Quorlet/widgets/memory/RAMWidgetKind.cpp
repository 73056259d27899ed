/*
 * Teaches the engine's factory to build the memory widget: from a creation context it makes a view
 * model and hands its ownership to a new window.
 */
#include "widgets/memory/RAMWidgetKind.h"

#include "engine/WidgetFactory.h"
#include "engine/WidgetKind.h"
#include "engine/WidgetManager.h"
#include "widgets/memory/RAMWindow.h"

void registerRAMWidget()
{
    WidgetFactory::registerKind(kindNumber(WidgetKind::Memory),
                                [](const WidgetCreationContext &ctx) -> std::unique_ptr<BaseWindowController> {
        // An unknown layout name yields null instead of a window.
        if (!RAMWindow::layoutNames().contains(ctx.nibName))
            return nullptr;
        SystemInfoManager *facade = ctx.manager ? ctx.manager->systemInfoManager() : nullptr;
        auto viewModel = std::make_unique<RAMViewModel>(facade);
        return std::make_unique<RAMWindow>(ctx.nibName, std::move(viewModel), ctx.screenDelegate);
    });
}
