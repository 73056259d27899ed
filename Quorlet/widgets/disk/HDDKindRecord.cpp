#include "engine/WidgetKind.h"
#include "widgets/disk/HDDWidgetKind.h"

// Everything the engine, the themes and the app's windows know of the kind;
// registered by its line in the kind list (engine/WidgetKind.h).
template <>
WidgetKindRecord kindRecord<WidgetKind::Disk>()
{
    WidgetKindRecord r;
    r.kind = WidgetKind::Disk;
    r.family = QStringLiteral("HDDWindow");
    r.title = QStringLiteral("HDD");
    r.configKey = QStringLiteral("HDD");
    r.previewPrefix = QStringLiteral("hdd");
    // Designs 1 to 8.
    r.designSizes = {{{264, 72}, {176, 24}, {128, 192}, {368, 48}, {328, 88}, {328, 56}, {296, 64}, {224, 64}}};
    // Two drives or more make every design taller; design 5 grows once more at three.
    r.sizeOnMachine = [](int design, const QSizeF &size, const WidgetKindMachine &machine) {
        static const QSizeF twoOrMore[8] = {{264, 144}, {176, 58}, {256, 192}, {368, 104},
                                            {328, 130}, {328, 128}, {296, 140}, {224, 136}};
        if (machine.drives < 2 || design < 1 || design > 8)
            return size;
        if (design == 5 && machine.drives >= 3)
            return QSizeF(328, 168);
        return twoOrMore[design - 1];
    };
    // It lists its drives downward: a change of height keeps its top edge.
    r.keepsTopEdge = true;
    // Placed from a profile's widget list, design 1 stands 72 points lower.
    r.profilePlacementShift = {{QStringLiteral("HDDWindow"), -72}};
    r.minimumScales = {{QStringLiteral("HDDWindow"), 0.5}, {QStringLiteral("HDDWindow2"), 0.5}};
    r.attach = registerHDDWidget;
    return r;
}
