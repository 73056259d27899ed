#include "widgets/WidgetKindRecords.h"

#include "engine/WidgetKind.h"

// Every kind of the kind list, each record from its own folder. A kind whose
// folder defines no record does not link; a registry that still lacks one
// stops the app at start with a message naming it.
#define QUORLET_DECLARE_KIND(name, number)                                                                             \
    template <>                                                                                                        \
    WidgetKindRecord kindRecord<WidgetKind::name>();
QUORLET_WIDGET_KIND_NUMBERS(QUORLET_DECLARE_KIND)
#undef QUORLET_DECLARE_KIND

void registerWidgetKindRecords(WidgetKindRegistry &registry)
{
#define QUORLET_ADD_KIND(name, number) registry.add(kindRecord<WidgetKind::name>());
    QUORLET_WIDGET_KIND_NUMBERS(QUORLET_ADD_KIND)
#undef QUORLET_ADD_KIND
}
