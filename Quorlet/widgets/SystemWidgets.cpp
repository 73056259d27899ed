/*
 * Hands the registration over to each kind's own function; a kind added to this group needs its
 * header and its call here.
 */
#include "widgets/SystemWidgets.h"

#include "widgets/battery/BatteryWindow.h"
#include "widgets/cpu/CPUWidgetKind.h"
#include "widgets/disk/HDDWidgetKind.h"
#include "widgets/fan/FANWindow.h"
#include "widgets/memory/RAMWidgetKind.h"
#include "widgets/processes/ProcessesWindow.h"

void registerSystemWidgets()
{
    registerCPUWidget();
    registerRAMWidget();
    registerHDDWidget();
    registerBatteryWidget();
    registerFanWidget();
    registerProcessesWidget();
}
