// The main window: it opens on the themes tab, its first close ever runs
// the shrink and shows the start hint (launch at login turned on, with a way
// to turn it off), later closes just close, and every close lets the tab go.
#include "support/EventLog.h"
#include "engine/UserProfileService.h"
#include "mainwindow/AppWindowManager.h"
#include "mainwindow/SettingView.h"
#include "mainwindow/SkinStoreViewModel.h"
#include "mainwindow/StartInfoWindow.h"
#include "mainwindow/StoreWindow.h"
#include "mainwindow/ThemeView.h"
#include "mainwindow/WidgetsView.h"
#include "measurement/ExtensionDataProvider.h"
#include "platform/NotificationCenter.h"
#include "platform/UserDefaults.h"
#include "shell/AppRouter.h"
#include "support/EventLoop.h"
#include "support/TestEnvironment.h"
#include "themes/SkinManager.h"
#include "uikit/ImageHelpers.h"
#include "uikit/DrawingCaches.h"
#include "uikit/Switches.h"
#include "engine/editing/EditingGlyphs.h"
#include "widgets/common/ValueLabel.h"
#include "widgets/weather/views/WeatherVariants.h"

#include <QAbstractButton>
#include <QFile>
#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPointer>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QLayout>
#include <gtest/gtest.h>

namespace {

class StoreWindowTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        TestEnvironment::resetUserDefaults();
        profile = std::make_unique<UserProfileService>(nullptr);
        AppWindowManager::LoginItemHooks hooks;
        hooks.setLoginItemEnabled = [](bool, QString *) { return true; };
        windowManager = std::make_unique<AppWindowManager>(profile.get(), nullptr, &skins, nullptr, hooks);
        router = std::make_unique<AppRouter>(windowManager.get(), &skins, nullptr, nullptr, nullptr, nullptr,
                                             nullptr, nullptr, nullptr);
        router->setTrayIconGeometryProvider([]() { return QRect(); }, [this]() { return hasTray; });
    }
    void TearDown() override
    {
        router.reset();
        windowManager.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    SkinManager skins;
    std::unique_ptr<UserProfileService> profile;
    std::unique_ptr<AppWindowManager> windowManager;
    std::unique_ptr<AppRouter> router;
    bool hasTray = false;
};

class OneReading : public WeatherItemObject
{
public:
    double tempC() const override { return 5; }
    bool isDay() const override { return true; }
    QString textValue() const override { return QStringLiteral("rain"); }
    QDateTime date() const override { return QDateTime::currentDateTime(); }
};

void pressCtrlW(QWidget *w)
{
    QKeyEvent press(QEvent::KeyPress, Qt::Key_W, Qt::ControlModifier, QStringLiteral("w"));
    QApplication::sendEvent(w, &press);
}

TEST_F(StoreWindowTest, OpensOnTheThemesTabAndComesBackTheSameWindow)
{
    EventLog log;
    router->toogleTrayAppWindowFromSender(nullptr, QStringLiteral("tray_button"));
    StoreWindowController *controller = router->storeWindow();
    ASSERT_NE(controller, nullptr);
    EXPECT_TRUE(controller->window()->isVisible());
    EXPECT_EQ(controller->currentTab(), 0);
    EXPECT_NE(qobject_cast<ThemeView *>(controller->storeView()), nullptr);
    EXPECT_TRUE(controller->tabButton(0)->isVisible());
    controller->changeView(1);
    EXPECT_EQ(controller->currentTab(), 1);
    EXPECT_NE(qobject_cast<WidgetsView *>(controller->storeView()), nullptr);
    EXPECT_EQ(log.events(QStringLiteral("widgetlist.open")).size(), 1);
    // The same tab again makes nothing new.
    StoreView *shown = controller->storeView();
    controller->changeView(1);
    EXPECT_EQ(controller->storeView(), shown);
    EXPECT_EQ(log.events(QStringLiteral("widgetlist.open")).size(), 1);
    controller->changeView(2);
    EXPECT_NE(qobject_cast<SettingView *>(controller->storeView()), nullptr);
    EXPECT_TRUE(controller->tabButton(2)->isChecked());
    EXPECT_FALSE(controller->tabButton(1)->isChecked());

    router->toogleTrayAppWindowFromSender(nullptr, QStringLiteral("open_app_twice"));
    EXPECT_EQ(router->storeWindow(), controller);
    const QStringList shows = log.events(QStringLiteral("skinStore.show"));
    ASSERT_EQ(shows.size(), 2);
    EXPECT_TRUE(shows.last().contains(QStringLiteral("open_app_twice")));
}

TEST_F(StoreWindowTest, FirstCloseShowsTheHintAndTurnsLaunchAtLoginOnLaterClosesDoNot)
{
    router->toogleTrayAppWindowFromSender(nullptr, QStringLiteral("first start"));
    StoreWindowController *controller = router->storeWindow();
    int accepted = 0;
    QObject context;
    NotificationCenter::defaultCenter().addObserver(QStringLiteral("autolauch_did_accept"), &context,
                                                    [&accepted](const Notification &) { ++accepted; });
    const QRect frame = controller->window()->geometry();

    pressCtrlW(controller->window());
    EXPECT_TRUE(UserDefaults::standard().boolForKey(QStringLiteral("is_was_first_start")));
    // Hidden, and let go of on the turn after (checked below).
    ASSERT_TRUE(TestEventLoop::waitUntil([&]() { return !controller->window() || !controller->window()->isVisible(); },
                                         5000));
    ASSERT_NE(controller->startInfoWindow(), nullptr);
    EXPECT_EQ(accepted, 1);
    EXPECT_TRUE(windowManager->appAutorunEnabled());
    // Without a tray the way back is another launch, and the hint says so.
    EXPECT_TRUE(controller->startInfoWindow()->text().contains(QStringLiteral("again")));
    QRSwitch *login = controller->startInfoWindow()->launchAtLoginSwitch();
    EXPECT_TRUE(login->isOn());
    login->setIsOn(false, false);
    Q_EMIT login->activated();
    EXPECT_FALSE(windowManager->appAutorunEnabled());
    // The tab and the window go with the close (in a call queued by the close
    // itself); the window comes back with its frame, opaque again.
    EXPECT_TRUE(TestEventLoop::waitUntil([&]() { return controller->window() == nullptr; }));
    EXPECT_EQ(controller->storeView(), nullptr);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    // Shown again (the hint closes), then a plain close: no hint, no notification.
    router->toogleTrayAppWindowFromSender(nullptr, QStringLiteral("tray_button"));
    ASSERT_NE(controller->window(), nullptr);
    EXPECT_EQ(controller->window()->geometry(), frame);
    EXPECT_EQ(controller->window()->windowOpacity(), 1.0);
    EXPECT_NE(controller->storeView(), nullptr);
    controller->changeView(1);
    EXPECT_EQ(controller->currentTab(), 1);
    auto *widgets = qobject_cast<WidgetsView *>(controller->storeView());
    ASSERT_NE(widgets, nullptr);
    widgets->segmentControll()->setSelectedSegment(1);
    widgets->didChangeSegmentControl();
    EXPECT_TRUE(TestEventLoop::waitUntil([&]() { return controller->startInfoWindow() == nullptr; }));
    pressCtrlW(controller->window());
    EXPECT_FALSE(controller->window()->isVisible());
    EXPECT_EQ(controller->startInfoWindow(), nullptr);
    EXPECT_EQ(accepted, 1);
    // The tab comes back in the mode it was left in, its filters cleared.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    router->toogleTrayAppWindowFromSender(nullptr, QStringLiteral("tray_button"));
    widgets = qobject_cast<WidgetsView *>(controller->storeView());
    ASSERT_NE(widgets, nullptr);
    EXPECT_FALSE(widgets->viewModel()->isDefaultWidgets());
    EXPECT_EQ(widgets->segmentControll()->selectedSegment(), 1);
}

// A closed window goes with all it holds (its tab, its pixels, its buttons);
// shown again, a new one stands where the old one stood, on the same tab.
TEST_F(StoreWindowTest, AClosedWindowGoesAndComesBackWhereItWasOnItsTab)
{
    UserDefaults::standard().setBool(StoreWindow::kFirstCloseKey, true);
    router->toogleTrayAppWindowFromSender(nullptr, QStringLiteral("tray_button"));
    StoreWindowController *controller = router->storeWindow();
    controller->changeView(StoreView::Settings);
    const QRect frame(40, 30, 700, 500);
    controller->window()->setGeometry(frame);
    QPointer<StoreWindow> closed(controller->window());
    QPointer<StoreView> tab(controller->storeView());
    pressCtrlW(closed);
    ASSERT_TRUE(TestEventLoop::waitUntil([&] { return !closed && !tab; }));
    EXPECT_EQ(controller->window(), nullptr);
    EXPECT_EQ(controller->tabButton(0), nullptr);
    EXPECT_EQ(controller->currentTab(), int(StoreView::Settings));

    router->toogleTrayAppWindowFromSender(nullptr, QStringLiteral("tray_button"));
    ASSERT_NE(controller->window(), nullptr);
    EXPECT_TRUE(controller->window()->isVisible());
    EXPECT_EQ(controller->window()->geometry(), frame);
    EXPECT_NE(qobject_cast<SettingView *>(controller->storeView()), nullptr);
    EXPECT_TRUE(controller->tabButton(StoreView::Settings)->isChecked());
    // Shown again before the queued end of a close ran: the window stays.
    pressCtrlW(controller->window());
    router->toogleTrayAppWindowFromSender(nullptr, QStringLiteral("tray_button"));
    QPointer<StoreWindow> reopened(controller->window());
    QCoreApplication::sendPostedEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_TRUE(reopened);
    EXPECT_TRUE(reopened->isVisible());
    EXPECT_NE(controller->storeView(), nullptr);
}

// The theme and widget pictures the window draws fill the drawing caches the
// desktop widgets share, with sizes no widget asks for: they are emptied when
// the window goes, and what a widget draws next is drawn anew.
TEST_F(StoreWindowTest, AClosedWindowLeavesNoDrawingsInTheSharedCaches)
{
    UserDefaults::standard().setBool(StoreWindow::kFirstCloseKey, true);
    const auto drawn = [] { return QRLImage::named(QStringLiteral("refresh"), QSize(31, 31)); };
    const QImage before = drawn();
    ASSERT_FALSE(before.isNull());
    ASSERT_EQ(drawn().constBits(), before.constBits()); // kept: one drawing shared

    router->toogleTrayAppWindowFromSender(nullptr, QStringLiteral("tray_button"));
    QPointer<StoreWindow> window(router->storeWindow()->window());
    ASSERT_TRUE(window);
    EXPECT_EQ(drawn().constBits(), before.constBits()); // kept while the window is open
    pressCtrlW(window);
    ASSERT_TRUE(TestEventLoop::waitUntil([&] { return !window; }));
    EXPECT_NE(drawn().constBits(), before.constBits());
}

// Every cache of drawings the desktop widgets share is filled by what the
// window and the widgets draw, and emptied when the window goes.
TEST_F(StoreWindowTest, EveryDrawingCacheIsEmptiedWhenTheWindowGoes)
{
    UserDefaults::standard().setBool(StoreWindow::kFirstCloseKey, true);
    router->toogleTrayAppWindowFromSender(nullptr, QStringLiteral("tray_button"));
    QPointer<StoreWindow> window(router->storeWindow()->window());
    ASSERT_TRUE(window);
    window->grab();
    WidgetTypeButton kindButton;
    kindButton.setImageName(QStringLiteral("widget0"));
    kindButton.sizeHint();
    EditingGlyphs::image(QStringLiteral("widget_resize_corner_top_left"), QSize(20, 20));
    ValueLabel label;
    label.setStrokeColor(Qt::black);
    label.setText(QStringLiteral("42"));
    label.resize(60, 30);
    label.grab();
    std::unique_ptr<WeatherItemView> row(WeatherRows::make("WeatherItemView"));
    ASSERT_TRUE(row);
    row->resize(row->sizeHint().expandedTo(QSize(60, 120)));
    row->confgurateWithItem(std::make_shared<OneReading>(), Qt::white, true);

    const char *const caches[] = {"named images", "bundle images", "editing glyphs", "glyph outlines",
                                  "weather conditions"};
    for (const char *name : caches)
        EXPECT_GT(DrawingCaches::entries(QString::fromLatin1(name)), 0) << name;
    pressCtrlW(window);
    ASSERT_TRUE(TestEventLoop::waitUntil([&] { return !window; }));
    for (const char *name : caches)
        EXPECT_EQ(DrawingCaches::entries(QString::fromLatin1(name)), 0) << name;
}

// Asked for again while the first close fades it (a second launch, a click
// on the tray in that half second): the close is called off, and the end of
// the fade does not take away the window just asked for.
TEST_F(StoreWindowTest, AShowDuringTheFirstCloseKeepsTheWindow)
{
    router->toogleTrayAppWindowFromSender(nullptr, QStringLiteral("first start"));
    StoreWindowController *controller = router->storeWindow();
    QPointer<StoreWindow> window(controller->window());
    const QRect frame = window->geometry();
    pressCtrlW(window);
    ASSERT_TRUE(window->isClosingAnimated());
    router->toogleTrayAppWindowFromSender(nullptr, QStringLiteral("open_app_twice"));
    EXPECT_FALSE(window->isClosingAnimated());
    // Longer than the fade would have run.
    EXPECT_FALSE(TestEventLoop::waitUntil([&] { return !window || !window->isVisible(); }, 1500));
    ASSERT_TRUE(window);
    EXPECT_EQ(controller->window(), window.data());
    EXPECT_EQ(window->windowOpacity(), 1.0);
    EXPECT_EQ(window->geometry(), frame);
}

TEST_F(StoreWindowTest, QuittingIsNotHeldUpByTheFirstClose)
{
    router->toogleTrayAppWindowFromSender(nullptr, QStringLiteral("first start"));
    StoreWindowController *controller = router->storeWindow();
    // A close the user did not ask for (the app quitting) closes at once.
    EXPECT_TRUE(controller->window()->close());
    EXPECT_FALSE(controller->window()->isVisible());
    EXPECT_FALSE(UserDefaults::standard().boolForKey(QStringLiteral("is_was_first_start")));
}

// Presses on the tab's switches are theirs; only a drag from the background moves the window.
TEST_F(StoreWindowTest, ControlsKeepTheirPressesTheBackgroundMovesTheWindow)
{
    router->toogleTrayAppWindowFromSender(nullptr, QStringLiteral("tray_button"));
    StoreWindowController *controller = router->storeWindow();
    controller->changeView(1);
    auto *widgets = qobject_cast<WidgetsView *>(controller->storeView());
    ASSERT_NE(widgets, nullptr);
    auto press = [](QWidget *w, QPoint at) {
        QMouseEvent e(QEvent::MouseButtonPress, QPointF(at), w->mapToGlobal(QPointF(at)), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(w, &e);
        QMouseEvent r(QEvent::MouseButtonRelease, QPointF(at), w->mapToGlobal(QPointF(at)), Qt::LeftButton,
                      Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(w, &r);
    };
    press(widgets->segmentControll(), QPoint(widgets->segmentControll()->width() - 5, 5));
    EXPECT_EQ(widgets->segmentControll()->selectedSegment(), 1);
    controller->changeView(2);
    auto *settings = qobject_cast<SettingView *>(controller->storeView());
    ASSERT_NE(settings, nullptr);
    press(settings->gridSwitcher(), QPoint(5, 5));
    EXPECT_EQ(controller->window()->movesStarted(), 0);
    // A click on the background moves nothing; a drag from it does.
    StoreWindow *window = controller->window();
    const QPoint corner(window->width() - 40, window->height() - 3);
    press(window, corner);
    EXPECT_EQ(window->movesStarted(), 0);
    QMouseEvent down(QEvent::MouseButtonPress, QPointF(corner), window->mapToGlobal(QPointF(corner)), Qt::LeftButton,
                     Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(window, &down);
    const QPointF to = QPointF(corner) + QPointF(QApplication::startDragDistance() + 6, 0);
    QMouseEvent drag(QEvent::MouseMove, to, window->mapToGlobal(to), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(window, &drag);
    EXPECT_EQ(window->movesStarted(), 1);
}

// The four tab pictures: "_on" for the tab shown; the settings picture points
// at the plugin's offer only while the plugin is not running, the
// configuration asks for the hint and the settings tab was never opened.
TEST(StoreWindowTabImages, PictureOfEachButton)
{
    struct Case
    {
        int tab, currentTab;
        bool running, hint, opened;
        const char *image;
    };
    const Case cases[] = {
        {0, 0, false, false, false, "skins_on"},
        {0, 1, false, false, false, "skins_off"},
        {1, 1, false, false, false, "widgets_on"},
        {1, 3, false, true, false, "widgets_off"},
        {3, 3, false, false, false, "wallpaper_on"},
        {3, 0, false, true, false, "wallpaper_off"},
        {2, 2, false, true, false, "settings_on"},
        {2, 2, true, false, true, "settings_on"},
        {2, 0, false, false, false, "settings_off"},
        {2, 0, false, true, false, "settings_off_plugin"},
        {2, -1, false, true, false, "settings_off_plugin"},
        {2, 1, true, true, false, "settings_off"},
        {2, 1, false, true, true, "settings_off"},
        {2, 1, true, true, true, "settings_off"},
    };
    for (const Case &c : cases) {
        const QString name = StoreWindowController::tabImageName(c.tab, c.currentTab, c.running, c.hint, c.opened);
        EXPECT_EQ(name, QString::fromLatin1(c.image))
            << "tab " << c.tab << " shown " << c.currentTab << " running " << c.running << " hint " << c.hint
            << " opened " << c.opened;
        EXPECT_TRUE(QFile::exists(QStringLiteral(":/images/%1.svg").arg(name))) << c.image;
    }
}

// Every press sets the four pictures again, the tab already shown included;
// the settings tab, once opened, drops the plugin mark for good.
TEST_F(StoreWindowTest, TabButtonsShowTheirPicturesAfterEveryPress)
{
    ExtensionDataProvider::resetStateForTesting();
    ExtensionDataProvider::setRunningProbeForTesting([]() { return false; });
    router->toogleTrayAppWindowFromSender(nullptr, QStringLiteral("tray_button"));
    StoreWindowController *controller = router->storeWindow();
    auto images = [controller]() {
        QStringList names;
        for (int tab = 0; tab < 4; ++tab)
            names << controller->tabButton(tab)->property("imageName").toString();
        return names;
    };
    const bool hint = controller->viewModel()->needShowPluginView();
    const QString settingsOff = hint ? QStringLiteral("settings_off_plugin") : QStringLiteral("settings_off");
    EXPECT_EQ(images(), QStringList({"skins_on", "widgets_off", settingsOff, "wallpaper_off"}));
    EXPECT_FALSE(controller->tabButton(0)->icon().isNull());
    controller->changeView(1);
    EXPECT_EQ(images(), QStringList({"skins_off", "widgets_on", settingsOff, "wallpaper_off"}));
    // The same tab again: nothing new, but the pictures follow the state now.
    for (int tab = 0; tab < 4; ++tab)
        controller->tabButton(tab)->setProperty("imageName", QString());
    controller->changeView(1);
    EXPECT_EQ(images(), QStringList({"skins_off", "widgets_on", settingsOff, "wallpaper_off"}));
    controller->changeView(2);
    EXPECT_TRUE(ExtensionDataProvider::isSettingOpened());
    EXPECT_EQ(images(), QStringList({"skins_off", "widgets_off", "settings_on", "wallpaper_off"}));
    controller->changeView(3);
    EXPECT_EQ(images(), QStringList({"skins_off", "widgets_off", "settings_off", "wallpaper_on"}));
    ExtensionDataProvider::setRunningProbeForTesting(nullptr);
    ExtensionDataProvider::resetStateForTesting();
}

// A window that comes up before any tab was shown (here shown directly,
// not through showWindow) gets its start tab; later showings keep the tab.
TEST_F(StoreWindowTest, BecomingVisibleWithoutATabShowsTheStartTab)
{
    SkinStoreViewModel model(&skins, windowManager.get());
    StoreWindowController controller(&model);
    EXPECT_EQ(controller.currentTab(), -1);
    controller.windowDidChangeOcclusionState(false);
    EXPECT_EQ(controller.currentTab(), -1);
    controller.window()->show();
    EXPECT_EQ(controller.currentTab(), 0);
    EXPECT_NE(qobject_cast<ThemeView *>(controller.storeView()), nullptr);
    EXPECT_EQ(controller.tabButton(0)->property("imageName").toString(), QStringLiteral("skins_on"));
    controller.changeView(3);
    controller.window()->hide();
    controller.window()->show();
    EXPECT_EQ(controller.currentTab(), 3);
    controller.window()->hide();
}

// Where the window opens: at its full size centred in the screen's free area,
// or where it last stood; never past the area's edges with its frame (a
// small screen, or a large one at a scale of 2), never smaller than needed.
TEST(StoreWindowPlacement, FullSizeCentredOrWhereItStoodWithinTheFreeArea)
{
    const QMargins frame(2, 30, 2, 2);
    struct Case
    {
        const char *what;
        QRect available, previous, expected;
    };
    const Case cases[] = {
        {"room for it: full size, centred", QRect(0, 0, 1920, 1080), {}, QRect(520, 214, 880, 680)},
        {"below a panel, on a screen right of the first", QRect(1920, 40, 1280, 984), {}, QRect(2120, 206, 880, 680)},
        {"800 x 600: as large as the area allows", QRect(0, 0, 800, 600), {}, QRect(2, 30, 796, 568)},
        {"1920 x 1080 at a scale of 2", QRect(0, 0, 960, 540), {}, QRect(40, 30, 880, 508)},
        {"where it stood", QRect(0, 0, 1920, 1080), QRect(100, 60, 700, 500), QRect(100, 60, 700, 500)},
        {"where it stood, on a screen grown smaller", QRect(0, 0, 800, 600), QRect(300, 200, 880, 680),
         QRect(2, 30, 796, 568)},
        {"where it stood, partly past the edge", QRect(0, 0, 1024, 768), QRect(600, -10, 700, 500),
         QRect(322, 30, 700, 500)},
    };
    for (const Case &c : cases) {
        const QRect placed = StoreWindow::placement(c.available, frame, c.previous);
        EXPECT_EQ(placed, c.expected) << c.what;
        EXPECT_TRUE(c.available.contains(placed.marginsAdded(frame))) << c.what;
    }
}

// Opened on the test screen (800 x 600) the window and its frame stay on it,
// and every tab fits into the window without scrolling; with less room its
// content scrolls. Closed, and made again as after a restart, it opens
// centred once more.
TEST_F(StoreWindowTest, OpensWithinTheScreenCentredAtEachStart)
{
    UserDefaults::standard().setBool(StoreWindow::kFirstCloseKey, true);
    router->toogleTrayAppWindowFromSender(nullptr, QStringLiteral("tray_button"));
    StoreWindowController *controller = router->storeWindow();
    StoreWindow *window = controller->window();
    const QRect available = window->screen()->availableGeometry();
    ASSERT_LT(available.width(), StoreWindow::kWidth);
    EXPECT_TRUE(available.contains(window->frameGeometry())) << available.width() << "x" << available.height();
    auto *scroll = window->findChild<QScrollArea *>();
    ASSERT_NE(scroll, nullptr);
    for (int tab = 0; tab < 4; ++tab) {
        controller->changeView(tab);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        const QSize needed = scroll->widget()->minimumSizeHint();
        EXPECT_LE(needed.width(), scroll->viewport()->width()) << "tab " << tab;
        EXPECT_LE(needed.height(), scroll->viewport()->height()) << "tab " << tab;
        EXPECT_EQ(scroll->verticalScrollBar()->maximum(), 0) << "tab " << tab;
    }
    // With less room than the tab needs, the content scrolls: all of it can be reached.
    controller->changeView(StoreView::Settings);
    window->setMinimumSize(200, 150);
    window->resize(400, 300);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    const QSize needed = scroll->widget()->minimumSizeHint();
    EXPECT_GE(scroll->widget()->width(), needed.width());
    EXPECT_GE(scroll->widget()->height(), needed.height());
    EXPECT_EQ(scroll->verticalScrollBar()->maximum(), scroll->widget()->height() - scroll->viewport()->height());
    EXPECT_GT(scroll->verticalScrollBar()->maximum(), 0);

    window->move(available.topLeft());
    QPointer<StoreWindow> closed(window);
    pressCtrlW(window);
    ASSERT_TRUE(TestEventLoop::waitUntil([&] { return !closed; }));
    SkinStoreViewModel model(&skins, windowManager.get());
    StoreWindowController restarted(&model);
    restarted.showWindow();
    const QRect outer = restarted.window()->frameGeometry();
    EXPECT_LE(std::abs((outer.left() - available.left()) - (available.right() - outer.right())), 1);
    EXPECT_LE(std::abs((outer.top() - available.top()) - (available.bottom() - outer.bottom())), 1);
    restarted.window()->hide();
}

TEST(StoreWindowShrink, GoesToTheTrayIconOrFadesInPlace)
{
    EXPECT_EQ(StoreWindow::shrinkTarget(QRect(1300, 0, 24, 24)), QRect(1300, 0, 10, 10));
    EXPECT_FALSE(StoreWindow::shrinkTarget(QRect()).isValid());
}

} // namespace
