/*
 * Exercises the configuration layer from outside: default availability tables, decoding from JSON,
 * typed access to stored settings, and the building of web addresses. Tests ask the fixture's
 * service for a fresh config object or decode one from a literal, then compare single answers. The
 * user defaults and the offline override are shared by the whole process, so the fixture resets
 * the first before a test and changes the second back after it. The address test depends on order,
 * because hosts and override are read when an address is asked for.
 */
#include "core/AppConfiguration.h"
#include "core/AppURL.h"
#include "core/ConfigService.h"
#include "core/UserDefault.h"
#include "platform/Offline.h"
#include "platform/UserDefaults.h"
#include "support/TestEnvironment.h"

#include <QJsonDocument>
#include <gtest/gtest.h>

namespace {

class AppConfigTest : public ::testing::Test
{
protected:
    void SetUp() override { TestEnvironment::resetUserDefaults(); }
    // Runs after a failed assertion too, so the 0 or 1 forced by the address test does not reach a
    // later test.
    void TearDown() override { Offline::overrideForTesting(-1); }
    ConfigService service;
};

TEST_F(AppConfigTest, SkinAvailabilityByThemeType)
{
    const auto skins = service.skinConfig();
    EXPECT_EQ(skins->availableSkins.size(), 17);
    // The available numbers have gaps: 4 and 7 are on while 5 and 6 between them are off. A number
    // as far out as 1000 must answer false.
    const std::pair<quint64, bool> table[] = {{0, true}, {4, true}, {5, false}, {6, false}, {7, true},
                                              {11, false}, {12, false}, {16, true}, {17, false}, {1000, false}};
    for (const auto &[type, available] : table)
        EXPECT_EQ(skins->isAvailableWithType(type), available) << "theme type " << type;
}

TEST_F(AppConfigTest, WidgetAvailabilityByType)
{
    const auto widgets = service.widgetConfig();
    // Fifteen fits the fourteen named keys of types 0 to 13 plus "Other".
    EXPECT_EQ(widgets->availableWidgets.size(), 15);
    struct Row
    {
        int type;
        const char *key;
        bool available;
    };
    // A number is first turned into a key, and availability is looked up by that key. 14 lies just
    // past the named types and -1 below them, so both end at "Other", which is off by default.
    const Row table[] = {{0, "Clock", true},        {1, "Calendar", true}, {2, "Battery", true},
                         {3, "Player", true},       {4, "HDD", true},      {5, "Processes", true},
                         {6, "FAN", true},          {7, "RAM", true},      {8, "CPU", true},
                         {9, "Events", true},       {10, "Weather", true}, {11, "Stock", true},
                         {12, "NetworkData", true}, {13, "NetworkSpeed", true},
                         {14, "Other", false},      {-1, "Other", false}};
    for (const Row &r : table) {
        EXPECT_EQ(WidgetConfig::keyForType(r.type), r.key) << "type " << r.type;
        EXPECT_EQ(widgets->isAvailableWithType(r.type), r.available) << "type " << r.type;
    }
    // "NetworkData" is the key, not the display name "Network Data".
    widgets->availableWidgets.remove("NetworkData");
    widgets->availableWidgets.insert("Network Data", true);
    EXPECT_FALSE(widgets->isAvailableWithType(12));
    // Switching "Other" on makes every unknown number available.
    widgets->availableWidgets["Other"] = true;
    EXPECT_TRUE(widgets->isAvailableWithType(99));
}

TEST_F(AppConfigTest, EveryCallMakesAnIndependentObjectWithDefaults)
{
    // Both objects are held at once; if the first were freed, the second could get its address and
    // the comparison would mean nothing.
    auto first = service.weatherConfig();
    auto second = service.weatherConfig();
    ASSERT_NE(first.get(), second.get());
    first->updateRate = 60;
    EXPECT_EQ(second->updateRate, 3600);
    EXPECT_TRUE(second->useAppleWeather);
    EXPECT_EQ(service.weatherConfig()->updateRate, 3600);

    const auto plugin = service.pluginConfig();
    EXPECT_FALSE(plugin->showAtSettings);
    EXPECT_FALSE(plugin->showAtWindow);
    EXPECT_TRUE(AppConfiguration::isStartThemes());
    EXPECT_TRUE(AppABTesting::isSkinsOpenAtStart());
}

TEST_F(AppConfigTest, JsonDecodingKeepsDefaultsForMissingOrMistypedKeys)
{
    const auto doc = [](const char *json) { return QJsonDocument::fromJson(json).object(); };
    // One good key beside a mistyped one: 900 is taken, while the text "no" is not a Boolean and
    // leaves true in place.
    auto weather = WeatherConfig::fromJson(doc(R"({"updateRate": 900, "useAppleWeather": "no"})"));
    EXPECT_EQ(weather->updateRate, 900);
    EXPECT_TRUE(weather->useAppleWeather);
    // 1.5 is a number but not a whole one, so it counts as mistyped and is not cut to 1.
    weather = WeatherConfig::fromJson(doc(R"({"updateRate": 1.5})"));
    EXPECT_EQ(weather->updateRate, 3600);

    const auto plugin = PluginConfig::fromJson(doc(R"({"showAtWindow": true})"));
    EXPECT_TRUE(plugin->showAtWindow);
    EXPECT_FALSE(plugin->showAtSettings);

    const auto skins = SkinsConfig::fromJson(doc(R"({"availableSkins": {"5": true, "6": "yes"}})"));
    EXPECT_TRUE(skins->isAvailableWithType(5));
    EXPECT_FALSE(skins->isAvailableWithType(6)); // not a Boolean: left out
    EXPECT_FALSE(skins->isAvailableWithType(0)); // the decoded table replaces the default

    const auto widgets = WidgetConfig::fromJson(doc(R"({"availableWidgets": []})"));
    EXPECT_TRUE(widgets->isAvailableWithType(8)); // not a dictionary: default kept
}

TEST_F(AppConfigTest, UserDefaultTellsAbsentFromFalseAndRemovesOnEmptyOptional)
{
    auto &d = UserDefaults::standard();
    // The default is true, so a false read later can only come from the store.
    UserDefault<bool> overlay("qrl_widget_overlay", true);
    EXPECT_TRUE(overlay.value()); // absent: the default
    overlay = false;
    EXPECT_FALSE(overlay.value()); // stored false is not the default
    EXPECT_TRUE(d.contains("qrl_widget_overlay"));

    UserDefault<std::optional<QString>> theme("selected_theme", std::nullopt);
    EXPECT_FALSE(theme.value().has_value());
    theme = std::optional<QString>("dark");
    EXPECT_EQ(theme.value(), std::optional<QString>("dark"));
    theme = std::optional<QString>();
    EXPECT_FALSE(d.contains("selected_theme"));
    EXPECT_FALSE(theme.value().has_value());

    // The third argument picks another store. Zero differs from the default 1, so it must be read
    // back as a value, and the standard store must not gain the key.
    UserDefault<qint64> rate("kCPUUpdateRateKey", 1, &UserDefaults::suite("group.test"));
    rate = 0;
    EXPECT_EQ(rate.value(), 0);
    EXPECT_FALSE(d.contains("kCPUUpdateRateKey"));
}

TEST_F(AppConfigTest, WebAddressesUseTheHostSettingsAndFixedPaths)
{
    auto &d = UserDefaults::standard();
    Offline::overrideForTesting(0);
    EXPECT_FALSE(AppURL::privacyURL().isValid()); // no host set: nothing to open
    // One host ends in a slash and the other has a path of its own: the join must give a single
    // slash and keep "/apps".
    d.setString(AppURL::kSiteHostKey, "https://quorlet.example/");
    d.setString(AppURL::kPluginSiteHostKey, "https://downloads.example/apps");
    EXPECT_EQ(AppURL::privacyURL().toString(), "https://quorlet.example/privacy");
    EXPECT_EQ(AppURL::tosURL().toString(), "https://quorlet.example/terms");
    EXPECT_EQ(AppURL::refundURL().toString(), "https://quorlet.example/refund-policy");
    // Without FullyEncoded, toString() would show the %20 as plain spaces.
    EXPECT_EQ(AppURL::extensionURL().toString(QUrl::FullyEncoded),
              "https://downloads.example/apps/plugin/latest/Quorlet%20System%20Plugin.zip");

    Offline::overrideForTesting(1);
    EXPECT_FALSE(AppURL::privacyURL().isValid());
    d.setString(AppURL::kSiteHostKey, "http://127.0.0.1:8080");
    EXPECT_EQ(AppURL::tosURL().toString(), "http://127.0.0.1:8080/terms");
    d.setString(AppURL::kSiteHostKey, "not a url");
    EXPECT_FALSE(AppURL::tosURL().isValid());
}

} // namespace
