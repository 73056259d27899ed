#include "shell/WidgetKinds.h"

#include "engine/WidgetKind.h"

#include <QDebug>
#include <cstdlib>

void registerWidgetKinds()
{
    const WidgetKindRegistry &registry = WidgetKindRegistry::shared();
    // Every table of layouts, sizes and titles is read from the records: a
    // kind without one would be placed, sized and named as another kind.
    if (const auto missing = registry.missingKinds()) {
        qCritical().noquote() << QStringLiteral("[WIDGETS] cannot start: %1").arg(*missing);
        std::exit(EXIT_FAILURE);
    }
    for (const WidgetKindRecord *record : registry.records())
        if (record->attach)
            record->attach();
}
