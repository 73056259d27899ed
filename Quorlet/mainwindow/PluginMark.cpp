/*
 * Works from its three arguments alone, and a running plugin outweighs the other two.
 */
#include "mainwindow/PluginMark.h"

bool needShowPluginMark(bool pluginRunning, bool showAtSettings, bool settingOpened)
{
    if (pluginRunning)
        return false;
    return showAtSettings && !settingOpened;
}
