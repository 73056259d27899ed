/*
 * Drives a WidgetManager through laying out themes, exporting the desktop as theme items, adding
 * single widgets and changing the layout, and compares the resulting widget states with the layout
 * stored in the user defaults. The fixture starts each test with cleared defaults, one 1440 x 900
 * screen and demo widgets for kinds 7 and 8. Tests reach a widget through its router, whose place
 * in the manager's list is the index given to state(). Settings and looks are checked for being
 * copies, since theme and desktop must not change each other. The last tests cover template names
 * and the default places taken from the current theme.
 */
#include "support/EngineTestSupport.h"
#include "engine/BaseWidgetWindow.h"
#include "engine/BaseWindowController.h"
#include "engine/DemoWidget.h"
#include "engine/OmbrelSkin.h"
#include "engine/UserProfileService.h"
#include "engine/WidgetFactory.h"
#include "engine/WidgetManagerWidgetState.h"
#include "engine/WidgetRouter.h"
#include "engine/WidgetSettings.h"
#include "platform/UserDefaults.h"
#include "support/SettingsWrites.h"
#include "support/TestEnvironment.h"
#include "themes/SkinManager.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <functional>
#include <gtest/gtest.h>

namespace {

// The layout is stored under this key as one JSON array with an entry for each widget, so the
// array's size is the number of stored widgets.
const QString kKey = QStringLiteral("widgets_saved_states");

QByteArray fixture()
{
    QFile f(TestEnvironment::fixturePath(QStringLiteral("engine/widgets_saved_states.json")));
    f.open(QIODevice::ReadOnly);
    return f.readAll();
}

// A look that reads as an appearance (no element changed).
QJsonObject realLook() { return QJsonObject{{"configs", QJsonObject{}}}; }

// The look stored with the fixture's memory widget.
QJsonObject storedLook()
{
    // The misspelt key is the one in the stored data and has to stay as it is. Index 1 is also the
    // memory widget's index in state() once the fixture is loaded.
    return QJsonDocument::fromJson(fixture()).array().at(1).toObject().value(QStringLiteral("appereance")).toObject();
}

// A theme item of another class: placement only.
class PlainItem : public WidgetsSkinInfos
{
public:
    PlainItem(int type, QRectF frame) : m_type(type), m_frame(frame) {}
    int type() const override { return m_type; }
    // The layout name comes from design 1, so an item of kind 7 is named RAMWindow, just like the
    // first item of the theme it is used in.
    QString nibName() const override { return BaseSkinHelper::nibName(1, m_type); }
    bool isWhite() const override { return false; }
    QRectF frame() const override { return m_frame; }
    double scale() const override { return 1.0; }

private:
    int m_type;
    QRectF m_frame;
};

class Themes : public ::testing::Test
{
protected:
    // The defaults and the screen have to be in place before the manager is created, so that
    // nothing left by an earlier test reaches it.
    void SetUp() override
    {
        TestEnvironment::resetUserDefaults();
        useScreens({QRectF(0, 0, 1440, 900)});
        DemoWidget::registerKind(7);
        DemoWidget::registerKind(8);
        manager = std::make_unique<WidgetManager>(WidgetManagerServices{}, &shell);
    }
    void TearDown() override
    {
        // The manager goes first, while the widget factories and the screen it worked with still
        // exist.
        manager.reset();
        // Objects released with deleteLater wait for an event loop, and none runs here, so their
        // deletion is forced before the kinds are unregistered.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        WidgetFactory::unregisterKind(7);
        WidgetFactory::unregisterKind(8);
        ScreenGeometry::setProvider(nullptr);
    }
    // The index follows the order of the routers and must be in range, so tests assert the number
    // of routers before they rely on it.
    std::shared_ptr<WidgetManagerWidgetState> state(int i) { return manager->stateOf(manager->routers().at(i)); }

    // Declared ahead of the manager, which is given its address: members are destroyed in reverse
    // order, so the shell outlives it.
    RecordingShell shell;
    SkinManager skins;
    std::unique_ptr<WidgetManager> manager;
};

} // namespace

TEST_F(Themes, ApplyingAThemeReplacesTheDesktop)
{
    // This widget is on the desktop before the theme arrives and must be gone afterwards; no
    // expected frame below is at (700, 100).
    manager->addWidget(8, QStringLiteral("CPUWindow"), true, QRectF(700, 100, 264, 40));
    const auto settings = std::make_shared<RawWidgetSettings>(QJsonObject{{"location", "Oslo"}});
    const OmbrelSkin theme(QStringLiteral("T"),
                           {std::make_shared<WidgetsSkinInfoItem>(7, QStringLiteral("RAMWindow"), false,
                                                                  QRectF(100, 500, 264, 40), 1.5, realLook()),
                            std::make_shared<WidgetsSkinInfoItem>(8, QStringLiteral("CPUWindow"), true,
                                                                  QRectF(-6000, 100, 264, 40), 1.0),
                            std::make_shared<WidgetsSkinInfoItem>(8, QStringLiteral("CPUWindow"), true,
                                                                  QRectF(-5000, 100, 264, 40), 1.0),
                            std::make_shared<WidgetsSkinInfoItem>(10, QStringLiteral("WeatherWindow"), true,
                                                                  QRectF(100, 300, 464, 144), 1.0,
                                                                  QJsonObject{{"not", "a look"}}, settings),
                            std::make_shared<PlainItem>(7, QRectF(400, 700, 264, 40))});
    manager->applyTheme(theme);
    // Five items give four widgets: of the two CPUWindow items off the screen the later one, at x
    // = -5000, remains, while both items of kind 7 stay. For the first item, 264 x 40 at 1.5 gives
    // 396 x 60.
    const struct { int type; QRectF frame; double scale; bool hasLook; } expected[] = {
        {7, QRectF(100, 500, 396, 60), 1.5, true}, // sized by the variant at the item's scale
        {8, QRectF(-5000, 100, 264, 40), 1.0, false},
        {10, QRectF(100, 300, 464, 144), 1.0, false}, // a look that does not read is dropped
        {7, QRectF(400, 700, 264, 40), 1.0, false},
    };
    ASSERT_EQ(manager->routers().size(), int(std::size(expected)));
    for (int i = 0; i < int(std::size(expected)); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(state(i)->type(), expected[i].type);
        EXPECT_EQ(state(i)->frame(), expected[i].frame);
        EXPECT_DOUBLE_EQ(state(i)->defaultScale(), expected[i].scale);
        EXPECT_EQ(state(i)->appereanceConfig().has_value(), expected[i].hasLook);
    }
    // The default frame keeps the size written in the theme, although the widget itself is shown
    // at 396 x 60.
    EXPECT_EQ(state(0)->defaultFrame(), QRectF(100, 500, 264, 40));
    EXPECT_EQ(state(0)->appereanceConfig(), std::optional<QJsonObject>(realLook()));
    // The weather widget gets its own copy of the theme's settings.
    ASSERT_TRUE(state(2)->settings());
    // Comparing the pointers shows that the object is not shared; the next line shows that its
    // content is the same.
    EXPECT_NE(state(2)->settings(), settings);
    EXPECT_EQ(state(2)->settings()->toJson(), settings->toJson());
    EXPECT_EQ(QJsonDocument::fromJson(UserDefaults::standard().dataForKey(kKey)).array().size(), 4);

    manager->applyTheme(OmbrelSkin(QStringLiteral("empty")));
    EXPECT_TRUE(manager->routers().isEmpty());
    // An empty layout is stored as an empty array, not by removing the key.
    EXPECT_EQ(UserDefaults::standard().dataForKey(kKey), QByteArray("[]"));
}

TEST_F(Themes, EachNetworkDataWidgetStartsAHistoryOfItsOwn)
{
    const auto themeSettings = std::make_shared<RawWidgetSettings>(
        QJsonObject{{"resetInterval", 86400}, {"chartPeriod", 300}, {"valuesUUID", "THEME-HISTORY"}});
    const OmbrelSkin theme(QStringLiteral("N"), {std::make_shared<WidgetsSkinInfoItem>(
                                                    12, QStringLiteral("NetworkDataWindow"), true,
                                                    QRectF(100, 100, 272, 96), 1.0, std::nullopt, themeSettings)});
    QStringList histories;
    // The same theme is applied twice, because a new history has to start with each placing and
    // not just once for each theme.
    for (int round = 0; round < 2; ++round) {
        manager->applyTheme(theme);
        ASSERT_EQ(manager->routers().size(), 1);
        const QJsonObject placed = state(0)->settings()->toJson();
        EXPECT_EQ(placed.value("resetInterval").toDouble(), 86400);
        EXPECT_EQ(placed.value("chartPeriod").toDouble(), 300);
        // The identifier is collected per round; the two periods checked above are copied from the
        // theme unchanged.
        histories << placed.value("valuesUUID").toString();
    }
    EXPECT_NE(histories[0], QStringLiteral("THEME-HISTORY"));
    EXPECT_NE(histories[0], histories[1]);
    EXPECT_FALSE(histories[0].isEmpty());
    // The new identifier goes into the widget's copy, so the theme's own settings still hold the
    // old one.
    EXPECT_EQ(themeSettings->toJson().value("valuesUUID").toString(), QStringLiteral("THEME-HISTORY"));
}

TEST_F(Themes, DesktopExportsCopiesThatComeBackAsDefaults)
{
    UserDefaults::standard().setData(kKey, fixture());
    // The list of infos is empty, so the widgets come from the fixture stored just before. It
    // supplies states 0 and 1, and the weather widget added next becomes state 2.
    manager->crateFromInfos({}, &skins);
    const auto weatherSettings = std::make_shared<RawWidgetSettings>(QJsonObject{{"location", "Oslo"}});
    manager->addWidget(10, QStringLiteral("WeatherWindow"), true, QRectF(600, 100, 464, 144));
    state(2)->setSettings(weatherSettings);

    const auto items = manager->getSkinItems();
    ASSERT_EQ(items.size(), 3);
    EXPECT_EQ(items[0]->frame(), QRectF(24, 836, 264, 40));
    // The exported frame has its scaled size, 396 x 60, and the scale of 1.5 is exported beside
    // it.
    EXPECT_EQ(items[1]->frame(), QRectF(300, 600, 396, 60));
    EXPECT_DOUBLE_EQ(items[1]->scale(), 1.5);
    EXPECT_FALSE(items[1]->isWhite());
    EXPECT_EQ(items[1]->savedAppereance(), state(1)->appereanceConfig());
    ASSERT_TRUE(items[2]->settings());
    // The export copies the settings, so the item does not hold the object that was given to the
    // widget.
    EXPECT_NE(items[2]->settings(), weatherSettings);
    EXPECT_EQ(items[2]->settings()->toJson(), weatherSettings->toJson());
    // Later changes of the desktop leave the exported items as they were.
    state(1)->setAppereanceConfig(std::nullopt);
    EXPECT_EQ(items[1]->savedAppereance(), storedLook());

    // OmbrelSkin takes a list of pointers to the base class, so the exported items are put into
    // one.
    QList<std::shared_ptr<WidgetsSkinInfos>> asTheme(items.begin(), items.end());
    manager->applyTheme(OmbrelSkin(QStringLiteral("saved"), asTheme));
    ASSERT_EQ(manager->routers().size(), 3);
    // The frame comes back as it was. The scale of 1.5 is not applied a second time, which would
    // give 594 x 90.
    EXPECT_EQ(state(1)->frame(), QRectF(300, 600, 396, 60));
    EXPECT_EQ(state(1)->defaultFrame(), QRectF(300, 600, 396, 60));
    EXPECT_DOUBLE_EQ(state(1)->defaultScale(), 1.5);
    // Applying the theme copies the settings once more, so a widget and the item it came from stay
    // separate.
    EXPECT_NE(state(2)->settings(), items[2]->settings());
}

TEST_F(Themes, DroppedWidgetTakesZeroDefaultsAndOnlyARealLook)
{
    manager->addWidget(8, QStringLiteral("CPUWindow"), true, QRectF(100, 100, 264, 40), 1.0, QRectF(), 1.0,
                       QJsonObject{{"not", "a look"}});
    manager->addWidget(7, QStringLiteral("RAMWindow"), true, QRectF(100, 300, 264, 40), 1.0, QRectF(), 1.0,
                       realLook());
    EXPECT_EQ(state(0)->defaultFrame(), QRectF());
    EXPECT_DOUBLE_EQ(state(0)->defaultScale(), 1.0);
    // This rules out just the unreadable look itself; it leaves open whether the state has no look
    // or another one.
    EXPECT_NE(state(0)->appereanceConfig(), std::optional<QJsonObject>(QJsonObject{{"not", "a look"}}));
    EXPECT_EQ(state(1)->appereanceConfig(), std::optional<QJsonObject>(realLook()));
}

TEST_F(Themes, DraggingANewWidgetInWithTheGridOff)
{
    manager->addWidget(8, QStringLiteral("CPUWindow"), true, QRectF(100, 100, 264, 40));
    BaseWidgetWindow *placed = manager->routers().first()->widget()->widgetWindow();
    // An uneven x such as 103 would show if the frame were still moved to a grid.
    const QRectF dragged(103, 300, 264, 40);
    manager->setIsGrid(false);
    EXPECT_EQ(manager->calculatePositionForNewWidgetWithFrame(dragged, nullptr), dragged);
    EXPECT_DOUBLE_EQ(placed->windowOpacity(), 1.0);
    // With the grid on, a frame on no screen stays as it is; the others dim until the drop ends.
    manager->setIsGrid(true);
    const QRectF nowhere(-3000, -3000, 264, 40);
    EXPECT_EQ(manager->calculatePositionForNewWidgetWithFrame(nowhere, nullptr), nowhere);
    // Qt widgets keep their opacity in 255 steps, so 0.5 is read back as about 0.498 and needs a
    // tolerance, while 1.0 is exact.
    EXPECT_NEAR(placed->windowOpacity(), 0.5, 0.01);
    manager->blackoutOtherWidgets(false, nullptr);
    EXPECT_DOUBLE_EQ(placed->windowOpacity(), 1.0);
}

// Changes of the layout made of several steps reach the settings file as
// one write: killed after any write (every change is written at once here),
// the stored layout is the one before the change or the one after it.
TEST_F(Themes, AChangeOfSeveralStepsIsOneWrite)
{
    // The theme has two widgets where each case starts with three, so the layouts before and after
    // cannot be equal.
    const OmbrelSkin theme(QStringLiteral("T"),
                           {std::make_shared<WidgetsSkinInfoItem>(7, QStringLiteral("RAMWindow"), false,
                                                                  QRectF(600, 500, 264, 40), 1.0),
                            std::make_shared<WidgetsSkinInfoItem>(8, QStringLiteral("CPUWindow"), true,
                                                                  QRectF(600, 300, 264, 40), 1.0)});
    const struct
    {
        const char *what;
        std::function<void(WidgetManager &)> change;
    } cases[] = {
        {"a theme laid out", [&](WidgetManager &m) { m.applyTheme(theme); }},
        {"every widget removed", [](WidgetManager &m) { m.requestCloseAllWithRouter(nullptr); }},
        {"a new scale", [](WidgetManager &m) {
             WidgetRouter *r = m.routers().first();
             r->widgetRequestsChangeScale(r->widget(), 1.5);
         }},
        {"the default place back", [](WidgetManager &m) {
             // The second widget stands at y = 200 and has its default at 700 - 100 = 600, so
             // going back really moves it.
             WidgetRouter *r = m.routers().at(1);
             r->widgetRequestsRestoreDefaultPosition(r->widget());
         }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts from the same three widgets, so what the previous case left is removed
        // and its pending deletions are carried out first.
        manager->requestCloseAllWithRouter(nullptr);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // The kinds alternate 7, 8, 7, with y at 100, 200 and 300 and default places at 700, 600
        // and 500, so no widget starts at its default.
        for (int i = 0; i < 3; ++i)
            manager->addWidget(7 + i % 2, i % 2 ? QStringLiteral("CPUWindow") : QStringLiteral("RAMWindow"), true,
                               QRectF(100, 100 + 100 * i, 264, 40), 1.0, QRectF(100, 700 - 100 * i, 264, 40), 1.0);
        const QByteArray before = UserDefaults::standard().dataForKey(kKey);
        // Runs the change and keeps the contents of the settings as they were after each write.
        const auto writes = SettingsWrites::during([&] { c.change(*manager); });
        const QByteArray after = UserDefaults::standard().dataForKey(kKey);
        // Without a real change the comparison below would hold for each write and prove nothing.
        ASSERT_NE(before, after);
        for (int i = 0; i < writes.size(); ++i) {
            // A theme that was saved after clearing the desktop but before placing its widgets
            // would show up here as an empty array, which is neither layout.
            const QByteArray seen = writes[i].value(kKey).toByteArray();
            EXPECT_TRUE(seen == before || seen == after)
                << "write " << i + 1 << " of " << writes.size() << " holds "
                << QJsonDocument::fromJson(seen).array().size() << " widgets, neither layout";
        }
    }
}

TEST(TemplateNames, SaveDateInLocalTime)
{
    // Minute 5 and second 9 show the leading zeros, and hour 14 the 24-hour clock.
    const QDateTime date(QDate(2026, 12, 15), QTime(14, 5, 9), Qt::LocalTime);
    EXPECT_EQ(WidgetManager::dateTemplateName(date), QStringLiteral("14:05:09 15.12.2026"));
}

TEST(BuiltInTheme, DefaultsComeFromTheCurrentTheme)
{
    // The expected place of the clock below belongs to a screen of this size, so it is installed
    // before the SkinManager is created.
    useScreens({QRectF(0, 0, 1440, 900)});
    SkinManager skins;
    // The first built-in theme: the clock at 1.5 just left of the centre.
    EXPECT_EQ(skins.defaultPositionToWidget(0), QRectF(432, 360, 552, 228));
    EXPECT_EQ(skins.defaultPositionToWidget(12), QRectF()); // not laid out by the first theme
    skins.setCurrentTheme(std::make_shared<OmbrelSkin>(
        QStringLiteral("T"), QList<std::shared_ptr<WidgetsSkinInfos>>{std::make_shared<WidgetsSkinInfoItem>(
                                 8, QStringLiteral("CPUWindow2"), true, QRectF(10, 20, 352, 176), 2.0)}));
    // The frame is returned as the theme has it, already at scale: 352 x 176 is twice the 176 x 88
    // of CPUWindow2.
    EXPECT_EQ(skins.defaultPositionToWidget(8), QRectF(10, 20, 352, 176));
    EXPECT_DOUBLE_EQ(skins.scaleOfWidget(8), 2.0);
    // A kind the current theme does not lay out gets an empty frame and scale 1.0; the built-in
    // theme's clock is not used instead.
    EXPECT_EQ(skins.defaultPositionToWidget(0), QRectF());
    EXPECT_DOUBLE_EQ(skins.scaleOfWidget(0), 1.0);
    ScreenGeometry::setProvider(nullptr);
}
