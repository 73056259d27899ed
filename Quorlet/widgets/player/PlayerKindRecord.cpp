#include "engine/WidgetKind.h"
#include "widgets/player/PlayerWindow.h"

// Everything the engine, the themes and the app's windows know of the kind;
// registered by its line in the kind list (engine/WidgetKind.h).
template <>
WidgetKindRecord kindRecord<WidgetKind::Player>()
{
    WidgetKindRecord r;
    r.kind = WidgetKind::Player;
    r.family = QStringLiteral("PlayerWindow");
    r.title = QStringLiteral("Player");
    r.configKey = QStringLiteral("Player");
    r.previewPrefix = QStringLiteral("music");
    // Designs 1 to 8.
    r.designSizes = {{{248, 248}, {224, 224}, {296, 88}, {368, 104}, {328, 96}, {488, 48}, {296, 176}, {288, 88}}};
    r.hasSettings = true;
    r.minimumScales = {{QStringLiteral("PlayerWindow"), 0.6},  {QStringLiteral("PlayerWindow2"), 0.6},
                       {QStringLiteral("PlayerWindow7"), 0.6}, {QStringLiteral("PlayerWindow3"), 0.75},
                       {QStringLiteral("PlayerWindow4"), 0.75}, {QStringLiteral("PlayerWindow5"), 0.75},
                       {QStringLiteral("PlayerWindow6"), 0.75}, {QStringLiteral("PlayerWindow8"), 0.75}};
    r.attach = registerPlayerWidget;
    return r;
}
