#include "widgets/disk/HDDWidgetKind.h"

#include "engine/WidgetDesigns.h"
#include "engine/WidgetFactory.h"
#include "engine/WidgetKind.h"
#include "engine/WidgetManager.h"
#include "widgets/disk/HDDWindow.h"

#include <algorithm>

void registerHDDWidget()
{
    WidgetFactory::registerKind(kindNumber(WidgetKind::Disk),
                                [](const WidgetCreationContext &ctx) -> std::unique_ptr<BaseWindowController> {
        if (!HDDWindow::layoutNames().contains(ctx.nibName))
            return nullptr;
        SystemInfoManager *facade = ctx.manager ? ctx.manager->systemInfoManager() : nullptr;
        auto viewModel = std::make_unique<HDDViewModel>(facade);
        if (ctx.isDemo && !facade) {
            // A preview lists as many volumes as the designs size the widget
            // for on this machine (one, or up to the rows the variant shows).
            const qint64 visible = HDDWindow::layoutValuesFor(ctx.nibName).countOfVisible;
            const qint64 drives = WidgetDesigns::installed().countDrivesInfo();
            viewModel->showDemoVolumes(int(std::clamp<qint64>(drives, 1, std::max<qint64>(1, visible))));
        }
        return std::make_unique<HDDWindow>(ctx.nibName, std::move(viewModel), ctx.screenDelegate);
    });
}
