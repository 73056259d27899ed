#pragma once

#include <QString>
#include <QVariantMap>
#include <functional>

// The separately installed system plugin: whether it runs (it owns its D-Bus
// name on the session bus) and the user's preference about its offer.
class ExtensionDataProvider
{
public:
    ExtensionDataProvider() = delete;

    // "<application identifier>.dataProvider".
    static QString pluginBusName();
    // Whether the plugin runs; posts "k_qrl_did_change_state" on the default
    // centre when the answer differs from the previous one (initially false).
    static bool isHelperRunned();
    // "k_qrl_setting_opened" in the standard user defaults (absent = false).
    static bool isSettingOpened();
    static void setIsSettingOpened(bool opened);
    static void checkForHardUpdate() {}

    static const char *const stateNotification; // "k_qrl_did_change_state"
    static const char *const settingOpenedKey;  // "k_qrl_setting_opened"

    // Tests: answer from this function instead of the bus; null restores.
    static void setRunningProbeForTesting(bool (*probe)());
    static void resetStateForTesting();
};

// The plugin offer: logs a usage event and opens the download page in the
// browser. The page is the setting "plugin_download_url" (an https address);
// unset, or offline, it opens nothing and logs once.
class PluginDownloadHelper
{
public:
    PluginDownloadHelper() = delete;
    // True when the page was handed to the browser.
    static bool downloadPlugin(const QString &source);
    static QString extensionURL();
    // Usage events go to the shell's analytics; it installs its logger at start.
    static void setUsageEventLogger(std::function<void(const QString &, const QVariantMap &)> logger);
};
