/*
 * Each getter forwards to the class's makeDefault, so the caller owns the result and no JSON is
 * consulted on this path.
 */
#include "core/ConfigService.h"

std::unique_ptr<WeatherConfig> ConfigService::weatherConfig() const { return WeatherConfig::makeDefault(); }
std::unique_ptr<PluginConfig> ConfigService::pluginConfig() const { return PluginConfig::makeDefault(); }
std::unique_ptr<SkinsConfig> ConfigService::skinConfig() const { return SkinsConfig::makeDefault(); }
std::unique_ptr<WidgetConfig> ConfigService::widgetConfig() const { return WidgetConfig::makeDefault(); }
