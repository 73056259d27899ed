// Applying built-in themes under a real X server and window manager: the CPU,
// memory and disk widgets land at their formula places for the screen, the
// other kinds stay in the stored layout, the wallpaper service gets the
// theme's picture, and a desktop saved through "need_save_current_theme"
// comes back after a restart. The parent test starts Xvfb and openbox (with a
// desktop picture set by feh when it is there) and runs this program again on
// that display.
#include "engine/BaseWidgetWindow.h"
#include "engine/BaseWindowController.h"
#include "engine/WidgetManager.h"
#include "engine/WidgetManagerWidgetState.h"
#include "engine/WidgetRouter.h"
#include "mainwindow/AppWindowManager.h"
#include "measurement/BatteryUsageService.h"
#include "measurement/CPUService.h"
#include "measurement/HDDService.h"
#include "measurement/ProcessesCPUService.h"
#include "measurement/RAMService.h"
#include "measurement/SystemInfoManager.h"
#include "platform/NotificationCenter.h"
#include "platform/ScreenGeometry.h"
#include "platform/UserDefaults.h"
#include "shell/AppRouter.h"
#include "shell/FontRegistry.h"
#include "support/FakeWallpaperService.h"
#include "support/TestEnvironment.h"
#include "support/XSession.h"
#include "themes/BaseSkin.h"
#include "themes/OmbrelThemeInfo.h"
#include "themes/OmbrelUsersSkins.h"
#include "themes/SkinManager.h"
#include "themes/UsersSkinManager.h"
#include "widgets/SystemWidgets.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <QWindow>
#include <gtest/gtest.h>

namespace {

using XSession::screenshot;
using XSession::screenshotDir;
using XSession::settle;
using XSession::spinUntil;

bool isChild() { return qEnvironmentVariableIsSet("QUORLET_THEME_X11_CHILD"); }

// The window's place on the X screen as the server has it.
QRect xGeometry(WId window)
{
    QProcess p;
    p.start(QStringLiteral("xwininfo"), {QStringLiteral("-id"), QString::number(window)});
    p.waitForFinished(10000);
    const QString out = QString::fromLocal8Bit(p.readAllStandardOutput());
    auto number = [&out](const char *label) {
        const QRegularExpression re(QString::fromLatin1(label) + QStringLiteral(":\\s+(-?\\d+)"));
        return re.match(out).captured(1).toInt();
    };
    return QRect(number("Absolute upper-left X"), number("Absolute upper-left Y"), number("Width"), number("Height"));
}

class RecordingDelegate : public AppWindowManagerDelegate
{
public:
    void gridDidChange() override {}
    void gridOverlayChange() override {}
    void appWindowChangeMultipleDesktop() override {}
    void appWindowChangeScreens() override {}
    void startEditingMode() override {}
    void stopEditingMode() override { ++stops; }
    int stops = 0;
};

} // namespace

// --- parent: the X session -------------------------------------------------------

TEST(X11Themes, UnderXvfbAndOpenbox)
{
    if (isChild())
        GTEST_SKIP() << "child run";
    // A desktop picture, so that the screenshot shows the widgets over one.
    QTemporaryDir tmp;
    XSession::Options options;
    options.wallpaper = XSession::gradientWallpaper(tmp.path(), QColor(28, 52, 92), QColor(120, 70, 110));
    options.tools = {QStringLiteral("xwininfo")};
    options.childFilter = QStringLiteral("X11ThemesChild.*");
    options.childEnvironment = {{QStringLiteral("QUORLET_THEME_X11_CHILD"), QStringLiteral("1")}};
    XSession::runChildTests(options);
}

// --- child: runs on the X display ---------------------------------------------------

class X11ThemesChild : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!isChild())
            GTEST_SKIP() << "runs inside the X session of X11Themes";
        TestEnvironment::resetUserDefaults();
        BaseSkinAvailability::shaerd().resetForTesting();
        FontRegistry::registerShippedFonts();
        registerSystemWidgets();
        system = std::make_unique<SystemInfoManager>(std::make_shared<CPUService>(), std::make_shared<RAMService>(),
                                                     std::make_shared<HDDService>(),
                                                     std::make_shared<BatteryUsageService>(),
                                                     std::make_shared<ProcessesCPUService>());
    }
    void TearDown() override
    {
        router.reset();
        windows.reset();
        skins.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        system.reset();
        BaseSkinAvailability::shaerd().resetForTesting();
    }
    // The app's shell as the delegate builds it, around the theme model.
    void start()
    {
        skins = std::make_unique<SkinManager>(&wallpapers, nullptr, nullptr, system.get(), themesDir.path());
        windows = std::make_unique<AppWindowManager>(nullptr, system.get(), skins.get(), &wallpapers,
                                                     AppWindowManager::LoginItemHooks());
        router = std::make_unique<AppRouter>(windows.get(), skins.get(), system.get(), nullptr, nullptr, nullptr,
                                             nullptr, nullptr, nullptr);
        windows->setDelegate(&delegate);
        skins->userSkinManager()->waitUntilLoaded();
        settle(100);
    }
    WidgetManager *widgets() const { return router->widgetManager(); }
    BaseWindowController *placed(int kind) const
    {
        for (WidgetRouter *r : widgets()->routers())
            if (widgets()->stateOf(r)->type() == kind)
                return r->widget();
        return nullptr;
    }
    void waitExposed()
    {
        for (WidgetRouter *r : widgets()->routers())
            if (BaseWindowController *w = r->widget())
                spinUntil([w] { return w->widgetWindow()->windowHandle() && w->widgetWindow()->windowHandle()->isExposed(); });
        settle(400);
    }
    // Every item the theme places is in the stored layout (kinds without a
    // widget class here too), and CPU, memory and disk windows stand at their
    // formula frames on the X screen.
    void expectLaidOut(const std::shared_ptr<OmbrelThemeInfo> &theme)
    {
        int placedItems = 0;
        for (const auto &item : theme->skinInfos())
            placedItems += item->frame().x() >= -5000;
        const QJsonArray stored =
            QJsonDocument::fromJson(UserDefaults::standard().dataForKey(QStringLiteral("widgets_saved_states"))).array();
        EXPECT_EQ(stored.size(), placedItems);
        EXPECT_EQ(widgets()->routers().size(), placedItems);
        // The window manager places the windows on later turns: wait for them, with a bound.
        spinUntil([&] {
            for (int kind : {8, 7, 4}) {
                BaseWindowController *controller = placed(kind);
                if (!controller
                    || xGeometry(controller->widgetWindow()->winId())
                           != ScreenGeometry::toQt(theme->defaultPositionToWidget(kind)).toRect())
                    return false;
            }
            return true;
        }, 15000);
        for (int kind : {8, 7, 4}) {
            SCOPED_TRACE(kind);
            const QRectF formula = theme->defaultPositionToWidget(kind);
            BaseWindowController *controller = placed(kind);
            ASSERT_TRUE(controller);
            EXPECT_EQ(controller->widgetWindow()->frame(), formula);
            const QRect onX = xGeometry(controller->widgetWindow()->winId());
            EXPECT_EQ(onX, ScreenGeometry::toQt(formula).toRect()) << onX.x() << "," << onX.y();
        }
    }

    FakeWallpaperService wallpapers;
    RecordingDelegate delegate;
    QTemporaryDir themesDir;
    std::unique_ptr<SystemInfoManager> system;
    std::unique_ptr<SkinManager> skins;
    std::unique_ptr<AppWindowManager> windows;
    std::unique_ptr<AppRouter> router;
};

TEST_F(X11ThemesChild, ApplyingThemesZeroAndSixteenPlacesTheWidgetsAtTheirFormulaFrames)
{
    start();
    const qint64 drives = system->countOfSystemDrives();
    int step = 0;
    for (quint64 type : {0u, 16u}) {
        SCOPED_TRACE(type);
        const auto theme = OmbrelThemeInfo::themeWithType(type, drives);
        UserDefaults::standard().setBool(QStringLiteral("didSkinChange"), true);
        windows->applyTheme(theme);
        waitExposed();
        ++step;
        EXPECT_EQ(delegate.stops, step);
        ASSERT_EQ(wallpapers.applied.size(), step);
        EXPECT_EQ(wallpapers.applied.last(), theme->wallpaperURL());
        EXPECT_FALSE(UserDefaults::standard().boolForKey(QStringLiteral("didSkinChange")));
        EXPECT_EQ(UserDefaults::standard().integerForKey(QStringLiteral("k_selected_theme_type")), qint64(type));
        expectLaidOut(theme);
        screenshot(QStringLiteral("x11-theme-%1.png").arg(type));
        // The theme's own picture: its widgets over its wallpaper, no window shown.
        const QImage preview = theme->previewImage();
        EXPECT_EQ(preview.size(), QSize(1200, 750));
        preview.save(screenshotDir() + QStringLiteral("/theme-picture-%1.png").arg(type));
    }
}

TEST_F(X11ThemesChild, DesktopSavedAsAThemeLoadsBackAfterARestart)
{
    start();
    const auto theme = OmbrelThemeInfo::themeWithType(16, system->countOfSystemDrives());
    windows->applyTheme(theme);
    waitExposed();
    QList<QRectF> frames;
    for (WidgetRouter *r : widgets()->routers())
        frames.append(widgets()->stateOf(r)->frame());
    NotificationCenter::defaultCenter().post(QStringLiteral("need_save_current_theme"));
    ASSERT_TRUE(spinUntil([this] { return skins->customThemes().size() == 1; }));
    // Its picture is the widget layer: transparent where no widget is.
    const QImage picture = skins->customThemes().first()->previewImage();
    EXPECT_EQ(picture.size(), QSize(1440, 900));
    EXPECT_EQ(picture.pixelColor(1439, 450).alpha(), 0);
    const QRectF cpu = theme->defaultPositionToWidget(8);
    const QRectF cpuQt = ScreenGeometry::toQt(cpu);
    EXPECT_GT(picture.pixelColor(cpuQt.center().toPoint()).alpha(), 0);
    picture.save(screenshotDir() + QStringLiteral("/x11-theme-saved-picture.png"));

    // Restart: everything made again from the files and the stored layout.
    router.reset();
    windows.reset();
    skins.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    start();
    const auto saved = skins->customThemes();
    ASSERT_EQ(saved.size(), 1);
    EXPECT_TRUE(saved.first()->title().contains(QStringLiteral(" - ")));
    windows->applyTheme(saved.first());
    waitExposed();
    QList<QRectF> again;
    for (WidgetRouter *r : widgets()->routers())
        again.append(widgets()->stateOf(r)->frame());
    EXPECT_EQ(again, frames);
    EXPECT_EQ(UserDefaults::standard().integerForKey(QStringLiteral("k_selected_theme_type")), 17);
}
