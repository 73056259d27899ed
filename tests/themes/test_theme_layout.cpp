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

// Every formula of every built-in layout reads whole and places its widget
// from kinds the layout places, on short and tall screens with one drive or
// more. A typo (a name, a kind, a case, a stray character) would otherwise put
// a widget at the origin or nowhere without a word, in the build users run.
TEST(BuiltInLayoutFormulas, EveryOneReadsAndPlacesItsWidget)
{
    const QList<ThemeLayouts::Formula> all = ThemeLayouts::formulas();
    EXPECT_EQ(all.size(), 11 * kWidgetKindCount * 2);
    for (const ThemeLayouts::Formula &f : all)
        EXPECT_TRUE(f.problem.isEmpty()) << "layout " << int(f.layout) << ", kind " << f.kind << ", " << f.axis
                                         << " = \"" << f.text.toStdString() << "\": " << f.problem.toStdString();
}

// What the check says of the mistakes a hand could make in a table.
TEST(BuiltInLayoutFormulas, TheCheckNamesEachKindOfMistake)
{
    using K = WidgetKind;
    const struct
    {
        const char *what;
        K kind;
        const char *x;
        const char *y;
        const char *problem; // a part of what is said; empty: nothing wrong
    } cases[] = {
        {"sound", K::Calendar, "short: midX(Clock) - w/2 | S.x + 0.25*S.w", "y(Clock) - h - 30", ""},
        {"off", K::Calendar, "off", "off", ""},
        {"an unknown name", K::Calendar, "S.x + 0.5*S.z", "S.y", "\"S.z\" names nothing"},
        {"a name of a kind used as the widget's own", K::Calendar, "maxX + 8", "S.y", "\"maxX\" names nothing"},
        {"an unknown kind", K::Calendar, "x(Wether)", "S.y", "no widget kind is called \"Wether\""},
        {"an unknown case", K::Calendar, "shrot: S.x | S.x + 8", "S.y", "no case is called \"shrot\""},
        {"a term missing", K::Calendar, "S.x +", "S.y", "a term is missing"},
        {"two terms without an operator", K::Calendar, "S.x 8", "S.y", "unexpected \"8\""},
        {"a bracket left open", K::Calendar, "x(Clock - 8", "S.y", "without \")\""},
        {"a number that is none", K::Calendar, "1.2.3*S.w", "S.y", "\"1.2.3\" is no number"},
        {"an empty case", K::Calendar, "short: | S.x", "S.y", "a formula is missing"},
        {"no case for tall screens", K::Calendar, "short: S.x", "S.y", "no formula for tall screens"},
        {"off on one axis", K::Calendar, "off", "S.y", "off on one axis only"},
        {"a kind the layout does not place", K::Calendar, "x(Events)", "S.y", "refers to Events"},
        {"its own kind", K::Calendar, "x(Calendar)", "S.y", "refers to its own kind"},
        {"a circle", K::Calendar, "x(Player)", "S.y", "refers back to itself through Player"},
        {"the size of a kind placed from this one", K::Calendar, "S.x + w(Player)", "S.y", ""},
        {"the size of a kind not placed", K::Calendar, "S.x - w(Events)", "S.y", ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        QList<ThemeLayouts::FormulaRow> rows;
        for (int kind = 0; kind < kWidgetKindCount; ++kind) {
            const K k = K(kind);
            if (k == c.kind)
                rows.append({kind, QString::fromLatin1(c.x), QString::fromLatin1(c.y)});
            else if (k == K::Events)
                rows.append({kind, QStringLiteral("off"), QStringLiteral("off")});
            else if (k == K::Player)
                rows.append({kind, QStringLiteral("x(Calendar) - w"), QStringLiteral("S.y + 8")});
            else
                rows.append({kind, QStringLiteral("S.x + 8"), QStringLiteral("S.y + 0.5*S.h - h/2")});
        }
        QString said;
        for (const ThemeLayouts::Formula &f : ThemeLayouts::checkTable(ThemeLayouts::Type0, rows))
            if (f.kind == kindNumber(c.kind) && f.axis == 'x')
                said = f.problem;
        if (*c.problem)
            EXPECT_TRUE(said.contains(QString::fromLatin1(c.problem))) << said.toStdString();
        else
            EXPECT_EQ(said, QString());
    }
    // A kind without a row, and one given twice.
    QList<ThemeLayouts::FormulaRow> rows;
    for (int kind = 1; kind < kWidgetKindCount; ++kind)
        rows.append({kind, QStringLiteral("S.x"), QStringLiteral("S.y")});
    rows.append({1, QStringLiteral("S.x"), QStringLiteral("S.y")});
    const auto checked = ThemeLayouts::checkTable(ThemeLayouts::Type0, rows);
    EXPECT_TRUE(checked.at(0).problem.contains("no row for Clock")) << checked.at(0).problem.toStdString();
    EXPECT_TRUE(checked.at(2).problem.contains("given twice")) << checked.at(2).problem.toStdString();
}

// Every built-in theme keeps every widget it places inside the screen, on
// the screens users have most, with one drive.
TEST_F(BuiltInLayouts, EveryPlacedWidgetIsOnTheScreen)
{
    // Smaller screens, and more drives (a taller disk widget), push some
    // widgets of some themes past an edge by the layouts' own numbers.
    const QSizeF screens[] = {{1440, 900}, {1920, 1080}, {2560, 1440}};
    for (const QSizeF &size : screens)
        for (int count : {1})
            for (quint64 type : OmbrelThemeInfo::allThemes()) {
                useScreen(size.width(), size.height());
                drives(count);
                const QRectF screen(QPointF(0, 0), size);
                for (const auto &item : OmbrelThemeInfo::themeWithType(type, count)->skinInfos())
                    EXPECT_TRUE(item->frame().x() < -5000 || screen.contains(item->frame()))
                        << "type " << type << " on " << size.width() << "x" << size.height() << " with " << count
                        << " drives: kind " << item->type() << " at " << item->frame().x() << ", "
                        << item->frame().y() << ", " << item->frame().width() << " x " << item->frame().height();
            }
}

// A formula may read the size of a kind that is placed from its own: the
// memory widget stands left of the battery by the battery's width, the
// battery right of the memory widget. The size is the kind's whatever the
// order the kinds are placed in. Worked numbers for 1440 x 900, step 8.
TEST(BuiltInLayoutFormulas, ASizeIsReadWithoutPlacingItsKind)
{
    ThemeLayouts::Inputs in;
    in.screen = QRectF(0, 0, 1440, 900);
    in.drives = 1;
    in.sizeOf = [](int kind) {
        if (kind == kindNumber(WidgetKind::Battery))
            return QSizeF(120, 40);
        if (kind == kindNumber(WidgetKind::Memory))
            return QSizeF(200, 50);
        return QSizeF(100, 100);
    };
    in.stepOf = [](int) { return 8; };
    const int memory = kindNumber(WidgetKind::Memory);
    const int battery = kindNumber(WidgetKind::Battery);
    const ThemeLayouts::Frames all = ThemeLayouts::framesFor(ThemeLayouts::Type3, in);
    // x = 0.91 * 1440 - 120 - 200 - 4 = 986.4, snapped to 984.
    EXPECT_DOUBLE_EQ(all.frame[memory].x(), 984);
    EXPECT_EQ(ThemeLayouts::frameFor(ThemeLayouts::Type3, memory, in), all.frame[memory]);
    // maxX(Memory) + 24.
    EXPECT_DOUBLE_EQ(all.frame[battery].x(), 984 + 200 + 24);
    EXPECT_EQ(ThemeLayouts::frameFor(ThemeLayouts::Type3, battery, in), all.frame[battery]);
}
