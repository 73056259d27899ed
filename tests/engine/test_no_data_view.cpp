#include "support/EventLoop.h"
#include "support/TestEnvironment.h"

#include "engine/NoDataView.h"
#include "measurement/ExtensionDataProvider.h"
#include "platform/NotificationCenter.h"

#include <QPushButton>
#include <gtest/gtest.h>

namespace {
bool running = false;
bool probe()
{
    return running;
}
} // namespace

TEST(RequiredPopupGeometry, PlacedUnderThePointAndKeptOnScreen)
{
    const QRectF screen(0, 0, 1440, 900); // y-up
    struct Case
    {
        QPointF anchor;
        QRectF frame;
        QPointF arrow;
    } cases[] = {
        {{700, 500}, {530, 352, 340, 148}, {170, 148}},  // plain: below the point, arrow at the top middle
        {{1400, 500}, {1100, 352, 340, 148}, {300, 148}}, // right edge: moved left, arrow still under the point
        {{100, 500}, {0, 352, 340, 148}, {100, 148}},     // left edge
        {{700, 100}, {530, 119, 340, 148}, {170, 0}},     // near the bottom: above the point, arrow below
    };
    for (const Case &c : cases) {
        const RequiredPopupGeometry g = requiredPopupGeometry(c.anchor, screen.width(), screen);
        EXPECT_EQ(g.frame, c.frame) << c.anchor.x() << "," << c.anchor.y();
        EXPECT_EQ(g.arrow, c.arrow) << c.anchor.x() << "," << c.anchor.y();
    }
    // A screen left of the primary one: the popup stays on that screen.
    const RequiredPopupGeometry left = requiredPopupGeometry({-1900, 500}, 1440, QRectF(-1920, 0, 1920, 1080));
    EXPECT_EQ(left.frame.left(), -1920);
    EXPECT_EQ(left.arrow.x(), 20);
}

TEST(NoDataView, FollowsThePluginState)
{
    TestEnvironment::resetUserDefaults();
    ExtensionDataProvider::resetStateForTesting();
    ExtensionDataProvider::setRunningProbeForTesting(probe);
    running = false;
    NoDataView view;
    view.resize(20, 20);
    view.show();
    EXPECT_FALSE(view.isWaiting()); // the alert
    running = true;
    ExtensionDataProvider::isHelperRunned(); // a state check posts the change...
    TestEventLoop::waitUntil([&] { return view.isWaiting(); }, 2000);
    EXPECT_TRUE(view.isWaiting()); // ...and the view shows the spinner
    running = false;
    ExtensionDataProvider::isHelperRunned();
    TestEventLoop::waitUntil([&] { return !view.isWaiting(); }, 2000);
    EXPECT_FALSE(view.isWaiting());
    ExtensionDataProvider::setRunningProbeForTesting(nullptr);
}

TEST(RequiredAppWindow, DownloadButtonLogsAndCloses)
{
    TestEnvironment::resetUserDefaults();
    QString source;
    PluginDownloadHelper::setUsageEventLogger(
        [&](const QString &, const QVariantMap &p) { source = p.value("property").toString(); });
    QPointer<RequiredAppWindowController> popup = RequiredAppWindowController::open({300, 400}, nullptr);
    ASSERT_TRUE(popup);
    EXPECT_TRUE(popup->isVisible());
    popup->findChild<QPushButton *>("downloadButton")->click();
    EXPECT_EQ(source, "lock_widget");
    TestEventLoop::waitUntil([&] { return popup.isNull(); }, 2000);
    EXPECT_TRUE(popup.isNull()); // closed and released

    QPointer<RequiredAppWindowController> second = RequiredAppWindowController::open({300, 400}, nullptr);
    NotificationCenter::defaultCenter().post("close_required_window");
    TestEventLoop::waitUntil([&] { return second.isNull(); }, 2000);
    EXPECT_TRUE(second.isNull());
    PluginDownloadHelper::setUsageEventLogger(nullptr);
}
