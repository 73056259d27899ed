#include "widgets/WidgetKindRecords.h"

#include "engine/WidgetKind.h"

// The kinds, one line each: the function in the kind's folder that fills its
// record. A kind missing here stops the app at start with a message naming it.
#define QUORLET_WIDGET_KINDS(KIND)                                                                                     \
    KIND(clockKindRecord)                                                                                              \
    KIND(calendarKindRecord)                                                                                           \
    KIND(batteryKindRecord)                                                                                            \
    KIND(playerKindRecord)                                                                                             \
    KIND(diskKindRecord)                                                                                               \
    KIND(processesKindRecord)                                                                                          \
    KIND(fanKindRecord)                                                                                                \
    KIND(memoryKindRecord)                                                                                             \
    KIND(cpuKindRecord)                                                                                                \
    KIND(eventsKindRecord)                                                                                             \
    KIND(weatherKindRecord)                                                                                            \
    KIND(stocksKindRecord)                                                                                             \
    KIND(networkDataKindRecord)                                                                                        \
    KIND(networkSpeedKindRecord)

#define QUORLET_DECLARE_KIND(function) WidgetKindRecord function();
QUORLET_WIDGET_KINDS(QUORLET_DECLARE_KIND)
#undef QUORLET_DECLARE_KIND

void registerWidgetKindRecords(WidgetKindRegistry &registry)
{
#define QUORLET_ADD_KIND(function) registry.add(function());
    QUORLET_WIDGET_KINDS(QUORLET_ADD_KIND)
#undef QUORLET_ADD_KIND
}
