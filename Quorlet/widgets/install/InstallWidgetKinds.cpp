// Compiled into every program that links the widgets (CMake adds it to their
// sources), so that every kind's record is known before main runs, in the app
// and in every test alike: an object inside the static library would be left
// out of a program that names nothing of it.
#include "core/AppConfig.h"
#include "engine/WidgetKind.h"
#include "widgets/WidgetKindRecords.h"

namespace {
const bool g_installed = [] {
    registerWidgetKindRecords(WidgetKindRegistry::shared());
    // The default widget configuration offers every kind there is.
    QStringList keys;
    for (const WidgetKindRecord *record : WidgetKindRegistry::shared().records())
        keys << record->configKey;
    WidgetConfig::offerByDefault(keys);
    return true;
}();
} // namespace
