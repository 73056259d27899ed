/*
 * Forwards events to the analytics manager, using the name-only call when there are no properties.
 */
#include "core/UsageEvents.h"

#include "core/AnalityManager.h"

namespace UsageEvents {
void log(const QString &name, const QVariantMap &properties)
{
    if (properties.isEmpty())
        AnalityManager::logEvent(name);
    else
        AnalityManager::logEvent(name, properties);
}
} // namespace UsageEvents
