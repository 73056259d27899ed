/*
 * Drives the editing-mode router, the key receiver, the start window's geometry and the tray item,
 * with most collaborators passed as null. The fixture chains a profile service into a window
 * manager and that into a router, then counts two notifications, so a test can tell a real change
 * from a repeated call. Focus changes come from a fake focus owner and hand-emitted Qt signals.
 * Tests that enter the mode more than once flush deferred deletes between rounds, because control
 * never returns to an event loop in between.
 */
#include "engine/UserProfileService.h"
#include "mainwindow/AppWindowManager.h"
#include "mainwindow/StartInfoWindow.h"
#include "platform/NotificationCenter.h"
#include "platform/UserDefaults.h"
#include "platform/x11/FocusOwner.h"
#include "shell/AppRouter.h"
#include "shell/StatusItemController.h"
#include "support/TestEnvironment.h"
#include "themes/BaseSkin.h"
#include "themes/SkinManager.h"
#include "uikit/ActionReceiverWindow.h"

#include <QAction>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QIcon>
#include <QImage>
#include <QPainter>
#include <QKeyEvent>
#include <QLocale>
#include <QMenu>
#include <QScreen>
#include <QShortcut>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cmath>

namespace {

// Each holder is declared after the object whose raw pointer it was given, so destruction runs
// router, window manager, profile, and no holder is left with a dangling pointer.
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
    // The address is remembered because an equal count would also pass if the second switch-on
    // tore the backdrops down and built new ones.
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

TEST_F(AppRouterTest, TheKeyReceiverTakesTheKeysWhileEditing)
{
    EXPECT_EQ(router->actionReceiverController(), nullptr);
    router->setIsEditingMode(true);
    ActionReceiverWindowController *receiver = router->actionReceiverController();
    ASSERT_NE(receiver, nullptr);
    ASSERT_NE(receiver->window(), nullptr);
    EXPECT_TRUE(receiver->window()->isVisible());
    // Switching on again keeps the one receiver.
    router->setIsEditingMode(true);
    EXPECT_EQ(router->actionReceiverController(), receiver);

    // The window is looked up on each call, since leaving the mode drops the receiver. sendEvent
    // delivers synchronously, so the effect can be checked on the next line, whether or not the
    // window holds the real focus.
    auto key = [&](Qt::Key k) {
        QKeyEvent press(QEvent::KeyPress, k, Qt::NoModifier);
        QCoreApplication::sendEvent(router->actionReceiverController()->window(), &press);
    };
    // The arrows mean nothing to editing mode.
    key(Qt::Key_Left);
    key(Qt::Key_Right);
    EXPECT_TRUE(router->isEditingMode());
    key(Qt::Key_Escape);
    EXPECT_FALSE(router->isEditingMode());
    EXPECT_EQ(router->actionReceiverController(), nullptr);
    EXPECT_TRUE(router->editingWindows().empty());
    // Objects handed to deleteLater wait for the event loop. The flush disposes of what the first
    // round left before the mode is entered again.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    // Escape while another window of the app has the focus: the receiver's
    // application-wide shortcut.
    router->setIsEditingMode(true);
    ASSERT_NE(router->actionReceiverController(), nullptr);
    QShortcut *escape = router->actionReceiverController()->window()->escapeShortcut();
    EXPECT_EQ(escape->key(), QKeySequence(Qt::Key_Escape));
    EXPECT_EQ(escape->context(), Qt::ApplicationShortcut);
    Q_EMIT escape->activated();
    EXPECT_FALSE(router->isEditingMode());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

TEST_F(AppRouterTest, StartEditingModeSwitchesOnOneTurnLater)
{
    // The switch is queued and not made inside the call: still off on return, on after one pass of
    // the event loop. A caller that reads isEditingMode() straight afterwards gets the old state.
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
    // Both keys store the opposite of the switch: snap on is kept as grid false, overlay off as
    // overlay true. optionalBool also tells a stored false from a key that was not written.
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

// Who has the focus, as a window manager would say it.
class SaidFocus : public FocusOwner
{
public:
    std::optional<bool> anotherApplicationActive() override { return other; }
    // The answer is stored before the signal goes out, because a listener that asks
    // anotherApplicationActive() from its handler must already get the new value.
    void say(std::optional<bool> another)
    {
        other = another;
        Q_EMIT changed();
    }
    std::optional<bool> other = false;
};

// X11 calls the application inactive for a moment while the focus passes
// from one of its windows to another ("Start Editing" chosen: the menu closes
// as the key receiver takes the keys). Editing goes on through that; it ends
// when another application's window has the focus, whether the window manager
// says so before Qt calls the application inactive or after.
TEST(AppRouterFocus, EditingEndsOnlyWhenAnotherApplicationTakesTheFocus)
{
    TestEnvironment::resetUserDefaults();
    auto focus = std::make_shared<SaidFocus>();
    FocusOwner::setInstance(focus);
    UserProfileService profile(nullptr);
    AppWindowManager windowManager(&profile, nullptr, nullptr, nullptr, AppWindowManager::LoginItemHooks());
    AppRouter router(&windowManager, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
    // Emits the signal directly: listeners hear the change while Qt's own record of the
    // application state stays as it is.
    const auto state = [](Qt::ApplicationState s) { Q_EMIT qApp->applicationStateChanged(s); };
    const struct
    {
        const char *what;
        std::optional<bool> atInactive; // another application active when Qt says inactive
        std::optional<bool> saidLater;  // what the window manager says next, if anything
        bool editing;
    } cases[] = {
        {"the focus passing between two of our windows", false, std::nullopt, true},
        {"another application's window took it", true, std::nullopt, false},
        {"another application's window, named after Qt's inactive", false, true, false},
        {"the window manager names none after Qt's inactive", false, false, true},
        {"a window system that does not say", std::nullopt, std::nullopt, false},
    };
    // In the third row Qt reports inactive while the owner still says false, so editing survives
    // that moment and ends only at say(true). The fourth row says false again and editing stays
    // on. The last row shows the fallback: with no answer at all, inactive alone ends the mode.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        state(Qt::ApplicationActive);
        router.setIsEditingMode(true);
        // Set without a signal and before Qt's inactive, so the router has to ask for the answer
        // when the state changes.
        focus->other = c.atInactive;
        state(Qt::ApplicationInactive);
        if (c.saidLater)
            focus->say(c.saidLater);
        EXPECT_EQ(router.isEditingMode(), c.editing);
        // Back to one of ours: a window named while the application is active
        // changes nothing.
        state(Qt::ApplicationActive);
        focus->say(true);
        EXPECT_EQ(router.isEditingMode(), c.editing);
        router.setIsEditingMode(false);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // The instance is global; clearing it keeps later tests from being answered by this fake.
    FocusOwner::setInstance(nullptr);
}

TEST(AppRouterNames, TypeNamesWithClockForEverythingElse)
{
    // 14 and -1 lie just past the last named type and just below the first, and show that numbers
    // out of range fall back to the clock's name, not to an empty one.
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
    // Coordinates grow upwards here, so y 875 is the icon's lower edge. The anchor is the middle
    // of that edge, 1000 + 30 / 2 = 1015. The 223 by 170 frame hangs below it: x = 1015 - 111.5 =
    // 903.5 and y = 875 - 170 = 705.
    const QPointF anchor = StartInfoWindow::anchorForItemFrame(QRectF(1000, 875, 30, 25));
    EXPECT_EQ(anchor, QPointF(1015, 875));
    EXPECT_EQ(StartInfoWindow::frameForAnchor(anchor), QRectF(903.5, 705, 223, 170));
}

TEST(StartInfoWindowGeometry, UnderATopPanelAboveABottomOneAndOnTheScreen)
{
    // With y growing upwards, an icon at y 0 sits in a bottom panel and the frame stands on its
    // top edge, 0 + 25. The right-hand icon is centred at 1425, so its frame would run from 1313.5
    // to 1536.5; it is moved back to 1440 - 223 = 1217. The corner icon's frame would start at 12
    // - 111.5 = -99.5 and is held at 0.
    const QRectF screen(0, 0, 1440, 900);
    const struct { QRectF item; QRectF hint; const char *what; } cases[] = {
        {QRectF(1000, 875, 30, 25), QRectF(903.5, 705, 223, 170), "panel at the top: under the icon"},
        {QRectF(1000, 0, 30, 25), QRectF(903.5, 25, 223, 170), "panel at the bottom: on the icon's top edge"},
        {QRectF(1410, 875, 30, 25), QRectF(1217, 705, 223, 170), "icon at the right end: kept on the screen"},
        {QRectF(0, 0, 24, 24), QRectF(0, 24, 223, 170), "bottom left corner"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(StartInfoWindow::frameForItem(c.item, screen), c.hint) << c.what;
    // The icon's place unknown (Qt's coordinates): the panel's right end.
    const QRect qtScreen(0, 0, 1440, 900);
    // Here y grows downwards and the second rectangle is the area panels leave free. The frame
    // keeps 8 from the right: 1440 - 223 - 8 = 1209. Below a top panel of 28, y is 28 + 8 = 36;
    // above a bottom panel that starts at 860, it is 860 - 170 - 8 = 682. With no panel to go by,
    // the top right corner is used.
    EXPECT_EQ(StartInfoWindow::frameWithoutItem(qtScreen, QRect(0, 28, 1440, 872)), QRectF(1209, 36, 223, 170));
    EXPECT_EQ(StartInfoWindow::frameWithoutItem(qtScreen, QRect(0, 0, 1440, 860)), QRectF(1209, 682, 223, 170));
    EXPECT_EQ(StartInfoWindow::frameWithoutItem(qtScreen, qtScreen), QRectF(1209, 8, 223, 170));
    // No screen known: the plain rule.
    EXPECT_EQ(StartInfoWindow::frameForItem(QRectF(1000, 875, 30, 25), QRectF()), QRectF(903.5, 705, 223, 170));
}

TEST(StatusItem, IconFollowsPluginAndScheme)
{
    EXPECT_EQ(StatusItemController::iconName(false, false), QStringLiteral("tray_icon"));
    EXPECT_EQ(StatusItemController::iconName(false, true), QStringLiteral("tray_icon_white"));
    EXPECT_EQ(StatusItemController::iconName(true, false), QStringLiteral("tray_icon_plugin"));
    EXPECT_EQ(StatusItemController::iconName(true, true), QStringLiteral("tray_icon_plugin_white"));
    // A running plugin hides the plugin hint whatever the configuration says.
    EXPECT_FALSE(StatusItemController::needShowPlugin(true, true, false));
    // Of the combinations tried here only this one shows the hint; flipping a single argument,
    // whichever of the three, turns it off.
    EXPECT_TRUE(StatusItemController::needShowPlugin(false, true, false));
    EXPECT_FALSE(StatusItemController::needShowPlugin(false, true, true));
    EXPECT_FALSE(StatusItemController::needShowPlugin(false, false, false));
}

// Where the desktop names no colour scheme the icon cannot know its panel's
// tone: every form stands out from a black, a white and a mid-grey panel.
TEST(StatusItem, EveryIconFormReadsOnAnyPanel)
{
    for (const bool plugin : {false, true}) {
        for (const bool dark : {false, true}) {
            const QString name = StatusItemController::iconName(plugin, dark);
            for (const QColor panel : {QColor(Qt::black), QColor(Qt::white), QColor(0x80, 0x80, 0x80)}) {
                QImage shot(22, 22, QImage::Format_ARGB32_Premultiplied);
                // The panel colour is filled in first, so pixels the icon leaves transparent keep
                // the panel's lightness and count as no difference.
                shot.fill(panel);
                QPainter painter(&shot);
                QIcon(QStringLiteral(":/images/%1.svg").arg(name)).paint(&painter, shot.rect());
                painter.end();
                int standingOut = 0;
                for (int y = 0; y < shot.height(); ++y) {
                    for (int x = 0; x < shot.width(); ++x) {
                        // A pixel counts when its lightness is at least 0.3 away. On mid-grey, 128
                        // / 255 or about 0.5, that means below roughly 0.2 or above 0.8, so a
                        // mid-toned icon that passes on black and on white would fail there. Of
                        // the 22 * 22 = 484 pixels, 40 must qualify.
                        if (std::abs(shot.pixelColor(x, y).lightnessF() - panel.lightnessF()) >= 0.3)
                            ++standingOut;
                    }
                }
                // The four squares' outlines alone cover far more than this.
                EXPECT_GE(standingOut, 40) << name.toStdString() << " on " << panel.name().toStdString();
            }
        }
    }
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
    // Both types are stored as on screen, so the different answers below come from what the
    // machine offers and not from the profile.
    profile.saveOnScreenState(true, 2); // battery
    profile.saveOnScreenState(true, 8); // CPU
    // No system facade: no battery is found.
    AppWindowManager windows(&profile, nullptr, &skins, nullptr, AppWindowManager::LoginItemHooks());
    EXPECT_FALSE(windows.widgetInfoToWidgetOfType(2).widgetOnScreen);
    EXPECT_TRUE(windows.widgetInfoToWidgetOfType(8).widgetOnScreen);
    // Availability sits in a shared object that outlives this test, so what was found without a
    // battery is dropped before other tests run.
    BaseSkinAvailability::shaerd().resetForTesting();
}
