// The network-speed widget's settings under a real X server: the editing
// panel's settings button opens the interval window beside the widget (on
// its right, 16 points away, when the widget stands at the screen's left
// edge), and a click on a row changes the widget's sampling interval. The
// parent test starts Xvfb and openbox and runs this program again as a child.
#include "engine/BaseWidgetWindow.h"
#include "engine/editing/EditingModeActionWindowController.h"
#include "measurement/TrafficSpeedManager.h"
#include "platform/ScreenGeometry.h"
#include "widgets/networkspeed/NetworkSpeedViewModel.h"
#include "widgets/networkspeed/NetworkSpeedWindow.h"

#include <QApplication>
#include <QDir>
#include <QScreen>
#include <QWindow>
#include <gtest/gtest.h>
#include "support/XSession.h"

namespace {

using XSession::spinUntil;

bool isSpeedChild()
{
    return qEnvironmentVariableIsSet("QUORLET_X11_SPEED_CHILD");
}

bool xdotool(const QStringList &args) { return XSession::runTool(QStringLiteral("xdotool"), args); }

bool hover(QPoint global)
{
    return xdotool({QStringLiteral("mousemove"), QString::number(global.x()), QString::number(global.y())});
}

bool click(QPoint global)
{
    return xdotool({QStringLiteral("mousemove"), QString::number(global.x()), QString::number(global.y()),
                    QStringLiteral("sleep"), QStringLiteral("0.3"), QStringLiteral("click"), QStringLiteral("1")});
}

EditingModeActionButton *settingsButton()
{
    for (QWidget *top : QApplication::topLevelWidgets())
        for (auto *b : top->findChildren<EditingModeActionButton *>())
            if (b->imageName() == QLatin1String("edit_settings") && b->isVisible())
                return b;
    return nullptr;
}

} // namespace

TEST(X11NetworkSpeed, UnderXvfbAndOpenbox)
{
    if (isSpeedChild())
        GTEST_SKIP() << "child run";
    XSession::Options options;
    options.screen = QStringLiteral("1280x800x24");
    options.tools = {QStringLiteral("xdotool")};
    options.childFilter = QStringLiteral("X11NetworkSpeedChild.*");
    options.childEnvironment = {{QStringLiteral("QUORLET_X11_SPEED_CHILD"), QStringLiteral("1")}};
    options.timeoutMs = 120000;
    XSession::runChildTests(options);
}

TEST(X11NetworkSpeedChild, SettingsButtonOpensTheIntervalWindowAndARowSetsTheInterval)
{
    if (!isSpeedChild())
        GTEST_SKIP() << "runs inside the X session of X11NetworkSpeed";
    TrafficSpeedManager sampler;
    auto settings = std::make_shared<NetworkSpeedSettings>();
    NetworkSpeedWindow window(QStringLiteral("NetworkSpeedWindow2"),
                              std::make_unique<NetworkSpeedViewModel>(settings, &sampler, [] { return true; }), nullptr);
    ASSERT_TRUE(window.setUp());
    // At the left edge of the screen, 300 points up.
    window.setFrame(QRectF(0, 300, 272, 112));
    window.showWindow();
    ASSERT_TRUE(spinUntil([&] {
        return window.widgetWindow()->windowHandle() && window.widgetWindow()->windowHandle()->isExposed();
    }));
    window.setIsInEditingMode(true);
    XSession::settle(300);
    // The action panel shows while the pointer is over the widget.
    ASSERT_TRUE(hover(window.widgetWindow()->frameGeometry().center()));
    EditingModeActionButton *button = nullptr;
    ASSERT_TRUE(spinUntil([&] { return (button = settingsButton()) != nullptr; }, 5000));
    // No compositor in this session: the rounded panel's clear corners would
    // show black, so its window takes the pill's shape.
    const QRegion panelShape = button->window()->mask();
    EXPECT_FALSE(panelShape.contains(QPoint(0, 0)));
    EXPECT_TRUE(panelShape.contains(button->window()->rect().center()));
    XSession::settle(500);
    ASSERT_TRUE(click(button->mapToGlobal(button->rect().center())));
    ASSERT_TRUE(spinUntil([&] {
        return window.settingWindowController() && window.settingWindowController()->window()->isVisible();
    }, 5000));
    QWidget *intervals = window.settingWindowController()->window();
    const QRect widgetFrame = window.widgetWindow()->frameGeometry();
    // The window manager frames the window on a later turn: wait for its place.
    EXPECT_TRUE(spinUntil([&] {
        return std::abs(intervals->frameGeometry().left() - (widgetFrame.right() + 1 + 16)) <= 3
            && std::abs(intervals->frameGeometry().top() - widgetFrame.top()) <= 3;
    }, 15000));
    EXPECT_NEAR(intervals->frameGeometry().left(), widgetFrame.right() + 1 + 16, 3);
    EXPECT_NEAR(intervals->frameGeometry().top(), widgetFrame.top(), 3);

    EditSpeedCell *row = window.settingWindowController()->cell(4);
    ASSERT_TRUE(click(row->mapToGlobal(row->rect().center())));
    ASSERT_TRUE(spinUntil([&] { return window.speedViewModel()->interval() == 10; }, 5000));
    EXPECT_TRUE(row->selectIcon->isVisible());
    XSession::settle(300);
    // For a person to judge: the widget with its interval window beside it.
    const QRect shot = widgetFrame.united(intervals->frameGeometry()).adjusted(-16, -16, 16, 16);
    QGuiApplication::primaryScreen()->grabWindow(0, shot.x(), shot.y(), shot.width(), shot.height())
        .save(XSession::screenshotDir() + QStringLiteral("/network_speed_intervals.png"));
    EXPECT_FALSE(window.settingWindowController()->cell(0)->selectIcon->isVisible());
}
