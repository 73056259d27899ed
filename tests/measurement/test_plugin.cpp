/*
 * Checks how plugin state changes are announced and when a plugin download is refused, with no
 * real plugin involved. A probe function stands in for the running check and returns a flag that
 * the tests flip. The provider and the download helper are used through static calls, so the
 * fixture resets state before each test and removes the hooks after it.
 */
#include "support/TestEnvironment.h"

#include "measurement/ExtensionDataProvider.h"
#include "platform/NotificationCenter.h"
#include "platform/UserDefaults.h"

#include <QDesktopServices>
#include <QObject>
#include <QUrl>
#include <gtest/gtest.h>

namespace {
bool pluginRuns = false;
bool probe()
{
    return pluginRuns;
}
} // namespace

class Plugin : public ::testing::Test
{
protected:
    void SetUp() override
    {
        TestEnvironment::resetUserDefaults();
        ExtensionDataProvider::resetStateForTesting();
        ExtensionDataProvider::setRunningProbeForTesting(probe);
        pluginRuns = false;
    }
    void TearDown() override
    {
        // The hooks outlive a test unless removed here: the usage logger captures locals of the
        // download test by reference, and a later call would write to dead variables.
        ExtensionDataProvider::setRunningProbeForTesting(nullptr);
        PluginDownloadHelper::setUsageEventLogger(nullptr);
    }
};

TEST_F(Plugin, StateChangesArePostedOnce)
{
    QObject context;
    int posts = 0;
    NotificationCenter::defaultCenter().addObserver(ExtensionDataProvider::stateNotification, &context,
                                                    [&](const Notification &) { ++posts; });
    // Asking is what detects a change. The first false matches the reset state and posts nothing;
    // going to true posts once however often it is asked, and going back to false makes two.
    EXPECT_FALSE(ExtensionDataProvider::isHelperRunned());
    EXPECT_EQ(posts, 0);
    pluginRuns = true;
    EXPECT_TRUE(ExtensionDataProvider::isHelperRunned());
    EXPECT_TRUE(ExtensionDataProvider::isHelperRunned());
    EXPECT_EQ(posts, 1);
    pluginRuns = false;
    EXPECT_FALSE(ExtensionDataProvider::isHelperRunned());
    EXPECT_EQ(posts, 2);
}

TEST_F(Plugin, BusNameAndSettingFlag)
{
    EXPECT_TRUE(ExtensionDataProvider::pluginBusName().endsWith(".dataProvider"));
    EXPECT_FALSE(ExtensionDataProvider::isSettingOpened());
    ExtensionDataProvider::setIsSettingOpened(true);
    EXPECT_TRUE(ExtensionDataProvider::isSettingOpened());
    // The setter writes through to the user defaults under this key.
    EXPECT_TRUE(UserDefaults::standard().boolForKey("k_qrl_setting_opened"));
}

TEST_F(Plugin, DownloadOpensOnlyAnHttpsPageAndNeverOffline)
{
    QString event;
    QVariantMap properties;
    PluginDownloadHelper::setUsageEventLogger([&](const QString &name, const QVariantMap &p) {
        event = name;
        properties = p;
    });
    struct Case
    {
        const char *url;
    } cases[] = {{""}, {"file:///usr/bin/xterm"}, {"http://example.com/plugin.zip"},
                 {"https://example.com/plugin.zip"}}; // the last is refused offline (tests run offline)
    for (const Case &c : cases) {
        UserDefaults::standard().setString("plugin_download_url", c.url);
        EXPECT_FALSE(PluginDownloadHelper::downloadPlugin("lock_widget")) << c.url;
    }
    // Every call above returned false, so this event came from a refused download: logging does
    // not depend on the page opening.
    EXPECT_EQ(event, "plugin.willDownload");
    EXPECT_EQ(properties.value("property").toString(), "lock_widget");
}
