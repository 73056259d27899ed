#include "engine/WidgetKind.h"
#include "widgets/processes/ProcessesWindow.h"

// Everything the engine, the themes and the app's windows know of the kind;
// registered by its line in the kind list (engine/WidgetKind.h).
template <>
WidgetKindRecord kindRecord<WidgetKind::Processes>()
{
    WidgetKindRecord r;
    r.kind = WidgetKind::Processes;
    r.family = QStringLiteral("ProcessesWindow");
    r.title = QStringLiteral("Processes");
    r.configKey = QStringLiteral("Processes");
    r.previewPrefix = QStringLiteral("processes");
    // Designs 1 to 8.
    r.designSizes = {{{264, 144}, {240, 152}, {216, 176}, {296, 240}, {344, 328}, {328, 200}, {296, 232}, {304, 288}}};
    r.attach = registerProcessesWidget;
    return r;
}
