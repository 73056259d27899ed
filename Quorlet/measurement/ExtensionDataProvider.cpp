/*
 * Reports whether the plugin's bus name is taken, keeps a preference, and opens the download page
 * in the browser. The last known state, the test probe and the usage logger are shared by the
 * static methods for the whole process. There is no watching of the bus: a change is noticed, and
 * the notification posted, only when isHelperRunned() is called.
 */
#include "measurement/ExtensionDataProvider.h"

#include "platform/NotificationCenter.h"
#include "platform/Offline.h"
#include "platform/UserDefaults.h"
#include "platform/system/BusNames.h"

#include <QDebug>
#include <QDesktopServices>
#include <QGuiApplication>
#include <QUrl>

const char *const ExtensionDataProvider::stateNotification = "k_qrl_did_change_state";
const char *const ExtensionDataProvider::settingOpenedKey = "k_qrl_setting_opened";

namespace {
bool lastKnownRunning = false;
bool (*runningProbe)() = nullptr;
std::function<void(const QString &, const QVariantMap &)> usageLogger;

QString applicationIdentifier()
{
    // Looked up at each call, so the desktop file name must be set before the first query, or the
    // bus is asked about the fallback name.
    const QString desktop = QGuiApplication::desktopFileName();
    return desktop.isEmpty() ? QStringLiteral("io.quorlet.Quorlet") : desktop;
}
} // namespace

QString ExtensionDataProvider::pluginBusName()
{
    return applicationIdentifier() + QStringLiteral(".dataProvider");
}

bool ExtensionDataProvider::isHelperRunned()
{
    const bool running = runningProbe ? runningProbe() : BusNames::isRegisteredOnSessionBus(pluginBusName());
    if (running != lastKnownRunning) {
        // Stored before posting, so a listener that calls isHelperRunned() again and gets the same
        // answer does not set off another notification.
        lastKnownRunning = running;
        NotificationCenter::defaultCenter().post(QString::fromLatin1(stateNotification));
    }
    return running;
}

bool ExtensionDataProvider::isSettingOpened()
{
    return UserDefaults::standard().boolForKey(QString::fromLatin1(settingOpenedKey));
}

void ExtensionDataProvider::setIsSettingOpened(bool opened)
{
    UserDefaults::standard().setBool(QString::fromLatin1(settingOpenedKey), opened);
}

void ExtensionDataProvider::setRunningProbeForTesting(bool (*probe)())
{
    runningProbe = probe;
}

void ExtensionDataProvider::resetStateForTesting()
{
    // The next query that finds the plugin running counts as a change again. An installed probe
    // stays in place.
    lastKnownRunning = false;
}

QString PluginDownloadHelper::extensionURL()
{
    return UserDefaults::standard().stringForKey(QStringLiteral("plugin_download_url"));
}

void PluginDownloadHelper::setUsageEventLogger(std::function<void(const QString &, const QVariantMap &)> logger)
{
    usageLogger = std::move(logger);
}

bool PluginDownloadHelper::downloadPlugin(const QString &source)
{
    const QVariantMap properties{{QStringLiteral("property"), source}};
    // Logged before the checks, so the event counts offers, including those that open nothing.
    if (usageLogger)
        usageLogger(QStringLiteral("plugin.willDownload"), properties);
    qInfo().noquote() << "[PLUGIN] download offer from" << source;
    const QUrl url(extensionURL());
    // Only a web page goes to the browser: a file: or custom-scheme address
    // from the settings would run whatever handler it names.
    if (!url.isValid() || url.scheme() != QLatin1String("https")) {
        static bool logged = false;
        if (!logged) {
            logged = true;
            qInfo() << "[PLUGIN] no https download address set (plugin_download_url); nothing opened";
        }
        return false;
    }
    // The URL handed back here is the one opened; an invalid one means no.
    const QUrl allowed = Offline::allowed(url);
    if (!allowed.isValid()) {
        qInfo() << "[PLUGIN] offline: download page not opened";
        return false;
    }
    return QDesktopServices::openUrl(allowed);
}
