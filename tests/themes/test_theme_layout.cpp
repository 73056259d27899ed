// Built-in theme places against numbers worked out by hand from the layout
// formulas, the snapping rule and the design sizes.
#include "core/AppConfig.h"
#include "platform/ScreenGeometry.h"
#include "support/TestEnvironment.h"
#include "themes/BaseSkin.h"
#include "themes/OmbrelThemeInfo.h"

#include <QFile>
#include <gtest/gtest.h>

namespace {

void useScreen(double w, double h)
{
    ScreenGeometry::setProvider(std::make_shared<FakeScreenProvider>(
        QList<FakeScreenProvider::QtScreen>{{QStringLiteral("S"), QRectF(0, 0, w, h), QRectF(0, 0, w, h)}}));
}

class BuiltInLayouts : public ::testing::Test
{
protected:
    void SetUp() override
    {
        BaseSkinAvailability::shaerd().resetForTesting();
        BaseSkinAvailability::shaerd().setConfig(WidgetConfig::makeDefault());
    }
    void TearDown() override
    {
        ScreenGeometry::setProvider(nullptr);
        BaseSkinAvailability::shaerd().resetForTesting();
    }
    static void drives(int n) { BaseSkinHelper::setDriveCount(n); }
};

struct Case
{
    const char *what;
    quint64 type;
    double w, h;
    int drives;
    int kind;
    QRectF frame;
    double scale;
};

} // namespace

TEST_F(BuiltInLayouts, FramesOfTheCpuMemoryAndDiskWidgets)
{
    const Case cases[] = {
        // Type 0 on a short screen: kinds 3 to 8 at 0.75, snapped to 6 points;
        // the clock (1.5, 12-point step) 8 points left of centre.
        {"type 0 1440x900 clock", 0, 1440, 900, 1, 0, QRectF(432, 360, 552, 228), 1.5},
        {"type 0 1440x900 RAM", 0, 1440, 900, 1, 7, QRectF(1002, 558, 198, 30), 0.75},
        {"type 0 1440x900 CPU", 0, 1440, 900, 1, 8, QRectF(1002, 510, 198, 30), 0.75},
        {"type 0 1440x900 HDD", 0, 1440, 900, 1, 4, QRectF(1002, 264, 198, 54), 0.75},
        {"type 0 1440x900 HDD, two drives", 0, 1440, 900, 2, 4, QRectF(1002, 210, 198, 108), 0.75},
        // Tall screen: scale 1, step 8.
        {"type 0 1920x1080 clock", 0, 1920, 1080, 1, 0, QRectF(684, 480, 552, 228), 1.5},
        {"type 0 1920x1080 RAM", 0, 1920, 1080, 1, 7, QRectF(1248, 664, 264, 40), 1.0},
        {"type 0 1920x1080 CPU", 0, 1920, 1080, 1, 8, QRectF(1248, 608, 264, 40), 1.0},
        {"type 0 1920x1080 HDD", 0, 1920, 1080, 1, 4, QRectF(1248, 304, 264, 72), 1.0},
        // The boundary: 1000 points is short (8 points further left), 1001 tall.
        {"type 0 H=1000 clock", 0, 1440, 1000, 1, 0, QRectF(432, 432, 552, 228), 1.5},
        {"type 0 H=1001 clock", 0, 1440, 1001, 1, 0, QRectF(444, 432, 552, 228), 1.5},
        {"type 0 H=1000 CPU", 0, 1440, 1000, 1, 8, QRectF(), 0.75},
        {"type 0 H=1001 CPU", 0, 1440, 1001, 1, 8, QRectF(), 1.0},
        // Type 16 (design 8), step 8, scale 1.
        {"type 16 1440x900 CPU", 16, 1440, 900, 1, 8, QRectF(32, 72, 288, 184), 1.0},
        {"type 16 1440x900 RAM", 16, 1440, 900, 1, 7, QRectF(336, 152, 224, 96), 1.0},
        {"type 16 1440x900 HDD", 16, 1440, 900, 1, 4, QRectF(336, 80, 224, 64), 1.0},
        {"type 16 1440x900 HDD, three drives", 16, 1440, 900, 3, 4, QRectF(336, 8, 224, 136), 1.0},
        {"type 16 1920x1080 player", 16, 1920, 1080, 1, 3, QRectF(16, 960, 288, 88), 1.0},
        {"type 16 1920x1080 CPU", 16, 1920, 1080, 1, 8, QRectF(16, 80, 288, 184), 1.0},
        {"type 16 1920x1080 RAM", 16, 1920, 1080, 1, 7, QRectF(320, 160, 224, 96), 1.0},
        {"type 16 1920x1080 HDD, two drives", 16, 1920, 1080, 2, 4, QRectF(320, 16, 224, 136), 1.0},
        // Types 5 and 6: the disk widget drops by one more height with two drives.
        {"type 5 HDD, one drive", 5, 1440, 900, 1, 4, QRectF(960, 816, 368, 48), 1.0},
        {"type 5 HDD, two drives", 5, 1440, 900, 2, 4, QRectF(960, 656, 368, 104), 1.0},
        {"type 5 network speed, two drives", 5, 1440, 900, 2, 13, QRectF(952, 464, 400, 136), 1.0},
        // Types 7 and 8: it does not, but the network speed widget moves up.
        {"type 7 HDD, one drive", 7, 1440, 900, 1, 4, QRectF(960, 800, 368, 48), 1.0},
        {"type 7 HDD, two drives", 7, 1440, 900, 2, 4, QRectF(960, 744, 368, 104), 1.0},
        {"type 7 network speed, one drive", 7, 1440, 900, 1, 13, QRectF(952, 608, 400, 136), 1.0},
        {"type 7 network speed, two drives", 7, 1440, 900, 2, 13, QRectF(952, 600, 400, 136), 1.0},
        // Type 15 below 1000 points: kinds 1 and 9 at 0.75 on a 6-point step.
        {"type 15 clock", 15, 1440, 900, 1, 0, QRectF(944, 712, 368, 160), 1.0},
        {"type 15 events", 15, 1440, 900, 1, 9, QRectF(1062, 462, 222, 240), 0.75},
        {"type 15 calendar", 15, 1440, 900, 1, 1, QRectF(1062, 252, 222, 204), 0.75},
        // Types 11 to 14: the stock widget beside the weather widget of its row.
        {"type 13 1440x900 weather", 13, 1440, 900, 1, 10, QRectF(352, 160, 138, 108), 0.75},
        {"type 13 1440x900 stock", 13, 1440, 900, 1, 11, QRectF(544, 80, 304, 192), 1.0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        useScreen(c.w, c.h);
        drives(c.drives);
        const auto theme = OmbrelThemeInfo::themeWithType(c.type, c.drives);
        ASSERT_TRUE(theme);
        EXPECT_DOUBLE_EQ(theme->scaleOfWidget(c.kind), c.scale);
        if (c.frame.isNull())
            continue;
        EXPECT_EQ(theme->defaultPositionToWidget(c.kind), c.frame);
        // skinInfos carries the same frame for a kind the theme shows.
        bool found = false;
        for (const auto &item : theme->skinInfos())
            if (item->type() == c.kind) {
                found = true;
                EXPECT_EQ(item->frame(), c.frame);
                EXPECT_DOUBLE_EQ(item->scale(), c.scale);
            }
        EXPECT_TRUE(found);
    }
}

TEST_F(BuiltInLayouts, KindsATypeDoesNotPlaceStandOffScreen)
{
    useScreen(1440, 900);
    const auto zero = OmbrelThemeInfo::themeWithType(0, 0);
    EXPECT_EQ(zero->defaultPositionToWidget(12).topLeft(), QPointF(-10000, -10000));
    EXPECT_LT(zero->defaultPositionToWidget(14).x(), -5000);
    EXPECT_FALSE(zero->isWidgetOnScreen(12));
    EXPECT_FALSE(zero->isWidgetOnScreen(14));
    EXPECT_FALSE(zero->isWidgetAvailable(14));
    // Items in kind order, none for kinds not on screen.
    QList<int> kinds;
    for (const auto &item : zero->skinInfos())
        kinds.append(item->type());
    EXPECT_EQ(kinds, (QList<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 13}));

    // Without a battery no theme places one.
    BaseSkinAvailability::shaerd().setIsBatteryAvailable(false);
    for (quint64 type : OmbrelThemeInfo::allThemes())
        EXPECT_FALSE(OmbrelThemeInfo::themeWithType(type, 0)->isWidgetOnScreen(2)) << type;
}

TEST_F(BuiltInLayouts, NoScreenGivesOriginsFromOffsetsAlone)
{
    ScreenGeometry::setProvider(std::make_shared<FakeScreenProvider>(QList<FakeScreenProvider::QtScreen>{}));
    for (quint64 type : OmbrelThemeInfo::allThemes()) {
        const auto theme = OmbrelThemeInfo::themeWithType(type, 0);
        for (const auto &item : theme->skinInfos()) {
            EXPECT_TRUE(std::isfinite(item->frame().x())) << type;
            EXPECT_TRUE(std::isfinite(item->frame().y())) << type;
        }
    }
    // Type 16's CPU: x(3) = snap(0) = 0, y = S.y + 71 snapped = 72 (short).
    EXPECT_EQ(OmbrelThemeInfo::themeWithType(16, 0)->defaultPositionToWidget(8), QRectF(0, 72, 288, 184));
}

TEST_F(BuiltInLayouts, TypeTable)
{
    struct Row
    {
        quint64 made;
        quint64 reported;
        bool white;
    };
    const Row rows[] = {{0, 0, true},   {1, 1, false},  {2, 2, false},  {3, 3, true},   {4, 4, true},
                        {5, 6, true},   {6, 5, false},  {7, 8, true},   {8, 7, false},  {9, 9, true},
                        {10, 10, false}, {11, 13, true}, {12, 13, true}, {13, 13, true}, {14, 14, false},
                        {15, 15, true}, {16, 16, true}, {17, 17, true}};
    for (const Row &r : rows) {
        const auto theme = OmbrelThemeInfo::themeWithType(r.made, 2);
        ASSERT_TRUE(theme) << r.made;
        EXPECT_EQ(theme->type(), r.reported) << r.made;
        EXPECT_EQ(theme->isDefaultWhite(), r.white) << r.made;
        EXPECT_EQ(theme->countDrivesInfo(), 2);
    }
    EXPECT_FALSE(OmbrelThemeInfo::themeWithType(18, 0));
    const QList<quint64> all = OmbrelThemeInfo::allThemes();
    EXPECT_EQ(all.size(), 17);
    EXPECT_FALSE(all.contains(17));
    EXPECT_TRUE(dynamic_cast<OmbrelThemeInfo6 *>(OmbrelThemeInfo::themeWithType(5, 0).get()));
    EXPECT_TRUE(dynamic_cast<OmbrelThemeInfo8 *>(OmbrelThemeInfo::themeWithType(12, 0).get()));
    EXPECT_TRUE(dynamic_cast<OmbrelThemeInfoCustom *>(OmbrelThemeInfo::themeWithType(17, 0).get()));
    EXPECT_TRUE(OmbrelThemeInfo::themeWithType(17, 0)->skinInfos().isEmpty());
}

TEST_F(BuiltInLayouts, ScaleBoundaries)
{
    // The base theme shrinks at exactly 1000 points, types 11 to 15 only below.
    const struct { quint64 type; int kind; double h; double scale; } rows[] = {
        {0, 8, 1000, 0.75}, {0, 8, 1001, 1.0}, {0, 0, 1000, 1.5}, {0, 0, 1001, 1.5}, {0, 1, 900, 1.0},
        {13, 1, 999, 0.75}, {13, 1, 1000, 1.0}, {13, 8, 999, 1.0}, {15, 1, 999, 0.75}, {15, 1, 1000, 1.0},
        {15, 8, 900, 1.0}, {16, 8, 900, 1.0},
    };
    for (const auto &r : rows) {
        useScreen(1440, r.h);
        EXPECT_DOUBLE_EQ(OmbrelThemeInfo::themeWithType(r.type, 0)->scaleOfWidget(r.kind), r.scale)
            << r.type << " kind " << r.kind << " h " << r.h;
    }
}

TEST_F(BuiltInLayouts, SnappingTiesGoDownAndNegativesTowardsZero)
{
    EXPECT_DOUBLE_EQ(ThemeLayouts::snap(12, 8), 8);    // tie: down
    EXPECT_DOUBLE_EQ(ThemeLayouts::snap(13, 8), 16);
    EXPECT_DOUBLE_EQ(ThemeLayouts::snap(-13, 8), -8);  // b = -8; b + step (0) is farther
    EXPECT_DOUBLE_EQ(ThemeLayouts::snap(-10000, 12), -9996);
}

TEST_F(BuiltInLayouts, DesignsAndCatalogue)
{
    // Design 5's disk widget follows the drive count.
    const BaseSkin5 five;
    const struct { int drives; double h; } rows[] = {{1, 88}, {2, 130}, {3, 168}};
    for (const auto &r : rows) {
        drives(r.drives);
        EXPECT_EQ(five.originalSizeOfWidget(4).height(), r.h);
    }
    EXPECT_EQ(BaseSkin3().nibName(6), QString());
    EXPECT_FALSE(BaseSkin3().isWidgetAvailable(7));
    EXPECT_FALSE(BaseSkin8().isWidgetAvailable(6));
    EXPECT_EQ(BaseSkin1().nibName(99), QStringLiteral("ClockWindow"));
    EXPECT_EQ(BaseSkin4().nibName(0), QStringLiteral("ClockWindow4"));
    const auto skins = BaseSkinHelper::allSkins();
    ASSERT_EQ(skins.size(), 8);
    EXPECT_EQ(skins.first()->design(), 8);
    EXPECT_EQ(skins.last()->design(), 1);
    const auto one = BaseSkinHelper::getAllWidgetsFor(BaseSkin1());
    ASSERT_EQ(one.size(), 15);
    EXPECT_EQ(one.at(10).nibName, QStringLiteral("WeatherWindow"));
    EXPECT_EQ(one.at(11).nibName, QStringLiteral("WeatherWindow1_1"));
    const auto weather4 = BaseSkinHelper::getAllWidgetsFor(BaseSkin4(), 10);
    ASSERT_EQ(weather4.size(), 2);
    EXPECT_EQ(weather4.at(1).nibName, QStringLiteral("WeatherWindow4_1"));
    EXPECT_EQ(BaseSkinHelper::baseSkinForTypeNibName(8, QStringLiteral("CPUWindow7"))->design(), 7);
    EXPECT_FALSE(BaseSkinHelper::baseSkinForTypeNibName(8, QStringLiteral("CPUWindow9")));
    BaseSkinAvailability::shaerd().setIsBatteryAvailable(false);
    EXPECT_EQ(BaseSkinHelper::getAllWidgetsFor(BaseSkin1()).size(), 14);
    EXPECT_FALSE(BaseSkinHelper::baseSkinForTypeNibName(2, QStringLiteral("BatteryWindow")));
}

TEST_F(BuiltInLayouts, EveryBuiltInThemeHasItsWallpaperAndTitle)
{
    useScreen(1440, 900);
    for (quint64 type : OmbrelThemeInfo::allThemes()) {
        for (bool white : {true, false}) {
            const auto theme = OmbrelThemeInfo::themeWithType(type, 0);
            theme->setIsDefaultWhite(white);
            const QUrl url = theme->wallpaperURL();
            EXPECT_TRUE(QFile::exists(QLatin1Char(':') + url.path())) << url.toString().toStdString();
            EXPECT_NE(theme->title(), theme->titleKey()) << type; // a title in the strings table
        }
    }
}
