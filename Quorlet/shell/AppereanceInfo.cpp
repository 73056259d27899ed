/*
 * Answers whether the desktop is dark and relays changes of that answer. One process-wide scheme
 * source serves both the query and the watch. The query falls back to the stored style, while a
 * change can arrive from the source or from a theme notification, and both routes end in the same
 * closure posted to the main queue.
 */
#include "shell/AppereanceInfo.h"

#include "platform/DistributedNotificationCenter.h"
#include "platform/Queues.h"
#include "platform/UserDefaults.h"
#include "platform/desktop/ColorScheme.h"

namespace {
std::unique_ptr<ColorSchemeSource> &source()
{
    static std::unique_ptr<ColorSchemeSource> s;
    if (!s)
        s = ColorSchemeSource::createPortalSource();
    return s;
}
} // namespace

bool AppereanceInfo::isDarkApereance()
{
    // A scheme that is neither PreferDark nor PreferLight falls through like no answer. The stored
    // text must then match exactly: "Dark" gives true, "dark" or an empty string gives false.
    if (const auto scheme = source()->scheme()) {
        if (*scheme == ColorSchemeSource::Scheme::PreferDark)
            return true;
        if (*scheme == ColorSchemeSource::Scheme::PreferLight)
            return false;
    }
    return UserDefaults::standard().stringForKey(QString::fromLatin1(kInterfaceStyleKey)) == QStringLiteral("Dark");
}

void AppereanceInfo::addObserver(QObject *context, std::function<void()> fn)
{
    if (!context || !fn)
        return;
    // Both routes share this closure, so one change announced on both may run fn twice; fn has to
    // bear repeats.
    auto deliver = [context, fn]() { MainQueue::async(fn, context); };
    source()->watch(context, deliver);
    // On this system the desktop portal speaks for the desktop's appearance:
    // a theme notification counts only from the owner of its bus name.
    DistributedNotificationCenter::defaultCenter().addObserverFrom(
        QString::fromLatin1(kThemeChangedNotification), QStringLiteral("org.freedesktop.portal.Desktop"), context,
        [deliver](const Notification &, const DistributedSender &) { deliver(); });
}

void AppereanceInfo::setSourceForTesting(std::unique_ptr<ColorSchemeSource> s)
{
    source() = s ? std::move(s) : ColorSchemeSource::createPortalSource();
}
