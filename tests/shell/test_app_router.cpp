#include "engine/UserProfileService.h"
#include "platform/NotificationCenter.h"
#include "platform/UserDefaults.h"
#include "shell/ActionReceiverWindow.h"
#include "shell/AppRouter.h"
#include "shell/AppWindowManager.h"
#include "shell/StartInfoWindow.h"
#include "shell/StatusItemController.h"
#include "support/TestEnvironment.h"
#include "themes/BaseSkin.h"
#include "themes/SkinManager.h"

#include <QAction>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QLocale>
#include <QMenu>
#include <QScreen>
#include <QShortcut>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

class AppRouterTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        TestEnvironment::resetUserDefaults();
        profile = std::make_unique<UserProfileService>(nullptr);
        windowManager = std::make_unique<AppWindowManager>(profile.get(), nullptr, nullptr, nullptr,
                                                           AppWindowManager::LoginItemHooks());
        router = std::make_unique<AppRouter>(windowManager.get(), nullptr, nullptr, nullptr, nullptr, nullptr,
                                             nullptr, nullptr, nullptr);
        NotificationCenter::defaultCenter().addObserver(QStringLiteral("did_stop_editing_mode"), &context,
                                                        [this](const Notification &) { ++stopPosts; });
        NotificationCenter::defaultCenter().addObserver(QStringLiteral("didChangeSnapOrGrid"), &context,
                                                        [this](const Notification &) { ++snapPosts; });
    }

    QObject context;
    int stopPosts = 0;
    int snapPosts = 0;
    std::unique_ptr<UserProfileService> profile;
    std::unique_ptr<AppWindowManager> windowManager;
    std::unique_ptr<AppRouter> router;
};

TEST_F(AppRouterTest, EditingModeOnTwiceKeepsOneBackdropPerScreen)
{
    const size_t screens = size_t(QGuiApplication::screens().size());
    ASSERT_GT(screens, 0u);

    router->setIsEditingMode(true);
    ASSERT_TRUE(router->isEditingMode());
    EXPECT_TRUE(router->widgetManager()->isEditingMode());
    ASSERT_EQ(router->editingWindows().size(), screens);
    EXPECT_EQ(router->editingWindows().front()->geometry(), QGuiApplication::screens().front()->geometry());
    const EditingBackgroundWindow *first = router->editingWindows().front().get();

    router->setIsEditingMode(true);
    EXPECT_EQ(router->editingWindows().size(), screens);
    EXPECT_EQ(router->editingWindows().front().get(), first);

    router->setIsEditingMode(false);
    EXPECT_FALSE(router->isEditingMode());
    EXPECT_TRUE(router->editingWindows().empty());
    EXPECT_EQ(stopPosts, 1);

    // Off while off posts nothing.
    router->setIsEditingMode(false);
    EXPECT_EQ(stopPosts, 1);
}

TEST_F(AppRouterTest, EscapeOnABackdropEndsEditingMode)
{
    router->setIsEditingMode(true);
    ASSERT_FALSE(router->editingWindows().empty());
    QShortcut *escape = router->editingWindows().front()->escapeShortcut();
    EXPECT_EQ(escape->key(), QKeySequence(Qt::Key_Escape));
    Q_EMIT escape->activatedAmbiguously(); // every backdrop carries the same shortcut
    EXPECT_FALSE(router->isEditingMode());
    // The backdrop that took the key goes once control is back in the event loop.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

TEST_F(AppRouterTest, StartEditingModeSwitchesOnOneTurnLater)
{
    router->startEditingMode();
    EXPECT_FALSE(router->isEditingMode());
    QCoreApplication::processEvents();
    EXPECT_TRUE(router->isEditingMode());
    // The backdrop's exit control.
    router->needFinishEditing();
    EXPECT_FALSE(router->isEditingMode());
}

TEST_F(AppRouterTest, WidgetRequestTogglesTheMode)
{
    router->widgetRequestChangeEditingMode(nullptr);
    EXPECT_TRUE(router->isEditingMode());
    router->widgetRequestChangeEditingMode(nullptr);
    EXPECT_FALSE(router->isEditingMode());
}

TEST_F(AppRouterTest, SnapAndOverlaySwitchesPersistAndTellTheBackdrops)
{
    router->setIsSnap(true);
    EXPECT_TRUE(router->isSnap());
    EXPECT_EQ(UserDefaults::standard().optionalBool(QStringLiteral("qrl_widget_grid")), std::optional<bool>(false));
    router->setIsOverlay(false);
    EXPECT_FALSE(router->isOverlay());
    EXPECT_EQ(UserDefaults::standard().optionalBool(QStringLiteral("qrl_widget_overlay")), std::optional<bool>(true));
    EXPECT_EQ(snapPosts, 2);

    // From the settings side: the facade stores, the router applies.
    windowManager->setIsGridOff(true);
    EXPECT_FALSE(router->widgetManager()->isGrid());
    EXPECT_EQ(snapPosts, 3);
}

TEST_F(AppRouterTest, FirstStartIsSkippedOnceTheMainWindowWasClosed)
{
    UserDefaults::standard().setBool(QStringLiteral("is_was_first_start"), true);
    router->showStartWindow();
    EXPECT_FALSE(UserDefaults::standard().contains(QStringLiteral("qrl_is_ampm_time")));
}

TEST(AppRouterNames, TypeNamesWithClockForEverythingElse)
{
    const std::pair<int, const char *> rows[] = {
        {0, "Clock"}, {14, "Clock"}, {-1, "Clock"}, {1, "Calendar"}, {2, "Battery"}, {3, "Player"},
        {4, "HDD"}, {5, "Processes"}, {6, "FAN"}, {7, "RAM"}, {8, "CPU"}, {9, "Events"},
        {10, "Weather"}, {11, "Stock"}, {12, "Network Data"}, {13, "Network Speed"}};
    for (const auto &[type, name] : rows)
        EXPECT_EQ(AppRouter::nameForType(type), QString::fromLatin1(name)) << type;
}

TEST(AppRouterNames, TwelveHourLocales)
{
    EXPECT_TRUE(AppRouter::localeUsesAmPm(QLocale(QLocale::English, QLocale::UnitedStates)));
    EXPECT_FALSE(AppRouter::localeUsesAmPm(QLocale(QLocale::German, QLocale::Germany)));
}

TEST(ActionReceiver, KeyAfterTheTargetIsGoneIsIgnored)
{
    struct Target : QObject, ButtonActionTarget
    {
        int presses = 0;
        void didPress(unsigned) override { ++presses; }
    };
    auto target = std::make_unique<Target>();
    ActionReceiverWindow window(target.get());
    window.press(0);
    EXPECT_EQ(target->presses, 1);
    target.reset();
    window.press(0); // must not reach a deleted target
}

TEST(StartInfoWindowGeometry, CentredUnderTheIconWithItsTopAtTheIcon)
{
    const QPointF anchor = StartInfoWindow::anchorForItemFrame(QRectF(1000, 875, 30, 25));
    EXPECT_EQ(anchor, QPointF(1015, 875));
    EXPECT_EQ(StartInfoWindow::frameForAnchor(anchor), QRectF(903.5, 705, 223, 170));
}

TEST(StatusItem, IconFollowsPluginAndScheme)
{
    EXPECT_EQ(StatusItemController::iconName(false, false), QStringLiteral("tray_icon"));
    EXPECT_EQ(StatusItemController::iconName(false, true), QStringLiteral("tray_icon_white"));
    EXPECT_EQ(StatusItemController::iconName(true, false), QStringLiteral("tray_icon_plugin"));
    EXPECT_EQ(StatusItemController::iconName(true, true), QStringLiteral("tray_icon_plugin_white"));
    // A running plugin hides the plugin hint whatever the configuration says.
    EXPECT_FALSE(StatusItemController::needShowPlugin(true, true, false));
    EXPECT_TRUE(StatusItemController::needShowPlugin(false, true, false));
    EXPECT_FALSE(StatusItemController::needShowPlugin(false, true, true));
    EXPECT_FALSE(StatusItemController::needShowPlugin(false, false, false));
}

TEST(StatusItem, MenuHoldsOnlyQuitAndQuitEndsTheApp)
{
    TestEnvironment::resetUserDefaults();
    StatusItemController item(nullptr);
    int quits = 0;
    item.setQuitHandler([&quits]() { ++quits; });
    item.createTrayAppButton(); // offscreen has no tray: logs and carries on
    ASSERT_NE(item.menu(), nullptr);
    ASSERT_EQ(item.menu()->actions().size(), 1);
    EXPECT_TRUE(item.menu()->actions().first()->text().endsWith(QStringLiteral(" Quorlet")));
    item.menu()->actions().first()->trigger();
    EXPECT_EQ(quits, 1);
    EXPECT_TRUE(item.currentIconName().startsWith(QStringLiteral("tray_icon")));
}

} // namespace

TEST(AppWindowManagerThemes, KindsThisMachineCannotOfferAreNotRestoredFromTheOlderProfile)
{
    TestEnvironment::resetUserDefaults();
    QTemporaryDir themes;
    SkinManager skins(nullptr, nullptr, nullptr, nullptr, themes.path());
    UserProfileService profile(&skins);
    profile.saveOnScreenState(true, 2); // battery
    profile.saveOnScreenState(true, 8); // CPU
    // No system facade: no battery is found.
    AppWindowManager windows(&profile, nullptr, &skins, nullptr, AppWindowManager::LoginItemHooks());
    EXPECT_FALSE(windows.widgetInfoToWidgetOfType(2).widgetOnScreen);
    EXPECT_TRUE(windows.widgetInfoToWidgetOfType(8).widgetOnScreen);
    BaseSkinAvailability::shaerd().resetForTesting();
}
