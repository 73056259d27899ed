#include "platform/ScreenGeometry.h"

#include <gtest/gtest.h>

namespace {

using QtScreen = FakeScreenProvider::QtScreen;

struct Layout
{
    const char *name;
    const char *what;
    QList<QtScreen> screens;          // as Qt (X11) reports them, primary first
    QList<QRectF> frames;             // expected y-up frames
    QList<QRectF> visibleFrames;      // expected y-up visible frames
};

class ScreenLayoutTest : public ::testing::TestWithParam<Layout>
{
};

TEST_P(ScreenLayoutTest, ScreensConvertToYUpFramesAroundThePrimary)
{
    const Layout &layout = GetParam();
    FakeScreenProvider provider(layout.screens);
    const QList<ScreenInfo> screens = provider.screens();
    ASSERT_EQ(screens.size(), layout.frames.size());
    for (int i = 0; i < screens.size(); ++i) {
        EXPECT_EQ(screens[i].frame, layout.frames[i]) << layout.what << " screen " << i;
        EXPECT_EQ(screens[i].visibleFrame, layout.visibleFrames[i]) << layout.what << " screen " << i;
        EXPECT_EQ(screens[i].qtGeometry, layout.screens[i].geometry);
    }
    // The primary always sits at the origin of the y-up space.
    EXPECT_EQ(screens[0].frame.topLeft(), QPointF(0, 0));
}

TEST_P(ScreenLayoutTest, ConversionRoundTripsOnEveryScreen)
{
    const Layout &layout = GetParam();
    FakeScreenProvider provider(layout.screens);
    const QRectF primary = ScreenGeometry::primaryQtGeometry(provider);
    for (const QtScreen &s : layout.screens) {
        const QRectF widgetQt(s.geometry.x() + 40, s.geometry.y() + 60, 165, 165);
        const QRectF yUp = ScreenGeometry::fromQt(widgetQt, primary);
        EXPECT_EQ(ScreenGeometry::toQt(yUp, primary), widgetQt);
        const QPointF p(s.geometry.x() + 10, s.geometry.y() + 20);
        EXPECT_EQ(ScreenGeometry::pointToQt(ScreenGeometry::pointFromQt(p, primary), primary), p);
    }
}

// Qt (X11) places the virtual desktop's origin at the top-left of the bounding
// box of all screens, so a screen to the left of or above the primary moves
// the primary away from (0, 0).
INSTANTIATE_TEST_SUITE_P(
    TwoScreens, ScreenLayoutTest,
    ::testing::Values(
        Layout{"SinglePanel", "single screen with a 28 pt top panel",
               {{"eDP-1", QRectF(0, 0, 1440, 900), QRectF(0, 28, 1440, 872)}},
               {QRectF(0, 0, 1440, 900)},
               {QRectF(0, 0, 1440, 872)}},
        Layout{"LeftOfPrimary", "1280x1024 left of a 1920x1080 primary, tops aligned",
               {{"DP-1", QRectF(1280, 0, 1920, 1080), QRectF(1280, 0, 1920, 1040)},
                {"HDMI-1", QRectF(0, 0, 1280, 1024), QRectF(0, 0, 1280, 1024)}},
               {QRectF(0, 0, 1920, 1080), QRectF(-1280, 56, 1280, 1024)},
               {QRectF(0, 40, 1920, 1040), QRectF(-1280, 56, 1280, 1024)}},
        Layout{"AbovePrimary", "2560x1440 above a 1920x1080 primary, centred",
               {{"DP-1", QRectF(320, 1440, 1920, 1080), QRectF(320, 1440, 1920, 1080)},
                {"DP-2", QRectF(0, 0, 2560, 1440), QRectF(0, 0, 2560, 1400)}},
               {QRectF(0, 0, 1920, 1080), QRectF(-320, 1080, 2560, 1440)},
               {QRectF(0, 0, 1920, 1080), QRectF(-320, 1120, 2560, 1400)}},
        Layout{"BelowPrimary", "1920x1200 below a 1920x1080 primary",
               {{"DP-1", QRectF(0, 0, 1920, 1080), QRectF(0, 0, 1920, 1080)},
                {"DP-2", QRectF(0, 1080, 1920, 1200), QRectF(0, 1080, 1920, 1200)}},
               {QRectF(0, 0, 1920, 1080), QRectF(0, -1200, 1920, 1200)},
               {QRectF(0, 0, 1920, 1080), QRectF(0, -1200, 1920, 1200)}}),
    [](const ::testing::TestParamInfo<Layout> &info) { return std::string(info.param.name); });

TEST(ScreenGeometryTest, WidgetFramesConvertWithWorkedNumbers)
{
    // Primary 1920x1080 with a 1280x1024 screen on its left (primary at Qt x 1280).
    const QRectF primary(1280, 0, 1920, 1080);
    // A 300x150 widget 100 pt right of and 200 pt above the primary's bottom-left corner.
    EXPECT_EQ(ScreenGeometry::toQt(QRectF(100, 200, 300, 150), primary), QRectF(1380, 730, 300, 150));
    // The same widget on the left screen, 50 pt in from its left edge: x = -1230.
    EXPECT_EQ(ScreenGeometry::toQt(QRectF(-1230, 56, 300, 150), primary), QRectF(50, 874, 300, 150));
    EXPECT_EQ(ScreenGeometry::fromQt(QRectF(50, 874, 300, 150), primary), QRectF(-1230, 56, 300, 150));
    // Points: the primary's top-left corner is y = 1080 in y-up space.
    EXPECT_EQ(ScreenGeometry::pointFromQt(QPointF(1280, 0), primary), QPointF(0, 1080));
    EXPECT_EQ(ScreenGeometry::pointToQt(QPointF(0, 0), primary), QPointF(1280, 1080));
}

TEST(ScreenGeometryTest, ScreenIndexPicksTheScreenHoldingMostOfTheRect)
{
    FakeScreenProvider provider({{"DP-1", QRectF(1280, 0, 1920, 1080), {}}, {"HDMI-1", QRectF(0, 0, 1280, 1024), {}}});
    const QList<ScreenInfo> screens = provider.screens();
    EXPECT_EQ(ScreenGeometry::screenIndexFor(QRectF(100, 100, 200, 200), screens), 0);
    EXPECT_EQ(ScreenGeometry::screenIndexFor(QRectF(-500, 100, 200, 200), screens), 1);
    // Straddling the edge, mostly on the left screen.
    EXPECT_EQ(ScreenGeometry::screenIndexFor(QRectF(-150, 100, 200, 200), screens), 1);
    EXPECT_EQ(ScreenGeometry::screenIndexFor(QRectF(-10000, -10000, 165, 165), screens), -1);
}

TEST(ScreenGeometryTest, ConveniencesUseTheInstalledProvider)
{
    ScreenGeometry::setProvider(std::make_shared<FakeScreenProvider>(
        QList<QtScreen>{{"DP-1", QRectF(320, 1440, 1920, 1080), {}}, {"DP-2", QRectF(0, 0, 2560, 1440), {}}}));
    EXPECT_EQ(ScreenGeometry::toQt(QRectF(0, 0, 100, 100)), QRectF(320, 2420, 100, 100));
    EXPECT_EQ(ScreenGeometry::fromQt(QRectF(320, 2420, 100, 100)), QRectF(0, 0, 100, 100));
    EXPECT_DOUBLE_EQ(ScreenGeometry::primaryHeight(ScreenGeometry::provider()), 1080);
    ScreenGeometry::setProvider(nullptr);
}

// Pop-ups next to a widget near an edge stay on the screen's visible part.
// Primary 1920x1080 with a 32 px panel along its top (visible y-up frame
// 0,0 1920x1048) and a 1280x1024 screen on its right, top-aligned (y-up
// 1920,56 1280x1024).
TEST(ScreenGeometryTest, KeepOnScreenMovesAFrameByTheLeastDistanceIntoTheVisibleFrame)
{
    FakeScreenProvider provider({{"DP-1", QRectF(0, 0, 1920, 1080), QRectF(0, 32, 1920, 1048)},
                                 {"DP-2", QRectF(1920, 0, 1280, 1024), QRectF(1920, 0, 1280, 1024)}});
    const QList<ScreenInfo> screens = provider.screens();
    struct Case { const char *what; QRectF frame; QRectF expected; };
    const Case cases[] = {
        {"inside: unchanged", {400, 300, 150, 86}, {400, 300, 150, 86}},
        {"above a widget at the top: its top edge 1096 comes down to 1048", {900, 1010, 150, 86}, {900, 962, 150, 86}},
        {"past the left edge", {-40, 300, 150, 86}, {0, 300, 150, 86}},
        {"below the bottom edge", {400, -30, 150, 86}, {400, 0, 150, 86}},
        {"the corner of the right screen", {3150, 1000, 150, 86}, {3050, 994, 150, 86}},
        {"on no screen: the nearest", {-5000, 300, 150, 86}, {0, 300, 150, 86}},
        {"larger than the screen: top-left corner on it", {100, 100, 2000, 1200}, {0, -152, 2000, 1200}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(ScreenGeometry::keepOnScreen(c.frame, screens), c.expected) << c.what;
    EXPECT_EQ(ScreenGeometry::keepOnScreen(QRectF(-40, 300, 150, 86), {}), QRectF(-40, 300, 150, 86));
}

} // namespace
