/*
 * Checks what UserProfileService reads from the user defaults: widget places, scales, flags and
 * layout names, together with the values it gives when nothing is stored. Tests write a key
 * directly and then ask the service, so the spelling of the keys is part of what is tested. The
 * keys for places and scales contain the screen arrangement, which is why the fixture installs one
 * 1440 x 900 screen first. The last tests cover the design number read from a layout name, the
 * rounding of coordinates and the frame around several screens.
 */
#include "support/EngineTestSupport.h"
#include "engine/UserProfileService.h"
#include "platform/UserDefaults.h"
#include "support/TestEnvironment.h"
#include "themes/SkinManager.h"

#include <gtest/gtest.h>

namespace {

class Profile : public ::testing::Test
{
protected:
    void SetUp() override
    {
        TestEnvironment::resetUserDefaults();
        useScreens({QRectF(0, 0, 1440, 900)});
    }
    void TearDown() override { ScreenGeometry::setProvider(nullptr); }
    UserDefaults &defaults() { return UserDefaults::standard(); }
    SkinManager skins;
    // Built with the fixture, before SetUp clears the defaults and installs the screen, so the
    // tests rely on values being read at the time of the call. It is declared after skins because
    // it is given its address.
    UserProfileService profile{&skins};
};

QVariantMap position(double x, double y, double w, double h)
{
    return {{"OX", x}, {"OY", y}, {"width", w}, {"height", h}};
}

} // namespace

TEST_F(Profile, StoredPositionsKeepTheirOriginAndADiskWidgetItsTopEdge)
{
    const QString screens = QStringLiteral("{{0, 0}, {1440, 900}}");
    // Frames are y-up, so the top edge of the disk widget (kind 4) is 200 + 150 = 350. A stored
    // size of 300 x 150 comes back as zero, but 1.5 x 1 is kept.
    const struct { int type; QVariantMap stored; QRectF expected; } cases[] = {
        {8, position(100, 200, 300, 150), QRectF(100, 200, 0, 0)},
        {4, position(100, 200, 300, 150), QRectF(100, 350, 0, 0)},
        {8, position(100, 200, 1.5, 1), QRectF(100, 200, 1.5, 1)},
    };
    for (const auto &c : cases) {
        TestEnvironment::resetUserDefaults();
        const QString nib = BaseSkinHelper::nibName(1, c.type);
        // For kind 8 the key reads OMBKWidgetPosDict_8_{{0, 0}, {1440, 900}}_CPUWindow.
        defaults().setObject(QStringLiteral("OMBKWidgetPosDict_%1_%2_%3").arg(c.type).arg(screens, nib), c.stored);
        EXPECT_EQ(profile.widgetPositionOnScreen(c.type, QRectF(0, 0, 1440, 900)), c.expected) << c.type;
    }
    // The older key by screen size, then nothing.
    TestEnvironment::resetUserDefaults();
    EXPECT_EQ(profile.widgetPositionOnScreen(8, QRectF(0, 0, 1440, 900)), QRectF());
    // The older key has the screen's size alone and no layout name; its stored size is dropped as
    // well.
    defaults().setObject(QStringLiteral("OMBKWidgetPosDict_8_{1440, 900}"), position(10, 20, 264, 40));
    EXPECT_EQ(profile.widgetPositionOnScreen(8, QRectF(0, 0, 1440, 900)), QRectF(10, 20, 0, 0));
}

TEST_F(Profile, FrameAgainstAReference)
{
    // A difference of 1.9 points keeps the stored size, and one of 2 takes the reference's. The
    // disk widget grows downwards: 20 - (144 - 72) = -52 keeps its top edge at 92.
    const struct { QRectF stored, reference; int type; QRectF expected; } cases[] = {
        {QRectF(10, 20, 264, 40), QRectF(0, 0, 265.9, 41.9), 8, QRectF(10, 20, 264, 40)},
        {QRectF(10, 20, 264, 40), QRectF(0, 0, 266, 40), 8, QRectF(10, 20, 266, 40)},
        {QRectF(10, 20, 264, 72), QRectF(0, 0, 264, 144), 4, QRectF(10, -52, 264, 144)},
    };
    for (const auto &c : cases)
        EXPECT_EQ(profile.updateWidgetFrame(c.stored, c.reference, c.type), c.expected);
}

TEST_F(Profile, ScalesFlagsAndSwitchesWhenStoredAndWhenAbsent)
{
    EXPECT_DOUBLE_EQ(profile.scaleForType(8), 1.0);
    defaults().setDouble(QStringLiteral("OMBKWidgetScale_8_1"), 1.5);
    EXPECT_DOUBLE_EQ(profile.scaleForType(8), 1.5);
    // The key with the screen arrangement wins over the shorter one, which still holds 1.5.
    defaults().setDouble(QStringLiteral("OMBKWidgetScaleValue_8_1_{{0, 0}, {1440, 900}}"), 0.75);
    EXPECT_DOUBLE_EQ(profile.scaleForType(8), 0.75);
    defaults().setDouble(QStringLiteral("OMBKWidgetScaleValue_8_1_{{0, 0}, {1440, 900}}"), 0);
    // A stored zero counts as no scale and gives 1.0, without going back to the 1.5 of the shorter
    // key.
    EXPECT_DOUBLE_EQ(profile.scaleForType(8), 1.0);

    EXPECT_TRUE(profile.isWidgetWhiteAppereance(3));
    EXPECT_FALSE(profile.isWidgetOpened(3));
    EXPECT_FALSE(profile.isWidgetLocked(3));
    EXPECT_TRUE(profile.isOverlayOff());
    EXPECT_FALSE(profile.isGridOff());
    profile.setIsOverlayOff(false);
    EXPECT_FALSE(profile.isOverlayOff());
    EXPECT_EQ(profile.nibNameForType(8), QStringLiteral("CPUWindow"));
    profile.saveNibName(QStringLiteral("CPUWindow3"), 8);
    EXPECT_EQ(profile.nibNameForType(8), QStringLiteral("CPUWindow3"));
    // The saved layout name is part of the key, so each variant of a widget has a place of its
    // own.
    EXPECT_EQ(profile.positionKeyToWidgetOfType(8), QStringLiteral("OMBKWidgetPosDict_8_{{0, 0}, {1440, 900}}_CPUWindow3"));
}

TEST_F(Profile, BaseSkinOfARecord)
{
    OMBWidgetInfo info;
    info.widgetType = 10;
    info.nibName = QStringLiteral("WeatherWindow1_1"); // only an additional widget of design 1
    EXPECT_EQ(info.baseSkin(), std::nullopt);
    EXPECT_EQ(OMBWidgetInfo::baseSkinFor(10, info.nibName), 1);
    info.nibName = QStringLiteral("WeatherWindow4");
    EXPECT_EQ(info.baseSkin(), 4);
}

TEST_F(Profile, CoordinateSteps)
{
    // Values go to the nearest multiple of 8, and one exactly halfway goes towards zero: 12 gives
    // 8 and -12 gives -8.
    const struct { double in, out; } cases[] = {{12, 8}, {12.1, 16}, {3.9, 0}, {-12, -8}, {16, 16}};
    for (const auto &c : cases)
        EXPECT_DOUBLE_EQ(DisplayInfo::editCordinatesIngnoringOptions(c.in, 8), c.out) << c.in;
    defaults().setBool(QStringLiteral("qrl_widget_grid"), true);
    // With this flag set the value passes through unrounded, where the function above gave 16.
    EXPECT_DOUBLE_EQ(DisplayInfo::editCordinates(12.1, 8), 12.1);
    useScreens({QRectF(0, 0, 1440, 900), QRectF(1440, -180, 1920, 1080)});
    EXPECT_EQ(UserProfileService::fullScreensFrame(), QRectF(0, -180, 3360, 1080));
}
