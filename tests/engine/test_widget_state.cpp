/*
 * Checks how a widget's saved state chooses a frame and a scale for the screens now connected, and
 * how that state survives being stored and read again. A state keeps lists of frames and scales
 * filed by screen setup and consults the current setup when it is read, so a test changes the
 * answer by calling useScreens between reads. The same state is also built from JSON, from older
 * records with single keys and from a profile record, and these paths must agree on defaults,
 * bounds and rejected input.
 */
#include "support/EngineTestSupport.h"
#include "engine/ScreenSet.h"
#include "engine/UserProfileService.h"
#include "engine/WidgetManagerWidgetState.h"
#include "engine/WidgetSettings.h"
#include "support/TestEnvironment.h"

#include <QFile>
#include <QJsonDocument>
#include <gtest/gtest.h>

namespace {

class WidgetState : public ::testing::Test
{
protected:
    // The single screen has to be in place before a test body runs, because a state files its
    // first frame under the setup present when it is built.
    void SetUp() override
    {
        TestEnvironment::resetUserDefaults();
        useScreens({kMain});
    }
    // The screen provider is set through a static call and would otherwise outlive the fixture, so
    // the fake screens are removed after the test.
    void TearDown() override { ScreenGeometry::setProvider(nullptr); }
    static constexpr QRectF kMain{0, 0, 1440, 900};
};

// Text that is malformed or not an object yields an empty object instead of an error. Check the
// syntax of a new literal with care: in a case expected to fail, a typo would be rejected too and
// look like a pass.
QJsonObject parse(const char *json) { return QJsonDocument::fromJson(QByteArray(json)).object(); }

} // namespace

TEST_F(WidgetState, FrameOfAConfigurationReturnsWhenItComesBack)
{
    // Built while only the main screen is present, so this frame and scale 1.0 belong to the
    // one-screen setup.
    WidgetManagerWidgetState state(8, QStringLiteral("CPUWindow"), true, QRectF(100, 100, 264, 40), 1.0);

    // A second screen: no entry for the new key, the main screen has the size
    // of the stored screen, so the stored frame is placed on it unchanged.
    useScreens({kMain, QRectF(1440, 0, 1920, 1080)});
    EXPECT_EQ(state.frame(), QRectF(100, 100, 264, 40));
    // Both setters act on the setup current at the call, here the two-screen one. The frame starts
    // at x 2000, which lies on the second screen (1440 to 3360).
    state.setFrame(QRectF(2000, 300, 396, 60));
    state.setScale(1.5);
    // One entry comes from the constructor and one from the setter. A count of 1 would mean the
    // one-screen entry had been overwritten.
    EXPECT_EQ(state.frames().size(), 2);
    EXPECT_EQ(state.scales().size(), 2);

    useScreens({kMain});
    EXPECT_EQ(state.frame(), QRectF(100, 100, 264, 40));
    EXPECT_DOUBLE_EQ(state.scale(), 1.0);

    useScreens({kMain, QRectF(1440, 0, 1920, 1080)});
    EXPECT_EQ(state.frame(), QRectF(2000, 300, 396, 60));
    EXPECT_DOUBLE_EQ(state.scale(), 1.5);
}

TEST_F(WidgetState, UnseenConfigurationsPlaceTheStoredFrame)
{
    // Centred 200 x 100 on 1440 x 900, read on a 2880 x 1800 main screen.
    WidgetManagerWidgetState state(8, QStringLiteral("CPUWindow"), true, QRectF(620, 400, 200, 100), 1.0);
    useScreens({QRectF(0, 0, 2880, 1800)});
    // Both screen ratios are 2 (2880 / 1440 and 1800 / 900), so origin and size double: 620
    // becomes 1240, 400 becomes 800 and 200 x 100 becomes 400 x 200. The widget stays centred, as
    // 1240 + 200 is half of 2880.
    EXPECT_EQ(state.frame(), QRectF(1240, 800, 400, 200));
    // The scale follows the smaller ratio of the screens.
    EXPECT_DOUBLE_EQ(state.scale(), 2.0);

    // Same size on a screen at another origin: moved by the origin difference.
    useScreens({QRectF(0, 0, 1920, 1080), QRectF(-1440, 0, 1440, 900)});
    // The second screen is chosen over the main one because its size equals that of the stored
    // screen. Its origin is 1440 further left, so x is 620 - 1440 = -820, while y and the size
    // stay.
    EXPECT_EQ(state.frame(), QRectF(-820, 400, 200, 100));
}

TEST_F(WidgetState, LastEntryOfTheMainScreenSizeWins)
{
    // The keys A, B and C do not name the current setup, so the choice falls to the size in
    // widgetScreenFrame. B and C both have 1440 x 900; a search stopping at the first match would
    // return 20, 20.
    auto state = WidgetManagerWidgetState::fromJson(parse(R"({
        "type": 8, "nibName": "CPUWindow", "isLocked": false, "isWhite": true, "defaultScale": 1,
        "defaultFrame": [[0, 0], [0, 0]],
        "framesArray": [
          {"widgetFrame": [[10, 10], [264, 40]], "allScreensSize": "A", "widgetScreenFrame": [[0, 0], [1920, 1080]]},
          {"widgetFrame": [[20, 20], [264, 40]], "allScreensSize": "B", "widgetScreenFrame": [[0, 0], [1440, 900]]},
          {"widgetFrame": [[30, 30], [264, 40]], "allScreensSize": "C", "widgetScreenFrame": [[0, 0], [1440, 900]]}],
        "scaleArray": [], "settings": null})"));
    ASSERT_TRUE(state);
    EXPECT_EQ(state->frame(), QRectF(30, 30, 264, 40));
    EXPECT_DOUBLE_EQ(state->scale(), 1.0); // no scale entries
}

TEST_F(WidgetState, JsonRoundTripKeepsEveryEntry)
{
    QFile file(TestEnvironment::fixturePath(QStringLiteral("engine/widgets_saved_states.json")));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QJsonArray stored = QJsonDocument::fromJson(file.readAll()).array();
    // Guards the loop below, which would pass without checking anything if the fixture were empty
    // or unreadable as JSON.
    ASSERT_EQ(stored.size(), 2);
    for (const QJsonValue &v : stored) {
        QString why;
        auto state = WidgetManagerWidgetState::fromJson(v, &why);
        ASSERT_TRUE(state) << why.toStdString();
        // Compared key by key with the stored record, so a failure names the key. A key absent
        // from both sides counts as equal.
        const QJsonObject written = state->toJson();
        const QJsonObject original = v.toObject();
        for (const char *key : {"type", "nibName", "isLocked", "isWhite", "scaleArray", "defaultScale",
                                "defaultPosition", "framesArray", "settings"})
            EXPECT_EQ(written.value(QLatin1String(key)), original.value(QLatin1String(key))) << key;
        // Only the presence of the look is compared here; its values are covered by
        // LookComesBackValueForValue.
        EXPECT_EQ(written.contains(QStringLiteral("appereance")), original.contains(QStringLiteral("appereance")));
        // A second pass over the state's own output compares the whole object, which also covers
        // keys left out of the list above.
        auto again = WidgetManagerWidgetState::fromJson(written);
        ASSERT_TRUE(again);
        EXPECT_EQ(again->toJson(), written);
    }
}

// The single "frame" and "scale" keys name no screen setup, so they are filed under the one
// present while decoding. They stay apart from defaultFrame and defaultScale: the scale read back
// is 1.5, not the default 1.
TEST_F(WidgetState, LegacySingleKeysBecomeEntriesOfTheCurrentKey)
{
    auto state = WidgetManagerWidgetState::fromJson(parse(R"({
        "type": 7, "nibName": "RAMWindow", "isLocked": true, "isWhite": false, "defaultScale": 1,
        "defaultFrame": [[40, 40], [264, 40]], "frame": [[50, 60], [396, 60]], "scale": 1.5, "settings": null})"));
    ASSERT_TRUE(state);
    ASSERT_EQ(state->frames().size(), 1);
    ASSERT_EQ(state->scales().size(), 1);
    EXPECT_EQ(state->frames().first().allScreensSize, ScreenSet::screenSetKey());
    EXPECT_EQ(state->scales().first().allScreensSize, ScreenSet::screenSetKey());
    EXPECT_EQ(state->frame(), QRectF(50, 60, 396, 60));
    EXPECT_DOUBLE_EQ(state->scale(), 1.5);
    EXPECT_EQ(state->defaultFrame(), QRectF(40, 40, 264, 40));
}

TEST_F(WidgetState, RequiredKeysAndSettingsDecideWhetherARecordDecodes)
{
    // The loops below pick cases by index (6 to 9, and 10), so add new ones at the end. The first
    // six lack a type, a nib name, any frame or a default frame, or hold type 14 or text in place
    // of a coordinate.
    const struct { const char *json; bool decodes; } cases[] = {
        {R"({"nibName":"CPUWindow","isLocked":false,"isWhite":true,"defaultScale":1,"frame":[[0,0],[1,1]],"defaultFrame":[[0,0],[0,0]]})", false},
        {R"({"type":8,"isLocked":false,"isWhite":true,"defaultScale":1,"frame":[[0,0],[1,1]],"defaultFrame":[[0,0],[0,0]]})", false},
        {R"({"type":8,"nibName":"CPUWindow","isLocked":false,"isWhite":true,"defaultScale":1,"defaultFrame":[[0,0],[0,0]]})", false},
        {R"({"type":8,"nibName":"CPUWindow","isLocked":false,"isWhite":true,"defaultScale":1,"frame":[[0,0],[1,1]]})", false},
        {R"({"type":14,"nibName":"X","isLocked":false,"isWhite":true,"defaultScale":1,"frame":[[0,0],[1,1]],"defaultFrame":[[0,0],[0,0]]})", false},
        {R"({"type":8,"nibName":"CPUWindow","isLocked":false,"isWhite":true,"defaultScale":1,"frame":[[0,0],["a",1]],"defaultFrame":[[0,0],[0,0]]})", false},
        // A record without settings (older, or from a theme file) takes its kind's
        // defaults; weather and stock settings that are there but do not decode fail it.
        {R"({"type":10,"nibName":"WeatherWindow","isLocked":false,"isWhite":true,"defaultScale":1,"frame":[[0,0],[1,1]],"defaultFrame":[[0,0],[0,0]],"settings":null})", true},
        {R"({"type":11,"nibName":"StockWindow","isLocked":false,"isWhite":true,"defaultScale":1,"frame":[[0,0],[1,1]],"defaultFrame":[[0,0],[0,0]]})", true},
        {R"({"type":0,"nibName":"ClockWindow","isLocked":false,"isWhite":true,"defaultScale":1,"frame":[[0,0],[1,1]],"defaultFrame":[[0,0],[0,0]],"settings":null})", true},
        {R"({"type":9,"nibName":"EventsWindow","isLocked":false,"isWhite":true,"defaultScale":1,"frame":[[0,0],[1,1]],"defaultFrame":[[0,0],[0,0]],"settings":null})", true},
        {R"({"type":10,"nibName":"WeatherWindow","isLocked":false,"isWhite":true,"defaultScale":1,"frame":[[0,0],[1,1]],"defaultFrame":[[0,0],[0,0]],"settings":{"location":"Oslo"}})", true},
        {R"({"type":8,"nibName":"CPUWindow","isLocked":false,"isWhite":true,"defaultScale":1,"frame":[[0,0],[1,1]],"defaultFrame":[[0,0],[0,0]],"extra":true})", true},
        {R"({"type":10,"nibName":"WeatherWindow","isLocked":false,"isWhite":true,"defaultScale":1,"frame":[[0,0],[1,1]],"defaultFrame":[[0,0],[0,0]],"settings":5})", false},
        {R"({"type":11,"nibName":"StockWindow","isLocked":false,"isWhite":true,"defaultScale":1,"frame":[[0,0],[1,1]],"defaultFrame":[[0,0],[0,0]],"settings":"x"})", false},
    };
    for (const auto &c : cases) {
        QString why;
        const bool decoded = WidgetManagerWidgetState::fromJson(parse(c.json), &why) != nullptr;
        EXPECT_EQ(decoded, c.decodes) << c.json << " " << why.toStdString();
    }
    // Every kind with settings has an object of its own to keep the user's choices in.
    for (int i : {6, 7, 8, 9}) {
        // These four records hold null settings or none, so the object found here must have been
        // made while decoding.
        auto state = WidgetManagerWidgetState::fromJson(parse(cases[i].json));
        ASSERT_TRUE(state) << cases[i].json;
        EXPECT_NE(state->settings(), nullptr) << cases[i].json;
    }
    // Settings of a kind not linked in are kept exactly as stored.
    auto weather = WidgetManagerWidgetState::fromJson(parse(cases[10].json));
    EXPECT_EQ(weather->toJson().value(QStringLiteral("settings")).toObject(), parse(R"({"location":"Oslo"})"));
}

TEST_F(WidgetState, StoredScalesAreBroughtIntoTheVariantsBounds)
{
    // All cases have type 8, so the differing lower bounds (0.3, 0.75, 0.5) follow from the nib
    // name. Zero and negative scales rise to the lower bound, 100 drops to 2.5, and 1.25 is within
    // the bounds and stays.
    const struct { const char *scale; const char *nib; double expected; } cases[] = {
        {"0", "CPUWindow", 0.3}, {"-2", "CPUWindow", 0.3}, {"0", "CPUWindow6", 0.75}, {"0", "HDDWindow", 0.5},
        {"100", "CPUWindow", 2.5}, {"1.25", "CPUWindow", 1.25},
    };
    for (const auto &c : cases) {
        // The scale is spliced in unquoted, as a JSON number, both as the default and as the one
        // list entry, so each of the two getters has an out-of-range value to correct.
        const QByteArray json = QByteArray(R"({"type":8,"nibName":")") + c.nib +
                                R"(","isLocked":false,"isWhite":true,"defaultScale":)" + c.scale +
                                R"(,"frame":[[10,10],[264,40]],"defaultFrame":[[0,0],[0,0]],"scaleArray":[{"scale":)" +
                                c.scale + R"(,"screenSize":[1440,900],"allScreensSize":"0.0-1440.0 && 0.0-900.0"}]})";
        auto state = WidgetManagerWidgetState::fromJson(QJsonDocument::fromJson(json).object());
        ASSERT_TRUE(state) << json.constData();
        EXPECT_DOUBLE_EQ(state->scale(), c.expected) << c.scale << " " << c.nib;
        EXPECT_DOUBLE_EQ(state->defaultScale(), c.expected) << c.scale << " " << c.nib;
    }
}

// The copy points to the same settings object, so a change made through either state reaches both.
// Frames and the look are held separately: moving the copy or giving it another look leaves the
// original as it was.
TEST_F(WidgetState, CopySharesSettingsButNotLists)
{
    WidgetManagerWidgetState state(0, QStringLiteral("ClockWindow"), true, QRectF(10, 10, 368, 152), 1.0);
    state.setAppereanceConfig(parse(R"({"time":{"color":"#fff"}})"));
    auto copy = state.copy();
    EXPECT_EQ(copy->settings(), state.settings());
    copy->setFrame(QRectF(500, 500, 368, 152));
    EXPECT_EQ(state.frame(), QRectF(10, 10, 368, 152));
    EXPECT_TRUE(copy->hasSameAppereance(state));
    copy->setAppereanceConfig(parse(R"({"time":{"color":"#000"}})"));
    EXPECT_FALSE(copy->hasSameAppereance(state));
}

TEST_F(WidgetState, LookComesBackValueForValue)
{
    // Kept as text between reads: numbers, nesting and text must come back as
    // given, an empty look stays a look, and no look stays none.
    const QJsonObject look = parse(R"({"time":{"alpha":0.1,"size":1e-7,"width":123456789.123,"count":7,
        "stops":[[0,"#ff0000"],[0.3333333333333333,"#00ff00"]],"font":"Ünïcødé Sans","shadow":null,"on":true}})");
    // A typo in the literal would parse to an empty object and turn the first case below into a
    // repeat of the second.
    ASSERT_FALSE(look.isEmpty());
    for (const std::optional<QJsonObject> &given : {std::optional<QJsonObject>(look),
                                                    std::optional<QJsonObject>(QJsonObject()),
                                                    std::optional<QJsonObject>()}) {
        WidgetManagerWidgetState state(0, QStringLiteral("ClockWindow"), true, QRectF(10, 10, 368, 152), 1.0);
        state.setAppereanceConfig(given);
        EXPECT_EQ(state.appereanceConfig(), given);
        auto again = WidgetManagerWidgetState::fromJson(state.toJson());
        ASSERT_TRUE(again);
        EXPECT_EQ(again->appereanceConfig(), given);
        // Two states without a look do not count as having the same one, while two empty looks do.
        EXPECT_EQ(again->hasSameAppereance(state), given.has_value());
    }
}

// This record carries one frame and one scale and no defaults, so the default frame is a null
// rectangle and the default scale 1.0, not the record's 1.5. The colour flag is inverted on the
// way: isDark true gives isWhite false.
TEST_F(WidgetState, OlderProfileRecordHasNoDefaultFrame)
{
    OMBWidgetInfo info;
    info.widgetType = 7;
    info.nibName = QStringLiteral("RAMWindow");
    info.locked = true;
    info.isDark = true;
    info.scale = 1.5;
    info.widgetPosition = QRectF(100, 200, 396, 60);
    auto state = WidgetManagerWidgetState::fromWidgetInfo(info);
    EXPECT_EQ(state->defaultFrame(), QRectF());
    EXPECT_DOUBLE_EQ(state->defaultScale(), 1.0);
    EXPECT_FALSE(state->isWhite());
    EXPECT_TRUE(state->isLocked());
    EXPECT_EQ(state->frame(), QRectF(100, 200, 396, 60));
    EXPECT_DOUBLE_EQ(state->scale(), 1.5);
}

// Needs no fixture, as decoding the record involves no screens. A scale that is too small is
// replaced and the record kept, whereas an unknown type or a malformed rectangle rejects the whole
// record.
TEST(OMBWidgetInfoRecord, StoredValuesAreChecked)
{
    // Flags arrive as the integers 0 and 1, and the rectangle as two pairs, origin then size: {1,
    // 2} and {3, 4} give x 1, y 2, width 3, height 4.
    const QVariantMap good{{"type", 8}, {"onScreen", 1}, {"locked", 0}, {"isDark", 1}, {"nibName", "CPUWindow"},
                           {"scale", 0.001}, {"placeOnScreen", QVariantList{QVariantList{1, 2}, QVariantList{3, 4}}}};
    const auto info = OMBWidgetInfo::fromMap(good);
    ASSERT_TRUE(info);
    EXPECT_DOUBLE_EQ(info->scale, 1.0); // below 0.01 reads as 1.0
    EXPECT_EQ(info->widgetPosition, QRectF(1, 2, 3, 4));
    EXPECT_TRUE(info->isDark);
    // Each bad record is a copy of the good one with a single value changed, so a rejection can
    // only come from that value.
    QVariantMap badType = good;
    badType["type"] = 99;
    EXPECT_FALSE(OMBWidgetInfo::fromMap(badType));
    QVariantMap badRect = good;
    badRect["placeOnScreen"] = QVariantList{QVariantList{1}, QVariantList{3, 4}};
    EXPECT_FALSE(OMBWidgetInfo::fromMap(badRect));
}
