// Widget windows under a real X server and window manager. The parent test
// starts Xvfb and openbox and runs this same program again as a child on that
// display (the test program's own QApplication runs offscreen); the child
// tests do the work and are skipped when run any other way.
#include "engine/BaseWidgetWindow.h"
#include "engine/BaseWindowController.h"
#include "engine/BluryWindow.h"
#include "engine/DemoWidget.h"
#include "engine/UserProfileService.h"
#include "engine/WidgetContentView.h"
#include "engine/WidgetFactory.h"
#include "engine/WidgetManager.h"
#include "engine/WidgetManagerWidgetState.h"
#include "engine/WidgetRouter.h"
#include "platform/ScreenGeometry.h"
#include "platform/UserDefaults.h"
#include "platform/x11/FocusOwner.h"
#include "support/EngineTestSupport.h"
#include "support/TestEnvironment.h"
#include "support/XSession.h"
#include "themes/SkinManager.h"
#include "uikit/MovableWindows.h"

#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QJsonDocument>
#include <QMenu>
#include <QProcess>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <QWindow>
#include <QtGui/qguiapplication_platform.h>
#include <gtest/gtest.h>
#include <xcb/xcb.h>

#include <cstdlib>

namespace {

using XSession::screenshotDir;
using XSession::spinUntil;
using XSession::settle;
using XSession::stackingOrder;
using XSession::xprop;

bool isChild() { return qEnvironmentVariableIsSet("QUORLET_X11_CHILD"); }

QByteArray fixture()
{
    QFile f(TestEnvironment::fixturePath(QStringLiteral("engine/widgets_saved_states.json")));
    f.open(QIODevice::ReadOnly);
    return f.readAll();
}

} // namespace

// --- parent: the X session ---------------------------------------------------

TEST(X11WidgetWindows, UnderXvfbAndOpenbox)
{
    if (isChild())
        GTEST_SKIP() << "child run";
    XSession::Options options;
    options.tools = {QStringLiteral("xprop"), QStringLiteral("xdotool"), QStringLiteral("xmessage")};
    // The shadow check needs the compositor its own session starts.
    options.childFilter = QStringLiteral("X11Child.*:-X11Child.WidgetsCastNoShadow");
    options.childEnvironment = {{QStringLiteral("QUORLET_X11_CHILD"), QStringLiteral("1")}};
    XSession::runChildTests(options);
}

// The stacking against ordinary windows once more with a compositing manager
// beside the window manager (translucent widget windows).
TEST(X11WidgetWindows, BelowOrdinaryWindowsWithACompositor)
{
    if (isChild())
        GTEST_SKIP() << "child run";
    XSession::Options options;
    options.compositor = true;
    options.tools = {QStringLiteral("xprop"), QStringLiteral("xdotool"), QStringLiteral("xmessage")};
    options.childFilter = QStringLiteral("X11Child.WidgetsStayBelowOrdinaryWindows");
    options.childEnvironment = {{QStringLiteral("QUORLET_X11_CHILD"), QStringLiteral("1")}};
    XSession::runChildTests(options);
}

// A compositing manager that draws shadows (xcompmgr -c, started just before
// the widgets as at a login): the widgets cast none, no dark box shows around
// or through them.
TEST(X11WidgetWindows, NoShadowUnderAShadowingCompositor)
{
    if (isChild())
        GTEST_SKIP() << "child run";
    XSession::Options options;
    options.compositor = true;
    options.compositorArguments = {QStringLiteral("-c")};
    options.tools = {QStringLiteral("import")};
    // A light desktop, on which a shadow shows.
    QTemporaryDir tmp;
    options.wallpaper = XSession::gradientWallpaper(tmp.path(), QColor(230, 236, 242), QColor(242, 226, 200));
    options.childFilter = QStringLiteral("X11Child.WidgetsCastNoShadow");
    options.childEnvironment = {{QStringLiteral("QUORLET_X11_CHILD"), QStringLiteral("1")}};
    XSession::runChildTests(options);
}

// --- child: runs on the X display ----------------------------------------------

class X11Child : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!isChild())
            GTEST_SKIP() << "runs inside the X session of X11WidgetWindows";
        TestEnvironment::resetUserDefaults();
        DemoWidget::registerKind(7);
        DemoWidget::registerKind(8);
    }
    void TearDown() override
    {
        WidgetFactory::unregisterKind(7);
        WidgetFactory::unregisterKind(8);
    }
    std::unique_ptr<WidgetManager> start(bool allDesktops)
    {
        auto manager = std::make_unique<WidgetManager>(WidgetManagerServices{}, &shell);
        manager->setSupportMultipleDesktops(allDesktops);
        manager->crateFromInfos({}, &skins);
        for (WidgetRouter *r : manager->routers())
            spinUntil([r] { return r->widget()->widgetWindow()->windowHandle()->isExposed(); });
        settle();
        return manager;
    }
    RecordingShell shell;
    SkinManager skins;
};

TEST_F(X11Child, LevelsDesktopsAndTaskbarAreEwmhHints)
{
    UserDefaults::standard().setData(QStringLiteral("widgets_saved_states"), fixture());
    auto manager = start(true);
    ASSERT_EQ(manager->routers().size(), 2);
    BaseWindowController *unlocked = manager->routers().at(0)->widget();
    BaseWindowController *locked = manager->routers().at(1)->widget();
    const WId unlockedId = unlocked->widgetWindow()->winId();
    const WId lockedId = locked->widgetWindow()->winId();

    const QStringList props{QStringLiteral("_NET_WM_STATE"), QStringLiteral("_NET_WM_DESKTOP"),
                            QStringLiteral("_NET_WM_WINDOW_TYPE")};
    QString a = xprop(unlockedId, props);
    EXPECT_TRUE(a.contains(QStringLiteral("_NET_WM_STATE_BELOW"))) << a.toStdString();
    EXPECT_FALSE(a.contains(QStringLiteral("_NET_WM_STATE_ABOVE"))) << a.toStdString();
    EXPECT_TRUE(a.contains(QStringLiteral("_NET_WM_STATE_SKIP_TASKBAR"))) << a.toStdString();
    EXPECT_TRUE(a.contains(QStringLiteral("_NET_WM_STATE_SKIP_PAGER"))) << a.toStdString();
    EXPECT_TRUE(a.contains(QStringLiteral("_NET_WM_DESKTOP(CARDINAL) = 4294967295"))) << a.toStdString();
    // Ordinary type: a utility window would be lifted into its window group's layer.
    EXPECT_TRUE(a.contains(QStringLiteral("_NET_WM_WINDOW_TYPE_NORMAL"))) << a.toStdString();
    EXPECT_FALSE(a.contains(QStringLiteral("_NET_WM_WINDOW_TYPE_UTILITY"))) << a.toStdString();
    const QString b = xprop(lockedId, props);
    EXPECT_TRUE(b.contains(QStringLiteral("_NET_WM_STATE_ABOVE"))) << b.toStdString();
    EXPECT_FALSE(b.contains(QStringLiteral("_NET_WM_STATE_BELOW"))) << b.toStdString();
    // The tinted backing of a locked widget needs a compositor; without one
    // (openbox alone) it stays unmapped rather than drawing an opaque block.
    ASSERT_TRUE(locked->blurWindow());
    EXPECT_DOUBLE_EQ(locked->blurWindow()->alphaValue(), 1.0);
    EXPECT_EQ(locked->blurWindow()->isVisible(), BaseWidgetWindow::translucencyAvailable());

    // Locking a shown widget changes its state through the window manager,
    // on the same native window.
    manager->setIsEditingMode(true);
    unlocked->menuItem(BaseWindowController::TagLock)->trigger();
    EXPECT_TRUE(spinUntil([&] { return xprop(unlockedId, props).contains(QStringLiteral("_NET_WM_STATE_ABOVE")); }));
    EXPECT_EQ(unlocked->widgetWindow()->winId(), unlockedId);
    a = xprop(unlockedId, props);
    EXPECT_FALSE(a.contains(QStringLiteral("_NET_WM_STATE_BELOW"))) << a.toStdString();

    // All-desktops off puts the window on the current desktop only.
    manager->setSupportMultipleDesktops(false);
    EXPECT_TRUE(spinUntil([&] { return xprop(lockedId, props).contains(QStringLiteral("_NET_WM_DESKTOP(CARDINAL) = 0")); }));
}

TEST_F(X11Child, StoredLayoutComesBackAtTheSameFramesAfterARestart)
{
    UserDefaults::standard().setData(QStringLiteral("widgets_saved_states"), fixture());
    QList<QRectF> firstRun;
    QList<QRect> firstQt;
    {
        auto manager = start(false);
        ASSERT_EQ(manager->routers().size(), 2);
        // A change made from the context menu is saved at once.
        manager->setIsEditingMode(true);
        manager->routers().at(0)->widget()->widgetScaleSubmenu()->actions().at(2)->trigger(); // Large
        settle();
        for (WidgetRouter *r : manager->routers()) {
            firstRun << r->widget()->frame();
            firstQt << r->widget()->widgetWindow()->geometry();
        }
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    settle();
    // The restart: a new manager in the same process reads what the first one saved.
    auto manager = start(false);
    ASSERT_EQ(manager->routers().size(), 2);
    EXPECT_EQ(firstRun.at(0), QRectF(24, 836, 396, 60));
    EXPECT_EQ(firstRun.at(1), QRectF(300, 600, 396, 60));
    for (int i = 0; i < 2; ++i) {
        BaseWindowController *w = manager->routers().at(i)->widget();
        EXPECT_EQ(w->frame(), firstRun.at(i)) << i;
        EXPECT_EQ(w->widgetWindow()->geometry(), firstQt.at(i)) << i;
    }
    EXPECT_DOUBLE_EQ(manager->routers().at(0)->widget()->scale(), 1.5);
}

TEST_F(X11Child, ScreenshotAtScaleOneAndOneAndAHalf)
{
    auto manager = std::make_unique<WidgetManager>(WidgetManagerServices{}, &shell);
    manager->crateFromInfos({}, &skins);
    manager->addWidget(8, QStringLiteral("CPUWindow"), true, QRectF(40, 700, 264, 40), 1.0);
    manager->addWidget(7, QStringLiteral("RAMWindow"), false, QRectF(40, 560, 396, 60), 1.5);
    for (WidgetRouter *r : manager->routers())
        spinUntil([r] { return r->widget()->widgetWindow()->windowHandle()->isExposed(); });
    settle(800);
    const QString dir = screenshotDir();
    QProcess grab;
    grab.start(QStringLiteral("import"), {QStringLiteral("-window"), QStringLiteral("root"),
                                          dir + QStringLiteral("/x11-widgets-1.0-1.5.png")});
    if (grab.waitForStarted(5000))
        grab.waitForFinished(20000);
    // The same trees rendered without windows, as previews are made.
    for (WidgetRouter *r : manager->routers()) {
        WidgetContentView *view = r->widget()->widgetContentView();
        const double k = r->widget()->scale();
        const QImage image = view->renderImage(k);
        EXPECT_EQ(image.size(), QSize(qRound(view->width() * k), qRound(view->height() * k)));
        image.save(dir + QStringLiteral("/render-%1-%2.png").arg(r->widget()->nibName()).arg(k));
    }
    // The window shows the design-size tree scaled: its size is the scaled size.
    EXPECT_EQ(manager->routers().at(1)->widget()->widgetWindow()->geometry().size(), QSize(396, 60));
}

// Widgets lie on the desktop under every ordinary window: this application's
// own (the main, feedback and customisation windows are plain top-level
// windows, in the same window group as the widgets) and another program's;
// when the widget is placed after they are shown, and after a click on the
// widget, which the window manager answers by raising it.
TEST_F(X11Child, WidgetsStayBelowOrdinaryWindows)
{
    auto manager = std::make_unique<WidgetManager>(WidgetManagerServices{}, &shell);
    manager->crateFromInfos({}, &skins);

    MovableWindow own(nullptr, Qt::Window);
    own.setWindowTitle(QStringLiteral("Quorlet"));
    own.setGeometry(100, 100, 600, 400);
    own.show();
    ASSERT_TRUE(spinUntil([&] { return own.windowHandle() && own.windowHandle()->isExposed(); }));
    settle();
    const QList<WId> before = stackingOrder();
    ASSERT_TRUE(before.contains(own.winId()));

    QProcess other;
    other.start(QStringLiteral("xmessage"), {QStringLiteral("-geometry"), QStringLiteral("+800+280"),
                                             QStringLiteral("another program's window")});
    ASSERT_TRUE(other.waitForStarted());
    auto stopOther = qScopeGuard([&] {
        other.kill();
        other.waitForFinished(5000);
    });
    WId otherId = 0;
    ASSERT_TRUE(spinUntil([&] {
        for (WId id : stackingOrder())
            if (!before.contains(id))
                otherId = id;
        return otherId != 0;
    }));

    // Qt (400, 300) to (664, 340): under the right part of the own window
    // and the left part of the other program's; between them, bare.
    manager->addWidget(8, QStringLiteral("CPUWindow"), true, QRectF(600, 900 - 300 - 40, 264, 40), 1.0);
    ASSERT_EQ(manager->routers().size(), 1);
    BaseWidgetWindow *widget = manager->routers().at(0)->widget()->widgetWindow();
    ASSERT_TRUE(spinUntil([widget] { return widget->windowHandle()->isExposed(); }));
    settle(500);

    auto expectBelow = [&](const char *when) {
        const QList<WId> order = stackingOrder();
        const qsizetype widgetAt = order.indexOf(widget->winId());
        ASSERT_GE(widgetAt, 0) << when;
        EXPECT_LT(widgetAt, order.indexOf(own.winId())) << when << ": under the application's own window";
        EXPECT_LT(widgetAt, order.indexOf(otherId)) << when << ": under another program's window";
    };
    expectBelow("placed");

    QProcess click;
    click.start(QStringLiteral("xdotool"), {QStringLiteral("mousemove"), QStringLiteral("750"),
                                            QStringLiteral("320"), QStringLiteral("click"), QStringLiteral("1")});
    ASSERT_TRUE(click.waitForStarted());
    spinUntil([&click] { return click.state() == QProcess::NotRunning; }, 10000);
    settle(500);
    expectBelow("clicked");

    // The own window raised and active again (as a second launch shows it)
    // leaves the widget where it is.
    own.raise();
    own.activateWindow();
    settle(500);
    expectBelow("main window raised");

    QProcess grab;
    grab.start(QStringLiteral("import"),
               {QStringLiteral("-window"), QStringLiteral("root"),
                screenshotDir() + QStringLiteral("/x11-widget-below-windows%1.png")
                                      .arg(BaseWidgetWindow::translucencyAvailable() ? QStringLiteral("-composited")
                                                                                      : QString())});
    if (grab.waitForStarted(5000))
        spinUntil([&grab] { return grab.state() == QProcess::NotRunning; }, 20000);
}

namespace {
QImage rootPicture(const QString &file)
{
    QFile::remove(file);
    if (!XSession::runTool(QStringLiteral("import"), {QStringLiteral("-window"), QStringLiteral("root"), file}))
        return {};
    return QImage(file).convertToFormat(QImage::Format_RGB32);
}

// Points of a ring `gap` pixels outside frame, `step` apart, that differ
// from the desktop as it was (a compositor's shadow darkens them).
int darkenedAround(const QImage &now, const QImage &desktop, const QRect &frame, int gap = 5, int step = 4)
{
    const QRect ring = frame.adjusted(-gap, -gap, gap, gap);
    int darkened = 0;
    const auto check = [&](int x, int y) {
        if (!now.rect().contains(x, y) || !desktop.rect().contains(x, y))
            return;
        const QColor a = now.pixelColor(x, y), b = desktop.pixelColor(x, y);
        if (b.red() - a.red() > 16 || b.green() - a.green() > 16 || b.blue() - a.blue() > 16)
            ++darkened;
    };
    for (int x = ring.left(); x <= ring.right(); x += step) {
        check(x, ring.top());
        check(x, ring.bottom());
    }
    for (int y = ring.top(); y <= ring.bottom(); y += step) {
        check(ring.left(), y);
        check(ring.right(), y);
    }
    return darkened;
}
} // namespace

// Every pixel of a ring a few pixels around each widget window is the desktop
// as it was before the widgets came: no shadow, once the compositor has drawn
// the windows (waited for with a bound: it runs in its own time).
TEST_F(X11Child, WidgetsCastNoShadow)
{
    const QString pictureFile = QDir(screenshotDir()).filePath(QStringLiteral("x11-shadow-probe.png"));
    const QImage desktop = rootPicture(pictureFile);
    ASSERT_FALSE(desktop.isNull());
    auto manager = std::make_unique<WidgetManager>(WidgetManagerServices{}, &shell);
    for (int i = 0; i < 4; ++i)
        manager->addWidget(7 + i % 2, i % 2 ? QStringLiteral("CPUWindow") : QStringLiteral("RAMWindow"), true,
                           QRectF(100 + 320 * (i % 3), 600 - 160 * (i / 3), 264, 40), 1.0);
    ASSERT_TRUE(BaseWidgetWindow::translucencyAvailable());
    // picom reads _COMPTON_SHADOW from the top-level it composites: under
    // openbox, the frame the window was put in.
    xcb_connection_t *c = qGuiApp->nativeInterface<QNativeInterface::QX11Application>()->connection();
    for (WidgetRouter *r : manager->routers()) {
        BaseWidgetWindow *window = r->widget()->widgetWindow();
        ASSERT_TRUE(spinUntil([window] { return window->windowHandle()->isExposed(); }));
        WId frame = 0;
        if (xcb_query_tree_reply_t *tree =
                xcb_query_tree_reply(c, xcb_query_tree(c, xcb_window_t(window->winId())), nullptr)) {
            frame = tree->parent;
            free(tree);
        }
        ASSERT_NE(frame, 0u);
        EXPECT_TRUE(spinUntil([&] { return xprop(frame, {QStringLiteral("_COMPTON_SHADOW")}).contains(" = 0"); }))
            << xprop(frame, {QStringLiteral("_COMPTON_SHADOW")}).toStdString();
    }
    // xcompmgr draws what it decided at the map: the pixels say whether it
    // was made to decide again once the window showed.
    QList<QRect> frames;
    for (WidgetRouter *r : manager->routers())
        frames << r->widget()->widgetWindow()->frameGeometry();
    // A shadow drawn before that is drawn over again: on a busy machine the
    // compositor draws the window before it decides.
    QString shadowed;
    const bool clean = spinUntil(
        [&] {
            const QImage now = rootPicture(pictureFile);
            shadowed = now.isNull() ? QStringLiteral("no picture") : QString();
            for (const QRect &frame : frames) {
                if (const int n = darkenedAround(now, desktop, frame))
                    shadowed += QStringLiteral("%1 points around %2,%3; ").arg(n).arg(frame.x()).arg(frame.y());
            }
            return shadowed.isEmpty();
        },
        20000);
    EXPECT_TRUE(clean) << shadowed.toStdString();
}

// Who has the focus, as the window manager says it: one of this program's
// windows, or another program's, noticed when it changes.
TEST_F(X11Child, TheFocusGoingToAnotherProgramIsSeen)
{
    FocusOwner &focus = FocusOwner::instance();
    int changes = 0;
    QObject context;
    QObject::connect(&focus, &FocusOwner::changed, &context, [&changes] { ++changes; });

    MovableWindow own(nullptr, Qt::Window);
    own.setGeometry(100, 100, 300, 200);
    own.show();
    ASSERT_TRUE(spinUntil([&] { return own.windowHandle() && own.windowHandle()->isExposed(); }));
    const auto activate = [](const QString &window) {
        return XSession::runTool(QStringLiteral("xdotool"), {QStringLiteral("windowactivate"), window});
    };
    ASSERT_TRUE(activate(QString::number(own.winId())));
    ASSERT_TRUE(spinUntil([&] { return focus.anotherApplicationActive() == std::optional<bool>(false); }));

    // Counted before the program starts: the window manager may give its
    // window the focus as it maps.
    const int before = changes;
    QProcess other;
    other.start(QStringLiteral("xmessage"), {QStringLiteral("-geometry"), QStringLiteral("+700+300"),
                                             QStringLiteral("another program")});
    ASSERT_TRUE(other.waitForStarted());
    auto stopOther = qScopeGuard([&] {
        other.kill();
        other.waitForFinished(5000);
    });
    QString id;
    ASSERT_TRUE(spinUntil([&] {
        return XSession::runTool(QStringLiteral("xdotool"), {QStringLiteral("search"), QStringLiteral("--class"),
                                                             QStringLiteral("Xmessage")},
                                 &id)
               && !id.trimmed().isEmpty();
    }));
    ASSERT_TRUE(activate(id.trimmed().split(QLatin1Char('\n')).first()));
    // The property reads new before its change event arrives: wait for both.
    EXPECT_TRUE(spinUntil(
        [&] { return focus.anotherApplicationActive() == std::optional<bool>(true) && changes > before; }));

    ASSERT_TRUE(activate(QString::number(own.winId())));
    EXPECT_TRUE(spinUntil([&] { return focus.anotherApplicationActive() == std::optional<bool>(false); }));
}
