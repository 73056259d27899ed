#pragma once

// Whether the tray icon and the main window's settings tab mark the helper
// plugin: never while it runs; else when the configuration asks for it and
// the settings are not open. One rule for both, so that they agree.
bool needShowPluginMark(bool pluginRunning, bool showAtSettings, bool settingOpened);
