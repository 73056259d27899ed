// The stock edit window under a real X server and window manager: opened
// from a stock widget's window, it lands beside the widget (left of it, or
// right of it at the left screen edge) with the top edges level. The parent
// test starts Xvfb and openbox and runs this program again as a child.
#include "engine/BaseWidgetWindow.h"
#include "platform/ScreenGeometry.h"
#include "support/XSession.h"
#include "uikit/MovableWindows.h"
#include "widgets/stocks/EditStockWindowController.h"
#include "widgets/stocks/StockWindow.h"

#include <QDir>
#include <QGuiApplication>
#include <QScreen>
#include <QWindow>
#include <gtest/gtest.h>

namespace {

using XSession::settle;
using XSession::spinUntil;

bool isStockChild()
{
    return qEnvironmentVariableIsSet("QUORLET_X11_STOCK_EDIT_CHILD");
}

std::unique_ptr<StockWindow> stockWidget(const QRectF &yUpFrame)
{
    auto model = std::make_unique<StockViewModel>(nullptr, std::make_shared<StockWidgetSettings>(), nullptr);
    auto window = std::make_unique<StockWindow>(QStringLiteral("StockWindow3"), std::move(model), nullptr);
    EXPECT_TRUE(window->setUp());
    window->setFrame(yUpFrame);
    window->showWindow();
    return window;
}

} // namespace

TEST(X11StockEditWindow, UnderXvfbAndOpenbox)
{
    if (isStockChild())
        GTEST_SKIP() << "child run";
    XSession::Options options;
    options.screen = QStringLiteral("1280x800x24");
    options.childFilter = QStringLiteral("X11StockEditChild.*");
    options.childEnvironment = {{QStringLiteral("QUORLET_X11_STOCK_EDIT_CHILD"), QStringLiteral("1")}};
    options.timeoutMs = 120000;
    XSession::runChildTests(options);
}

TEST(X11StockEditChild, OpensBesideItsWidget)
{
    if (!isStockChild())
        GTEST_SKIP() << "runs inside the X session of X11StockEditWindow";
    struct Case
    {
        const char *what;
        QRectF widget; // y-up
        bool leftOfWidget;
    };
    for (const Case &c : QList<Case>{{"middle of the screen", {600, 400, 192, 176}, true},
                                     {"at the left edge", {20, 400, 192, 176}, false}}) {
        auto widget = stockWidget(c.widget);
        QWidget *widgetWindow = widget->widgetWindow();
        ASSERT_TRUE(spinUntil([&] { return widgetWindow->windowHandle() && widgetWindow->windowHandle()->isExposed(); }));
        settle(300);
        widget->openSettings();
        EditStockWindowController *edit = widget->settingWindowController();
        ASSERT_TRUE(edit) << c.what;
        QWidget *editWindow = edit->window();
        ASSERT_TRUE(spinUntil([&] { return editWindow->windowHandle() && editWindow->windowHandle()->isExposed(); }));
        // The window manager frames the window on a later turn: wait for its place.
        const auto besideWidget = [&] {
            const QRect w = widgetWindow->frameGeometry();
            const QRect e = editWindow->frameGeometry();
            const int dx = c.leftOfWidget ? e.right() + 1 + 16 - w.left() : e.left() - (w.right() + 1 + 16);
            return std::abs(dx) <= 3 && std::abs(e.top() - w.top()) <= 3;
        };
        spinUntil(besideWidget, 15000);
        const QRect w = widgetWindow->frameGeometry();
        const QRect e = editWindow->frameGeometry();
        if (c.leftOfWidget)
            EXPECT_NEAR(e.right() + 1 + 16, w.left(), 3) << c.what;
        else
            EXPECT_NEAR(e.left(), w.right() + 1 + 16, 3) << c.what;
        EXPECT_NEAR(e.top(), w.top(), 3) << c.what;
        const QRect visible = QGuiApplication::primaryScreen()->availableGeometry();
        EXPECT_TRUE(visible.contains(e)) << c.what;
        QDir().mkpath(XSession::screenshotDir());
        QGuiApplication::primaryScreen()->grabWindow(0).save(
            XSession::screenshotDir() + QStringLiteral("/stock_edit_%1.png").arg(c.leftOfWidget ? "left" : "right"));
        // A second press brings the same window back rather than another.
        widget->openSettings();
        EXPECT_EQ(widget->settingWindowController(), edit);
        widget->close();
    }
}
