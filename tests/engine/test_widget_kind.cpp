// The kinds' records: every kind has one, a registry missing one says which,
// and the tables built from them (layout names, sizes, pictures, titles,
// settings, scale bounds, what a design offers) answer what the stored
// layouts, themes and settings files were written with.
#include "support/EngineTestSupport.h"
#include "core/AppConfig.h"
#include "engine/DemoWidget.h"
#include "engine/UserProfileService.h"
#include "engine/WidgetFactory.h"
#include "engine/WidgetKind.h"
#include "engine/WidgetManagerWidgetState.h"
#include "engine/WidgetRouter.h"
#include "engine/WidgetScaleBounds.h"
#include "engine/WidgetSettings.h"
#include "support/TestEnvironment.h"
#include "themes/BaseSkin.h"
#include "themes/OmbrelThemeInfo.h"
#include "themes/SkinManager.h"
#include "widgets/WidgetKindRecords.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

TEST(WidgetKindRecords, EveryKindHasItsRecordAndAMissingOneIsNamed)
{
    EXPECT_EQ(WidgetKindRegistry::shared().missingKinds(), std::nullopt);

    // A registry of its own, so that removing a kind below leaves the shared one complete for
    // other tests.
    WidgetKindRegistry registry;
    registerWidgetKindRecords(registry);
    ASSERT_EQ(registry.missingKinds(), std::nullopt);
    for (int n = 0; n < kWidgetKindCount; ++n) {
        ASSERT_TRUE(registry.find(n)) << n;
        // Finding a record is not enough: one filed under the wrong number would serve another
        // kind's names and sizes.
        EXPECT_EQ(registry.find(n)->number(), n) << "a record registered under another kind's number";
        EXPECT_TRUE(registry.find(n)->attach) << n << ": the kind never reaches the engine's factory";
    }

    registry.remove(WidgetKind::Fan);
    const auto missing = registry.missingKinds();
    ASSERT_TRUE(missing.has_value());
    // The message has to name the missing kind with its number and must not list kinds that are
    // present.
    EXPECT_TRUE(missing->contains(QStringLiteral("Fan (type 6)"))) << missing->toStdString();
    EXPECT_FALSE(missing->contains(QStringLiteral("Memory"))) << missing->toStdString();
    EXPECT_EQ(registry.find(6), nullptr);
    // Kinds run from 0 to 13, so -1 and 14 are the nearest numbers outside on either side, and
    // looking them up gives null.
    EXPECT_EQ(registry.find(-1), nullptr);
    EXPECT_EQ(registry.find(14), nullptr);
}

// The values every table held before the records, written out once as they
// stood: layouts, themes and settings files on disk rely on each of them.
TEST(WidgetKindRecords, TablesBuiltFromTheRecordsKeepTheStoredValues)
{
    TestEnvironment::resetUserDefaults();
    // The index in this table and the ones below is the kind's number, so their order must not
    // change.
    const char *families[14] = {"ClockWindow", "CalendarWindow", "BatteryWindow", "PlayerWindow", "HDDWindow",
                                "ProcessesWindow", "FANWindow", "RAMWindow", "CPUWindow", "EventsWindow",
                                "WeatherWindow", "StockWindow", "NetworkDataWindow", "NetworkSpeedWindow"};
    const char *prefixes[14] = {"clock", "calendar", "battery", "music", "hdd", "processes", "fan",
                                "ram", "cpu", "events", "wheater", "stock", "network_data", "network_speed"};
    const char *titles[14] = {"Clock", "Calendar", "Battery", "Player", "HDD", "Processes", "FAN",
                              "RAM", "CPU", "Events", "Weather", "Stock", "Network Data", "Network Speed"};
    // Indexed by kind, then design minus one, then width and height. The disk row (4) is for fewer
    // than two drives, and the processor row (8) for the four cores set below.
    const int sizes[14][8][2] = {
        {{368, 152}, {608, 608}, {400, 64}, {560, 176}, {328, 184}, {312, 128}, {368, 160}, {272, 272}},
        {{232, 248}, {368, 232}, {304, 264}, {496, 72}, {344, 256}, {328, 184}, {296, 272}, {240, 264}},
        {{112, 72}, {32, 240}, {56, 248}, {120, 80}, {40, 528}, {32, 112}, {104, 96}, {144, 144}},
        {{248, 248}, {224, 224}, {296, 88}, {368, 104}, {328, 96}, {488, 48}, {296, 176}, {288, 88}},
        {{264, 72}, {176, 24}, {128, 192}, {368, 48}, {328, 88}, {328, 56}, {296, 64}, {224, 64}},
        {{264, 144}, {240, 152}, {216, 176}, {296, 240}, {344, 328}, {328, 200}, {296, 232}, {304, 288}},
        {{264, 40}, {176, 24}, {238, 19}, {392, 48}, {120, 88}, {352, 64}, {64, 120}, {64, 120}},
        {{264, 40}, {176, 24}, {227, 19}, {368, 48}, {264, 80}, {352, 64}, {296, 72}, {224, 96}},
        {{264, 40}, {176, 88}, {216, 64}, {368, 48}, {328, 184}, {368, 176}, {184, 120}, {288, 184}},
        {{224, 352}, {192, 192}, {280, 280}, {352, 224}, {328, 248}, {208, 240}, {296, 320}, {240, 240}},
        {{464, 144}, {416, 176}, {144, 88}, {280, 104}, {184, 144}, {170, 64}, {192, 80}, {224, 96}},
        {{168, 192}, {200, 192}, {192, 176}, {296, 576}, {304, 192}, {328, 64}, {296, 64}, {288, 80}},
        {{272, 96}, {336, 152}, {256, 136}, {320, 176}, {328, 96}, {312, 200}, {320, 104}, {360, 96}},
        {{240, 64}, {272, 112}, {256, 112}, {400, 136}, {328, 136}, {320, 128}, {320, 200}, {360, 144}},
    };
    // Replaces the disk row once there are two drives; design 5 grows again with a third.
    const int disksTwoOrMore[8][2] = {{264, 144}, {176, 58}, {256, 192}, {368, 104},
                                      {328, 130}, {328, 128}, {296, 140}, {224, 136}};
    const bool withSettings[14] = {true, false, false, true, false, false, false,
                                   false, false, true, true, true, true, true};

    // The processor sizes depend on the number of cores, so it is fixed before the tables are
    // compared.
    BaseSkinHelper::setCoreCount(4);
    // The three counts reach each size rule of the disk widget: the plain row, the row for two or
    // more, and design 5 with three.
    for (const int drives : {0, 2, 3}) {
        BaseSkinHelper::setDriveCount(drives);
        for (int design = 1; design <= 8; ++design) {
            const auto skin = BaseSkin::make(design);
            // Starts at -1 and ends at 14 to include an unknown kind on each side of the range.
            for (int kind = -1; kind <= 14; ++kind) {
                SCOPED_TRACE(testing::Message() << "kind " << kind << ", design " << design << ", drives " << drives);
                const bool known = kind >= 0 && kind <= 13;
                // An unknown kind gets the clock's layout name and size, so row 0 stands in for
                // it.
                const int row = known ? kind : 0;
                // Design 3 has no layout name for the fan (6) and memory (7) kinds, yet their
                // sizes are still answered: 238 x 19 and 227 x 19.
                const bool lacking = (design == 3 && (kind == 6 || kind == 7));
                QString nib = lacking ? QString() : QString::fromLatin1(families[row]);
                // Design 1 has the bare family name; the others add their number, as in
                // ClockWindow2.
                if (!lacking && design != 1)
                    nib += QString::number(design);
                EXPECT_EQ(BaseSkinHelper::nibName(design, kind), nib);

                QSizeF size(sizes[row][design - 1][0], sizes[row][design - 1][1]);
                if (kind == 4 && drives >= 2)
                    size = QSizeF(disksTwoOrMore[design - 1][0], disksTwoOrMore[design - 1][1]);
                // With three drives design 5 is 328 x 168, where two give 328 x 130.
                if (kind == 4 && design == 5 && drives >= 3)
                    size = QSizeF(328, 168);
                EXPECT_EQ(BaseSkinHelper::originalSize(design, kind), size);

                QString preview;
                // Unlike the layout name, the picture name of an unknown kind is empty and does
                // not fall back to the clock.
                if (known) {
                    preview = QString::fromLatin1(prefixes[kind]);
                    // The weather pictures are spelt wheater up to design 5 and weather from
                    // design 6 on. Both spellings are stored names and have to stay.
                    if (kind == 10 && design >= 6)
                        preview = QStringLiteral("weather");
                    preview += QStringLiteral("_preview_s") + QString::number(design);
                    // The processor picture of design 1 does not follow the pattern and has a name
                    // starting with clock.
                    if (design == 1 && kind == 8)
                        preview = QStringLiteral("clock_preview_s1-1");
                }
                EXPECT_EQ(skin->previewNameFor(kind), preview);

                // Design 8 does not offer the fan kind, although it still answers with a layout
                // name and a size for it, so having a name does not mean being offered.
                const bool offered = known && !lacking && !(design == 8 && kind == 6);
                EXPECT_EQ(!BaseSkinHelper::getAllWidgetsFor(design, kind).isEmpty(), offered);
            }
        }
    }
    BaseSkinHelper::setCoreCount(16);
    // With 16 cores design 2 grows from 88 to 104 in height, while design 3 keeps the size it has
    // with four.
    EXPECT_EQ(BaseSkinHelper::originalSize(2, 8), QSizeF(176, 104));
    EXPECT_EQ(BaseSkinHelper::originalSize(3, 8), QSizeF(216, 64));
    // The counts are set through static functions and would carry over into later tests, so they
    // go back to zero.
    BaseSkinHelper::setCoreCount(0);
    BaseSkinHelper::setDriveCount(0);

    for (int kind = -1; kind <= 14; ++kind) {
        const bool known = kind >= 0 && kind <= 13;
        // An unknown kind has no title, although it is given the clock's layout name.
        EXPECT_EQ(widgetTypeTitle(kind), known ? QString::fromLatin1(titles[kind]) : QString()) << kind;
        EXPECT_EQ(WidgetSettings::kindHasSettings(kind), known && withSettings[kind]) << kind;
        // The key the widget configuration offers the kind under.
        if (known) {
            // The record's key has to equal the one the configuration uses, or the kind would be
            // looked up under a name that is not there. The check is limited to known kinds
            // because others have no record to read.
            EXPECT_EQ(WidgetKinds::record(kind)->configKey, WidgetConfig::keyForType(kind)) << kind;
        }
    }

    // The additional variants, design by design.
    const auto extras = [](int design) {
        // Writes each variant as kind, layout name, size and picture, so one string compares the
        // content and order of a design's whole list.
        QStringList out;
        for (const BaseSkinWidgetItem &item : BaseSkin::make(design)->aditionalWidgets())
            out << QStringLiteral("%1 %2 %3x%4 %5")
                       .arg(item.type)
                       .arg(item.nibName)
                       .arg(item.size.width())
                       .arg(item.size.height())
                       .arg(item.previewName);
        return out.join(QStringLiteral("; "));
    };
    EXPECT_EQ(extras(1), QStringLiteral("10 WeatherWindow1_1 160x80 wheater_preview_s1_2"));
    EXPECT_EQ(extras(2), QStringLiteral("11 StockWindow2_1 144x80 stock_preview_s2_2"));
    EXPECT_EQ(extras(3), QString());
    EXPECT_EQ(extras(4), QStringLiteral("10 WeatherWindow4_1 480x112 wheater_preview_s4_2; "
                                        "11 StockWindow4_1 296x224 stock_preview_s4_2"));
    EXPECT_EQ(extras(5), QStringLiteral("10 WeatherWindow5_1 160x304 wheater_preview_s5_2; "
                                        "11 StockWindow5_1 328x272 stock_preview_s5_2"));
    // The picture of this variant keeps the spelling wheater, although the main weather picture of
    // design 6 is spelt weather.
    EXPECT_EQ(extras(6), QStringLiteral("10 WeatherWindow6_1 328x88 wheater_preview_s6_2"));
    EXPECT_EQ(extras(7), QString());
    EXPECT_EQ(extras(8), QString());

    // Scale bounds by layout name.
    const std::pair<const char *, double> bounds[] = {
        {"HDDWindow", 0.5},          {"HDDWindow2", 0.5},          {"NetworkSpeedWindow2", 0.5},
        {"StockWindow2", 0.5},       {"NetworkDataWindow2", 0.5},  {"StockWindow2_1", 0.5},
        {"EventsWindow2", 0.5},      {"CPUWindow2", 0.5},          {"RAMWindow2", 0.5},
        {"FANWindow2", 0.5},         {"EventsWindow7", 0.5},       {"NetworkSpeedWindow6", 0.5},
        {"BatteryWindow3", 0.5},     {"NetworkSpeedWindow7", 0.6}, {"FANWindow7", 0.6},
        {"PlayerWindow", 0.6},       {"PlayerWindow2", 0.6},       {"PlayerWindow7", 0.6},
        {"BatteryWindow8", 0.6},     {"CPUWindow6", 0.75},         {"PlayerWindow6", 0.75},
        {"PlayerWindow3", 0.75},     {"PlayerWindow4", 0.75},      {"PlayerWindow5", 0.75},
        {"PlayerWindow8", 0.75},     {"BatteryWindow6", 1.0},      {"ClockWindow", 0.3},
        {"CPUWindow", 0.3},          {"WeatherWindow4_1", 0.3},    {"NoSuchWindow", 0.3}};
    // The bound belongs to the full layout name, not to the family: CPUWindow gives 0.3,
    // CPUWindow2 0.5 and CPUWindow6 0.75. An unknown name gives 0.3. The values are compared
    // exactly, without a tolerance.
    for (const auto &[name, low] : bounds)
        EXPECT_EQ(WidgetScaleBounds::minimumScale(QString::fromLatin1(name)), low) << name;
}

// A theme's list of per-kind pictures leaves out what its design does not
// offer, and network data outside design 1.
TEST(WidgetKindRecords, ThemePreviewListsFollowTheDesigns)
{
    // Collects the kinds in the order the theme lists them; comparing lists checks that order as
    // well as the members.
    const auto kindsOf = [](quint64 themeType) {
        QList<qint64> kinds;
        for (const WidgetPreview &p : OmbrelThemeInfo::themeWithType(themeType, 0)->widgetImages())
            kinds << p.type;
        return kinds;
    };
    const QList<qint64> all{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13};
    const QList<qint64> noNetworkData{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 13};
    EXPECT_EQ(kindsOf(0), all);
    EXPECT_EQ(kindsOf(3), noNetworkData);
    // Fan (6) and memory (7) are missing here, the two kinds for which design 3 has no layout
    // name, and network data (12) is left out too.
    EXPECT_EQ(kindsOf(4), (QList<qint64>{0, 1, 2, 3, 4, 5, 8, 9, 10, 11, 13}));
    EXPECT_EQ(kindsOf(9), noNetworkData);
    // Fan is missing as in design 8, but memory stays in the list.
    EXPECT_EQ(kindsOf(16), (QList<qint64>{0, 1, 2, 3, 4, 5, 7, 8, 9, 10, 11, 13}));
}

// The rules the records carry for a first layout from the profile: design 1
// of the disk widget stands 72 points lower, and a weather widget placed over
// the clock moves just above it (y-up frames).
TEST(WidgetKindRecords, FirstLayoutFromTheProfileFollowsTheKindsRules)
{
    // Cleared so that the widgets come from the infos given below and not from a layout saved by
    // an earlier test.
    TestEnvironment::resetUserDefaults();
    useScreens({QRectF(0, 0, 1440, 900)});
    for (int type : {0, 4, 10})
        DemoWidget::registerKind(type);
    // Builds a record as the profile would hand it over, marked as being on the screen; fields not
    // set here keep their defaults.
    const auto placed = [](int type, const char *nib, const QRectF &frame) {
        OMBWidgetInfo info;
        info.widgetOnScreen = true;
        info.widgetType = type;
        info.nibName = QString::fromLatin1(nib);
        info.widgetPosition = frame;
        return info;
    };
    RecordingShell shell;
    SkinManager skins;
    auto manager = std::make_unique<WidgetManager>(WidgetManagerServices{}, &shell);
    // The weather frame covers y 450 to 594 and the clock 400 to 552, and they also overlap in x,
    // so the weather widget has to move. The two disk widgets differ in design, which shows that
    // the lowering is limited to design 1.
    manager->crateFromInfos({placed(0, "ClockWindow", QRectF(100, 400, 368, 152)),
                             placed(10, "WeatherWindow", QRectF(120, 450, 464, 144)),
                             placed(4, "HDDWindow", QRectF(800, 400, 264, 72)),
                             placed(4, "HDDWindow2", QRectF(800, 200, 176, 24))},
                            &skins);
    // Keyed by layout name, which tells the two disk widgets apart. A widget that was not created
    // reads as an empty frame and fails its comparison.
    QMap<QString, QRectF> frames;
    for (WidgetRouter *router : manager->routers())
        frames.insert(router->state()->nibName(), router->state()->frame());
    // 400 - 72 = 328; the size is unchanged.
    EXPECT_EQ(frames.value(QStringLiteral("HDDWindow")), QRectF(800, 328, 264, 72));
    EXPECT_EQ(frames.value(QStringLiteral("HDDWindow2")), QRectF(800, 200, 176, 24));
    // The new y is the clock's top edge, 400 + 152 = 552, and x stays at 120.
    EXPECT_EQ(frames.value(QStringLiteral("WeatherWindow")), QRectF(120, 552, 464, 144));
    EXPECT_EQ(frames.value(QStringLiteral("ClockWindow")), QRectF(100, 400, 368, 152));

    // The manager is destroyed before the shell and skins it was given, and pending deletions are
    // carried out while the three kinds are still registered.
    manager.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    for (int type : {0, 4, 10})
        WidgetFactory::unregisterKind(type);
    ScreenGeometry::setProvider(nullptr);
}
