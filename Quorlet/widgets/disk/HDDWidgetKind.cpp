#include "widgets/disk/HDDWidgetKind.h"

#include "engine/WidgetFactory.h"
#include "engine/WidgetManager.h"
#include "widgets/disk/HDDWindow.h"

void registerHDDWidget()
{
    WidgetFactory::registerKind(4, [](const WidgetCreationContext &ctx) -> std::unique_ptr<BaseWindowController> {
        if (!HDDWindow::layoutNames().contains(ctx.nibName))
            return nullptr;
        SystemInfoManager *facade = ctx.manager ? ctx.manager->systemInfoManager() : nullptr;
        auto viewModel = std::make_unique<HDDViewModel>(facade);
        return std::make_unique<HDDWindow>(ctx.nibName, std::move(viewModel), ctx.screenDelegate);
    });
}
