/*
 * Passes each event first to an optional watcher and then to the analytics manager. The watcher
 * lives in a function-local static, so it is shared by the whole process.
 */
#include "customization/CustomizationEvents.h"

#include "core/AnalityManager.h"

namespace {
std::function<void(const QString &, const QVariantMap &)> &sink()
{
    static std::function<void(const QString &, const QVariantMap &)> s;
    return s;
}
} // namespace

namespace CustomizationEvents {
void log(const QString &name, const QVariantMap &properties)
{
    // Watching does not replace sending: the event goes on to the manager afterwards.
    if (sink())
        sink()(name, properties);
    if (properties.isEmpty())
        AnalityManager::logEvent(name);
    else
        AnalityManager::logEvent(name, properties);
}

void setSinkForTesting(std::function<void(const QString &, const QVariantMap &)> s)
{
    sink() = std::move(s);
}
} // namespace CustomizationEvents
