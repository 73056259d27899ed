// The window manager facade's drop operations and lookups, over a real
// router and widget manager with the engine's stand-in widget kind.
#include "appearance/WidgetAppereanceInfo.h"
#include "engine/BaseWidgetWindow.h"
#include "engine/BaseWindowController.h"
#include "engine/DemoWidget.h"
#include "engine/OmbrelSkin.h"
#include "engine/UserProfileService.h"
#include "engine/WidgetFactory.h"
#include "engine/WidgetManagerWidgetState.h"
#include "engine/WidgetRouter.h"
#include "mainwindow/AppWindowManager.h"
#include "platform/ScreenGeometry.h"
#include "platform/UserDefaults.h"
#include "shell/AppRouter.h"
#include "support/SettingsWrites.h"
#include "support/TestEnvironment.h"
#include "themes/OmbrelUsersSkins.h"
#include "themes/SkinManager.h"

#include <QCoreApplication>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <gtest/gtest.h>

namespace {

// Builds the facade and the router afresh for each test on one made-up screen. The tests act
// through the window manager and read the outcome from the router's widget manager.
class WindowManagerDrop : public ::testing::Test
{
protected:
    void SetUp() override
    {
        TestEnvironment::resetUserDefaults();
        // Both rectangles are the full 1440 by 900, so no strip of the screen is set aside and the
        // frames used below lie well inside it.
        ScreenGeometry::setProvider(std::make_shared<FakeScreenProvider>(
            QList<FakeScreenProvider::QtScreen>{{QStringLiteral("S0"), QRectF(0, 0, 1440, 900), QRectF(0, 0, 1440, 900)}}));
        // The tests place RAMWindow as type 7 and CPUWindow as type 8; both types must be
        // registered before a drop and are taken out again in TearDown.
        DemoWidget::registerKind(7);
        DemoWidget::registerKind(8);
        profile = std::make_unique<UserProfileService>(nullptr);
        // Holds plain pointers to the profile and the skins, as the router does to the window
        // manager, so each object has to outlive those made after it.
        windowManager = std::make_unique<AppWindowManager>(profile.get(), nullptr, &skins, nullptr,
                                                           AppWindowManager::LoginItemHooks());
        router = std::make_unique<AppRouter>(windowManager.get(), &skins, nullptr, nullptr, nullptr, nullptr,
                                             nullptr, nullptr, nullptr);
    }
    void TearDown() override
    {
        // The reverse of SetUp: the router goes first because it was given a pointer to the window
        // manager.
        router.reset();
        windowManager.reset();
        // Objects handed to deleteLater() wait for an event loop that a test does not run. They
        // are destroyed here, while their kinds and the screen provider are still in place.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        WidgetFactory::unregisterKind(7);
        WidgetFactory::unregisterKind(8);
        ScreenGeometry::setProvider(nullptr);
    }
    // Goes through the router at each call, so it must not be used once TearDown has reset it.
    WidgetManager *manager() const { return router->widgetManager(); }

    SkinManager skins;
    std::unique_ptr<UserProfileService> profile;
    std::unique_ptr<AppWindowManager> windowManager;
    std::unique_ptr<AppRouter> router;
};

TEST_F(WindowManagerDrop, DropKeepsTheLookItWasShownWith)
{
    QFile stored(TestEnvironment::fixturePath(QStringLiteral("appearance/all_types.json")));
    ASSERT_TRUE(stored.open(QIODevice::ReadOnly));
    const QJsonObject look = QJsonDocument::fromJson(stored.readAll()).object();
    // The stored look has to decode by itself first, because the comparison below dereferences the
    // decoded result.
    ASSERT_NE(WidgetAppereanceInfo::decode(look), nullptr);
    ASSERT_TRUE(windowManager->dropNewWidgetToFrame(QRectF(100, 100, 264, 40), QStringLiteral("RAMWindow"), 7, false,
                                                    look));
    ASSERT_EQ(manager()->routers().size(), 1);
    const auto state = manager()->stateOf(manager()->routers().first());
    ASSERT_TRUE(state->appereanceConfig().has_value());
    // Both sides are decoded and encoded again, so only what the look means is compared, not how
    // the fixture happened to spell it.
    EXPECT_EQ(WidgetAppereanceInfo::decode(*state->appereanceConfig())->encode(),
              WidgetAppereanceInfo::decode(look)->encode());
    EXPECT_FALSE(state->isWhite());
    EXPECT_DOUBLE_EQ(state->scale(), 1.0);

    // Over the placed widget: refused, nothing added.
    EXPECT_FALSE(windowManager->dropNewWidgetToFrame(QRectF(150, 110, 264, 40), QStringLiteral("CPUWindow"), 8, true));
    // The placed widget covers x 100 to 364 and y 100 to 140, the refused one x 150 to 414 and y
    // 110 to 150, so the two overlap.
    EXPECT_EQ(manager()->routers().size(), 1);
}

TEST_F(WindowManagerDrop, DragPositionAndARefusedDropEndTheDimming)
{
    ASSERT_TRUE(windowManager->dropNewWidgetToFrame(QRectF(100, 100, 264, 40), QStringLiteral("CPUWindow"), 8, true));
    BaseWidgetWindow *placed = manager()->routers().first()->widget()->widgetWindow();

    // Grid off: the frame as proposed, nothing dimmed.
    manager()->setIsGrid(false);
    EXPECT_EQ(windowManager->calculatePositionForWidgetFrame(QRectF(500, 500, 264, 40)), QRectF(500, 500, 264, 40));
    EXPECT_DOUBLE_EQ(placed->windowOpacity(), 1.0);
    // Grid on: the other widgets dim while the new one is dragged...
    manager()->setIsGrid(true);
    // Called for its side effect only: with the grid on, working out a position also dims the
    // widgets already placed.
    windowManager->calculatePositionForWidgetFrame(QRectF(500, 500, 264, 40));
    // Qt keeps a window's opacity in steps of 1/255, so 0.5 reads back as about 0.498; 1.0 comes
    // back exactly and needs no tolerance.
    EXPECT_NEAR(placed->windowOpacity(), 0.5, 0.01);
    // ...and come back when the drop is refused.
    windowManager->failDropNewWidget();
    EXPECT_DOUBLE_EQ(placed->windowOpacity(), 1.0);

    // Without a widget manager: the zero rectangle, and nothing happens.
    windowManager->setWidgetManager(nullptr);
    EXPECT_EQ(windowManager->calculatePositionForWidgetFrame(QRectF(500, 500, 264, 40)), QRectF());
    windowManager->failDropNewWidget();
    // Put back so that TearDown finds the objects connected as SetUp left them.
    windowManager->setWidgetManager(manager());
}

// The main window asks for editing mode after every drop: a widget dropped
// while editing mode is on joins it then, under the same backdrops.
TEST_F(WindowManagerDrop, AWidgetDroppedDuringEditingJoinsWhenEditingIsAskedForAgain)
{
    router->setIsEditingMode(true);
    // The backdrop count and the receiver are noted before the drop, to show later that the
    // running editing mode was extended and not built a second time.
    const size_t backdrops = router->editingWindows().size();
    ActionReceiverWindowController *receiver = router->actionReceiverController();
    ASSERT_TRUE(windowManager->dropNewWidgetToFrame(QRectF(100, 100, 264, 40), QStringLiteral("CPUWindow"), 8, true));
    BaseWindowController *dropped = manager()->routers().first()->widget();
    // The drop alone does not bring the widget into editing mode; the request that follows does.
    EXPECT_FALSE(dropped->isInEditingMode());
    windowManager->startEditingMode();
    // Lets anything the request has posted to the event queue run before the state is read.
    QCoreApplication::processEvents();
    EXPECT_TRUE(dropped->isInEditingMode());
    EXPECT_EQ(router->editingWindows().size(), backdrops);
    // The same object, not merely an equal one: a receiver made anew would have another address.
    EXPECT_EQ(router->actionReceiverController(), receiver);
    router->setIsEditingMode(false);
    EXPECT_FALSE(dropped->isInEditingMode());
}

TEST_F(WindowManagerDrop, SizesAvailabilityAndThemes)
{
    // The older profile's variant of a kind, at its design size.
    EXPECT_EQ(windowManager->originalSizeOfWidget(8), BaseSkinHelper::variantSize(8, profile->nibNameForType(8)));
    profile->saveNibName(QStringLiteral("NoSuchWindow"), 8);
    // QSizeF() is Qt's invalid size, -1 by -1, which differs from an empty 0 by 0.
    EXPECT_EQ(windowManager->originalSizeOfWidget(8), QSizeF());

    // The third row shows that name and type are looked up together: RAMWindow is a real variant,
    // yet not one of type 8.
    const struct { int type; const char *nib; bool available; const char *what; } cases[] = {
        {8, "CPUWindow", true, "a base design's variant"},
        {8, "CPUWindow3", true, "another design's variant"},
        {8, "RAMWindow", false, "another kind's variant"},
        {8, "NoSuchWindow", false, "no design has it"},
        {2, "BatteryWindow", false, "no battery in this machine (no system facade)"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(windowManager->isWidgetAvailable(c.type, QString::fromLatin1(c.nib)), c.available) << c.what;

    const auto themes = windowManager->themesInfos();
    // first() on an empty list is not allowed, so this has to stop the test.
    ASSERT_FALSE(themes.isEmpty());
    EXPECT_FALSE(themes.first()->skinInfos().isEmpty());
}

// A battery widget of the older profile stays off the desktop on a machine
// without batteries: its variant is not offered.
TEST_F(WindowManagerDrop, OlderProfileKeepsUnofferedKindsOffTheDesktop)
{
    // Both types are saved as on screen, so a difference between them can only come from what is
    // offered. The saving has to come before updateWidgetInfos().
    profile->saveOnScreenState(true, 2);
    profile->saveOnScreenState(true, 8);
    windowManager->updateWidgetInfos();
    for (const OMBWidgetInfo &info : windowManager->widgetInfos()) {
        if (info.widgetType == 2)
            EXPECT_FALSE(info.widgetOnScreen);
        if (info.widgetType == 8)
            EXPECT_TRUE(info.widgetOnScreen);
    }
}

// A theme applied is one change of the settings file: killed at any moment
// (here: after each write, every change being written at once), the desktop
// comes back as the old theme or the new one, its name and its widgets
// together, never a mix of the two.
TEST_F(WindowManagerDrop, ACrashDuringAThemeLeavesTheOldThemeOrTheNew)
{
    const auto item = [](int type, const char *nib, QRectF frame) {
        return std::make_shared<WidgetsSkinInfoItem>(type, QString::fromLatin1(nib), true, frame, 1.0);
    };
    // Two widgets here and four in the other theme, so a layout can be told by its count alone.
    const auto before = skins.saveAsCurrentTheme({item(7, "RAMWindow", QRectF(100, 100, 264, 40)),
                                                  item(8, "CPUWindow", QRectF(100, 200, 264, 40))},
                                                 QStringLiteral("Before"), {});
    const auto after = skins.saveAsCurrentTheme({item(8, "CPUWindow", QRectF(500, 100, 264, 40)),
                                                 item(8, "CPUWindow", QRectF(500, 200, 264, 40)),
                                                 item(7, "RAMWindow", QRectF(500, 300, 264, 40)),
                                                 item(7, "RAMWindow", QRectF(500, 400, 264, 40))},
                                                QStringLiteral("After"), {});
    UserDefaults &defaults = UserDefaults::standard();
    const QString layoutKey = QString::fromLatin1(WidgetManager::kSavedStatesKey);
    const QString themeKey = QString::fromLatin1(SkinManager::kSelectedUserThemeKey);
    // Reads theme and layout as one pair from the live settings at each call, so calling it before
    // and after a switch gives two snapshots.
    const auto desktop = [&] {
        return std::make_pair(defaults.stringForKey(themeKey), defaults.dataForKey(layoutKey));
    };
    // Applied outside the recording, so that only the writes of the second switch are collected.
    windowManager->applyTheme(before);
    const auto old = desktop();
    ASSERT_EQ(QJsonDocument::fromJson(old.second).array().size(), 2);

    const auto writes = SettingsWrites::during([&] { windowManager->applyTheme(after); });
    const auto now = desktop();
    ASSERT_EQ(QJsonDocument::fromJson(now.second).array().size(), 4);
    // If both themes left the same settings, the loop below would hold whatever was written.
    ASSERT_NE(now.first, old.first);
    ASSERT_FALSE(writes.isEmpty());
    for (int i = 0; i < writes.size(); ++i) {
        const auto seen = std::make_pair(writes[i].value(themeKey).toString(), writes[i].value(layoutKey).toByteArray());
        // The pair is compared as a whole: the old theme key beside the new four-widget layout
        // equals neither snapshot and fails.
        EXPECT_TRUE(seen == old || seen == now)
            << "write " << i + 1 << " of " << writes.size() << ": theme " << seen.first.toStdString() << " with "
            << QJsonDocument::fromJson(seen.second).array().size() << " widgets";
    }
    // Stricter than the loop, which would also accept several writes so long as each matched one
    // of the two snapshots.
    EXPECT_EQ(writes.size(), 1) << "one theme, one write";
}

} // namespace
