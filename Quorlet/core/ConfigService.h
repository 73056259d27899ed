#pragma once

#include "core/AppConfig.h"

#include <memory>

// Hands out the app's configuration: every call makes a new object with the
// built-in defaults, so a caller may change what it got without affecting
// anybody else.
class ConfigService
{
public:
    std::unique_ptr<WeatherConfig> weatherConfig() const;
    std::unique_ptr<PluginConfig> pluginConfig() const;
    std::unique_ptr<SkinsConfig> skinConfig() const;
    std::unique_ptr<WidgetConfig> widgetConfig() const;
};
