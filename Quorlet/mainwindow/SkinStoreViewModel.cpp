#include "mainwindow/SkinStoreViewModel.h"

#include "shell/core/AppConfig.h"
#include "shell/core/ConfigService.h"

bool SkinStoreViewModel::needShowPluginView() const
{
    const auto plugin = ConfigService().pluginConfig();
    return plugin && plugin->showAtSettings;
}
