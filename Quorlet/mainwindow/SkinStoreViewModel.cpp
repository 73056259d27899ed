/*
 * Asks a new ConfigService on each call; without a plugin configuration the answer is no.
 */
#include "mainwindow/SkinStoreViewModel.h"

#include "core/AppConfig.h"
#include "core/ConfigService.h"

bool SkinStoreViewModel::needShowPluginView() const
{
    const auto plugin = ConfigService().pluginConfig();
    return plugin && plugin->showAtSettings;
}
