#include "engine/WidgetKind.h"
#include "widgets/memory/RAMWidgetKind.h"

// Everything the engine, the themes and the app's windows know of the kind;
// registered by its line in the kind list (engine/WidgetKind.h).
template <>
WidgetKindRecord kindRecord<WidgetKind::Memory>()
{
    WidgetKindRecord r;
    r.kind = WidgetKind::Memory;
    r.family = QStringLiteral("RAMWindow");
    r.title = QStringLiteral("RAM");
    r.configKey = QStringLiteral("RAM");
    r.previewPrefix = QStringLiteral("ram");
    // Designs 1 to 8.
    r.designSizes = {{{264, 40}, {176, 24}, {227, 19}, {368, 48}, {264, 80}, {352, 64}, {296, 72}, {224, 96}}};
    // Design 3 has no memory widget.
    r.designsWithoutLayout = 1u << (3 - 1);
    r.minimumScales = {{QStringLiteral("RAMWindow2"), 0.5}};
    r.attach = registerRAMWidget;
    return r;
}
