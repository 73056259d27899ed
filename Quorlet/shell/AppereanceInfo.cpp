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
    auto deliver = [context, fn]() { MainQueue::async(fn, context); };
    source()->watch(context, deliver);
    DistributedNotificationCenter::defaultCenter().addObserver(
        QString::fromLatin1(kThemeChangedNotification), context,
        [deliver](const Notification &, const DistributedSender &) { deliver(); });
}

void AppereanceInfo::setSourceForTesting(std::unique_ptr<ColorSchemeSource> s)
{
    source() = s ? std::move(s) : ColorSchemeSource::createPortalSource();
}
