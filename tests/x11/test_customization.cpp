// The customisation window under a real X server and window manager: the
// editing frame's button opens it over a CPU widget and inside the screen, a
// colour change shows at once on the widget on the desktop, and "Close" after
// the edit puts the widget's old look back. Screenshots of the window in both
// forms land next to the build. The parent test starts Xvfb and openbox (with
// a desktop picture set by feh when it is there) and runs this program again
// on that display.
#include "appearance/WidgetAppereanceInfo.h"
#include "appearance/WidgetElementAppereanceConfig.h"
#include "customization/CustomizationWindowController.h"
#include "engine/BaseWidgetWindow.h"
#include "engine/BaseWindowController.h"
#include "engine/WidgetManager.h"
#include "engine/WidgetManagerWidgetState.h"
#include "engine/WidgetRouter.h"
#include "engine/editing/EditingModeBackWindowController.h"
#include "mainwindow/AppWindowManager.h"
#include "measurement/BatteryUsageService.h"
#include "measurement/CPUService.h"
#include "measurement/HDDService.h"
#include "measurement/ProcessesCPUService.h"
#include "measurement/RAMService.h"
#include "measurement/SystemInfoManager.h"
#include "platform/UserDefaults.h"
#include "shell/AppRouter.h"
#include "shell/FontRegistry.h"
#include "support/FakeWallpaperService.h"
#include "support/TestEnvironment.h"
#include "support/XSession.h"
#include "themes/BaseSkin.h"
#include "themes/SkinManager.h"
#include "uikit/Switches.h"
#include "widgets/SystemWidgets.h"

#include <QCoreApplication>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPushButton>
#include <QScreen>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QWindow>
#include <gtest/gtest.h>

namespace {

using XSession::screenshot;
using XSession::settle;
using XSession::spinUntil;

bool isChild() { return qEnvironmentVariableIsSet("QUORLET_CUSTOMIZATION_X11_CHILD"); }

// Pixels of a rectangle of the screen that are clearly red.
int redPixels(const QRect &area)
{
    const QImage image = QGuiApplication::primaryScreen()->grabWindow(0, area.x(), area.y(), area.width(), area.height())
                             .toImage();
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            n += c.red() > 200 && c.green() < 60 && c.blue() < 60;
        }
    return n;
}

} // namespace

TEST(X11Customization, UnderXvfbAndOpenbox)
{
    if (isChild())
        GTEST_SKIP() << "child run";
    // A desktop picture, so that the screenshots show the window over one.
    QTemporaryDir tmp;
    XSession::Options options;
    options.wallpaper = XSession::gradientWallpaper(tmp.path(), QColor(28, 52, 92), QColor(60, 110, 90));
    options.childFilter = QStringLiteral("X11CustomizationChild.*");
    options.childEnvironment = {{QStringLiteral("QUORLET_CUSTOMIZATION_X11_CHILD"), QStringLiteral("1")}};
    XSession::runChildTests(options);
}

class X11CustomizationChild : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!isChild())
            GTEST_SKIP() << "runs inside the X session of X11Customization";
        TestEnvironment::resetUserDefaults();
        FontRegistry::registerShippedFonts();
        FontRegistry::installResolverHooks();
        registerSystemWidgets();
        system = std::make_unique<SystemInfoManager>(std::make_shared<CPUService>(), std::make_shared<RAMService>(),
                                                     std::make_shared<HDDService>(),
                                                     std::make_shared<BatteryUsageService>(),
                                                     std::make_shared<ProcessesCPUService>());
        skins = std::make_unique<SkinManager>(&wallpapers, nullptr, nullptr, system.get(), themesDir.path());
        windows = std::make_unique<AppWindowManager>(nullptr, system.get(), skins.get(), &wallpapers,
                                                     AppWindowManager::LoginItemHooks());
        router = std::make_unique<AppRouter>(windows.get(), skins.get(), system.get(), nullptr, nullptr, nullptr,
                                             nullptr, nullptr, nullptr);
        settle(100);
    }
    void TearDown() override
    {
        if (router && router->customizationWindowController())
            delete router->customizationWindowController();
        router.reset();
        windows.reset();
        skins.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        system.reset();
    }

    FakeWallpaperService wallpapers;
    QTemporaryDir themesDir;
    std::unique_ptr<SystemInfoManager> system;
    std::unique_ptr<SkinManager> skins;
    std::unique_ptr<AppWindowManager> windows;
    std::unique_ptr<AppRouter> router;
};

TEST_F(X11CustomizationChild, EditingFrameOpensTheWindowBesideTheWidgetAndCloseRestoresItsLook)
{
    WidgetManager *widgets = router->widgetManager();
    const QSizeF size = BaseSkinHelper::variantSize(8, QStringLiteral("CPUWindow")).value_or(QSizeF(264, 40));
    // Near the right edge: the window has to be kept inside the screen.
    const QRectF frame(QPointF(1440 - size.width() * 1.5 - 20, 500), size * 1.5);
    widgets->addWidget(8, QStringLiteral("CPUWindow"), false, frame, 1.5, frame, 1.5);
    WidgetRouter *cpu = widgets->routers().last();
    BaseWindowController *widget = cpu->widget();
    ASSERT_TRUE(widget);
    ASSERT_TRUE(spinUntil([widget] {
        return widget->widgetWindow()->windowHandle() && widget->widgetWindow()->windowHandle()->isExposed();
    }));
    const QByteArray lookBefore = QJsonDocument(*cpu->state()->appereanceConfig()).toJson(QJsonDocument::Compact);
    const QRect onScreen = widget->widgetWindow()->frameGeometry();
    const int fewRed = onScreen.width() * onScreen.height() / 8;
    const int mostlyRed = onScreen.width() * onScreen.height() / 2;
    EXPECT_TRUE(spinUntil([&] { return redPixels(onScreen) < fewRed; }));

    // The editing frame's button.
    router->setIsEditingMode(true);
    ASSERT_TRUE(spinUntil([widget] { return widget->editingWindowController() != nullptr; }));
    widget->editingWindowController()->openCustomization();
    router->setIsEditingMode(false);
    CustomizationWindowController *c = router->customizationWindowController();
    ASSERT_TRUE(c);
    ASSERT_TRUE(c->presenter());
    ASSERT_TRUE(spinUntil([c] { return c->window()->windowHandle() && c->window()->windowHandle()->isExposed(); }));
    // Placed once more when the window manager has framed it.
    const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
    // Beside the widget (on its left: no room on the right), so the live edit stays in sight.
    EXPECT_TRUE(spinUntil([&] {
        const QRect frame = c->window()->frameGeometry();
        return available.contains(frame) && !frame.intersects(onScreen);
    }, 10000)) << "window inside the screen, beside the widget";
    EXPECT_LT(c->window()->frameGeometry().right(), onScreen.left());
    screenshot(QStringLiteral("customization_x11_tutorial.png"));
    ASSERT_TRUE(c->tutorView()->isVisible());
    c->tutorView()->okeyButton()->click();
    EXPECT_TRUE(UserDefaults::standard().boolForKey(QStringLiteral("customizationDidShow")));
    // Move the window aside so that the widget shows in the screenshots.
    c->window()->move(200, 120);
    ASSERT_TRUE(spinUntil([&] { return c->window()->frameGeometry().topLeft() == QPoint(200, 120); }));
    // A late second placement must not put it back over the widget.
    settle(600);
    ASSERT_FALSE(c->window()->frameGeometry().intersects(onScreen)) << "window moved off the widget";

    // Open the two top panels for the pictures.
    const auto panels = c->scrollContentView()->elementViews();
    ASSERT_GE(panels.size(), 2);
    panels[panels.size() - 2]->toggleOpen();
    for (auto *p : panels)
        if (p->rowForKey(ElementKey::font)) {
            p->toggleOpen();
            break;
        }

    // A pure red background: the widget on the desktop turns red at once.
    auto background = c->presenter()->appearance()->config(QStringLiteral("background"));
    ASSERT_TRUE(background);
    background->setValue(QColor(255, 0, 0), ElementKey::fillColor, !c->presenter()->isWhite());
    c->elementConfigDidChange(background);
    EXPECT_TRUE(spinUntil([&] { return redPixels(onScreen) > mostlyRed; }));
    screenshot(QStringLiteral("customization_x11_dark.png"));

    // The light form: only the preview follows.
    c->lightSwithcher()->setIsLight(false);
    c->lighChange();
    settle(600);
    screenshot(QStringLiteral("customization_x11_light.png"));
    EXPECT_GT(redPixels(onScreen), mostlyRed);

    // Close after the edit, answered "Close": the old look comes back.
    c->setAlertRunner([](std::function<void(bool)> answer) { answer(true); });
    c->window()->close();
    // At once: before the loop turns again (and runs the window's teardown).
    // Only the load bars may be red now (their colour follows the load).
    EXPECT_LT(redPixels(onScreen), fewRed) << "old look drawn at once";
    EXPECT_FALSE(router->customizationWindowController() && router->customizationWindowController()->presenter());
    EXPECT_EQ(QJsonDocument(*cpu->state()->appereanceConfig()).toJson(QJsonDocument::Compact), lookBefore);
    // The window's teardown changes nothing on the widget.
    settle(600);
    EXPECT_LT(redPixels(onScreen), fewRed) << "and it stays";
    screenshot(QStringLiteral("customization_x11_closed.png"));
}
