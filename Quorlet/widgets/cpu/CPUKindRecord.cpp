#include "engine/WidgetKind.h"
#include "widgets/cpu/CPUWidgetKind.h"

// Everything the engine, the themes and the app's windows know of the kind;
// registered by its line in the kind list (engine/WidgetKind.h).
template <>
WidgetKindRecord kindRecord<WidgetKind::CPU>()
{
    WidgetKindRecord r;
    r.kind = WidgetKind::CPU;
    r.family = QStringLiteral("CPUWindow");
    r.title = QStringLiteral("CPU");
    r.configKey = QStringLiteral("CPU");
    r.previewPrefix = QStringLiteral("cpu");
    // Designs 1 to 8.
    r.designSizes = {{{264, 40}, {176, 88}, {216, 64}, {368, 48}, {328, 184}, {368, 176}, {184, 120}, {288, 184}}};
    r.previewNames = {{1, QStringLiteral("clock_preview_s1-1")}};
    // Design 2 shows a bar per core: more than eight make it taller.
    r.sizeOnMachine = [](int design, const QSizeF &size, const WidgetKindMachine &machine) {
        return design == 2 && machine.cores > 8 ? QSizeF(176, 104) : size;
    };
    r.minimumScales = {{QStringLiteral("CPUWindow2"), 0.5}, {QStringLiteral("CPUWindow6"), 0.75}};
    r.attach = registerCPUWidget;
    return r;
}
