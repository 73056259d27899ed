#include "widgets/SystemWidgets.h"

#include "engine/WidgetFactory.h"
#include "engine/WidgetManager.h"
#include "widgets/battery/BatteryWindow.h"
#include "widgets/cpu/CPUViewModel.h"
#include "widgets/cpu/CPUWindow.h"
#include "widgets/disk/HDDWidgetKind.h"
#include "widgets/fan/FANWindow.h"
#include "widgets/memory/RAMWidgetKind.h"
#include "widgets/processes/ProcessesWindow.h"

namespace {

// --- CPU (type 8) ------------------------------------------------------------
void registerCPU()
{
    WidgetFactory::registerKind(8, [](const WidgetCreationContext &ctx) -> std::unique_ptr<BaseWindowController> {
        if (!CPUWindow::layoutNames().contains(ctx.nibName))
            return nullptr;
        SystemInfoManager *facade = ctx.manager ? ctx.manager->systemInfoManager() : nullptr;
        FAN_Manager *fans = ctx.manager ? ctx.manager->fanManager() : nullptr;
        auto viewModel = std::make_unique<CPUViewModel>(facade, fans);
        return std::make_unique<CPUWindow>(ctx.nibName, std::move(viewModel), ctx.screenDelegate);
    });
}

// --- RAM (type 7) ------------------------------------------------------------
// (registered by the memory widget's code)

// --- HDD (type 4) ------------------------------------------------------------
// (registered by the disk widget's code)

} // namespace

void registerSystemWidgets()
{
    registerCPU();
    registerRAMWidget();
    registerHDDWidget();
    registerBatteryWidget();
    registerFanWidget();
    registerProcessesWidget();
}
