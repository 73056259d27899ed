// Editing mode under a real X server and window manager: a widget is dragged
// with the pointer (xdotool) through its editing frame, snaps to the screen's
// edge inset, and its new frame is saved. The parent test starts Xvfb and
// openbox and runs this program again as a child on that display.
#include "engine/BaseWidgetWindow.h"
#include "engine/BaseWindowController.h"
#include "engine/DemoWidget.h"
#include "engine/DragIndicatorWindow.h"
#include "support/EngineTestSupport.h"
#include "engine/UserProfileService.h" // the older profile records crateFromInfos takes
#include "engine/WidgetFactory.h"
#include "engine/WidgetManager.h"
#include "engine/WidgetRouter.h"
#include "engine/editing/EditingBackgroundWindow.h"
#include "engine/editing/EditingModeBackWindowController.h"
#include "platform/ScreenGeometry.h"
#include "platform/UserDefaults.h"
#include "support/TestEnvironment.h"
#include "support/XSession.h"
#include "themes/SkinManager.h"
#include "uikit/ActionReceiverWindow.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QScreen>
#include <QStandardPaths>
#include <QThread>
#include <QWindow>
#include <gtest/gtest.h>

namespace {

using XSession::runTool;
using XSession::settle;
using XSession::spinUntil;
using XSession::stackingOrder;

bool isEditingChild() { return qEnvironmentVariableIsSet("QUORLET_X11_EDITING_CHILD"); }

class BackdropDelegate : public EditingBackgroundWindowDelegate
{
public:
    void needFinishEditing() override { ++finishes; }
    bool isSnap() const override { return true; }
    void setIsSnap(bool) override {}
    bool isOverlay() const override { return false; }
    void setIsOverlay(bool) override {}
    int finishes = 0;
};

// Stands in for the router: Escape on the key receiver ends editing.
class EscapeTarget : public QObject, public ButtonActionTarget
{
public:
    explicit EscapeTarget(BackdropDelegate *delegate) : m_delegate(delegate) {}
    void didPress(unsigned key) override
    {
        if (key == 0)
            m_delegate->needFinishEditing();
        else
            ++arrows;
    }
    int arrows = 0;

private:
    BackdropDelegate *m_delegate;
};

} // namespace

TEST(X11EditingDrag, UnderXvfbAndOpenbox)
{
    if (isEditingChild())
        GTEST_SKIP() << "child run";
    XSession::Options options;
    options.tools = {QStringLiteral("xdotool"), QStringLiteral("xprop")};
    options.childFilter = QStringLiteral("X11EditingChild.*");
    options.childEnvironment = {{QStringLiteral("QUORLET_X11_EDITING_CHILD"), QStringLiteral("1")}};
    XSession::runChildTests(options);
}

class X11EditingChild : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!isEditingChild())
            GTEST_SKIP() << "runs inside the X session of X11EditingDrag";
        TestEnvironment::resetUserDefaults();
        DemoWidget::registerKind(8);
    }
    void TearDown() override { WidgetFactory::unregisterKind(8); }
    RecordingShell shell;
    SkinManager skins;
};

TEST_F(X11EditingChild, DraggedWidgetSnapsToTheEdgeInsetAndIsSaved)
{
    auto manager = std::make_unique<WidgetManager>(WidgetManagerServices{}, &shell);
    manager->crateFromInfos({}, &skins);
    manager->setIsGrid(true);
    manager->addWidget(8, QStringLiteral("CPUWindow"), true, QRectF(300, 500, 264, 40), 1.0);
    ASSERT_EQ(manager->routers().size(), 1);
    BaseWindowController *widget = manager->routers().at(0)->widget();
    ASSERT_TRUE(spinUntil([widget] { return widget->widgetWindow()->windowHandle()->isExposed(); }));

    BackdropDelegate backdropDelegate;
    EditingBackgroundWindow backdrop(&backdropDelegate);
    backdrop.showOnScreen(QGuiApplication::primaryScreen());
    manager->setIsEditingMode(true);
    // The key receiver, as the router shows it when editing starts: far off
    // every screen, and the key window.
    EscapeTarget escapeTarget(&backdropDelegate);
    ActionReceiverWindowController receiver(&escapeTarget);
    receiver.showWindow();
    ASSERT_TRUE(spinUntil([&] { return receiver.window()->isVisible(); }));
    {
        QString info;
        runTool(QStringLiteral("xwininfo"), {QStringLiteral("-id"), QString::number(receiver.window()->winId())}, &info);
        const QRegularExpression x(QStringLiteral("Absolute upper-left X:\\s+(-?\\d+)"));
        const auto m = x.match(info);
        ASSERT_TRUE(m.hasMatch()) << info.toStdString();
        const int left = m.captured(1).toInt();
        EXPECT_TRUE(left >= 1440 || left < -1) << "the receiver is never seen on the screen: " << left;
    }
    ASSERT_TRUE(spinUntil([&] { return QGuiApplication::focusWindow() == receiver.window()->windowHandle(); }));
    ASSERT_TRUE(runTool(QStringLiteral("xdotool"), {QStringLiteral("key"), QStringLiteral("Left"),
                                                    QStringLiteral("key"), QStringLiteral("Right")}));
    EXPECT_TRUE(spinUntil([&] { return escapeTarget.arrows == 2; }));
    EXPECT_EQ(backdropDelegate.finishes, 0);
    DragIndicatorWindow *frame = widget->dragIndicatorWindow();
    ASSERT_NE(frame, nullptr);
    ASSERT_TRUE(spinUntil([frame] { return frame->isVisible() && frame->windowHandle()->isExposed(); }));
    EXPECT_TRUE(spinUntil([&] { return frame->frame() == widget->frame(); }));

    // Backdrop below the widget, the editing frame above it (once the window
    // manager has stacked all three).
    const auto stackedInOrder = [&] {
        const QList<WId> o = stackingOrder();
        const qsizetype b = o.indexOf(backdrop.winId()), w = o.indexOf(widget->widgetWindow()->winId()),
                        f = o.indexOf(frame->winId());
        return b >= 0 && b < w && w < f;
    };
    spinUntil(stackedInOrder, 10000);
    const QList<WId> order = stackingOrder();
    const qsizetype backdropAt = order.indexOf(backdrop.winId());
    const qsizetype widgetAt = order.indexOf(widget->widgetWindow()->winId());
    const qsizetype frameAt = order.indexOf(frame->winId());
    ASSERT_GE(backdropAt, 0);
    ASSERT_GE(widgetAt, 0);
    ASSERT_GE(frameAt, 0);
    EXPECT_LT(backdropAt, widgetAt);
    EXPECT_LT(widgetAt, frameAt);

    // Press in the widget's middle and drag its left edge to 13 points from
    // the screen's left edge, in a few steps as a hand would.
    const QRect g = widget->widgetWindow()->geometry();
    const QPoint press = g.center();
    const int dx = 13 - g.x();
    const int dy = -80;
    QStringList args{QStringLiteral("mousemove"), QString::number(press.x()), QString::number(press.y()),
                     QStringLiteral("sleep"), QStringLiteral("0.3"), QStringLiteral("mousedown"), QStringLiteral("1")};
    for (int step = 1; step <= 6; ++step)
        args << QStringLiteral("sleep") << QStringLiteral("0.1") << QStringLiteral("mousemove")
             << QString::number(press.x() + dx * step / 6) << QString::number(press.y() + dy * step / 6);
    args << QStringLiteral("sleep") << QStringLiteral("0.3") << QStringLiteral("mouseup") << QStringLiteral("1");
    ASSERT_TRUE(runTool(QStringLiteral("xdotool"), args));
    spinUntil([&] { return widget->frame().x() == 8 && frame->frame() == widget->frame(); }, 10000);
    spinUntil([&] {
        const QList<WId> o = stackingOrder();
        return o.indexOf(widget->widgetWindow()->winId()) < o.indexOf(frame->winId());
    }, 10000);

    // Within reach (5) of the 10-point edge inset: magnet alignment places the
    // widget 8 points from the edge.
    const QRectF moved = widget->frame();
    EXPECT_EQ(moved.x(), 8);
    EXPECT_EQ(moved.y(), 500 + 80);
    EXPECT_EQ(frame->frame(), moved);
    EXPECT_EQ(backdropDelegate.finishes, 0) << "a drag on the frame never reaches the backdrop";

    // The click raised the widget window; the frame with its handles is back on top.
    const QList<WId> after = stackingOrder();
    EXPECT_LT(after.indexOf(widget->widgetWindow()->winId()), after.indexOf(frame->winId()));

    const QJsonArray saved =
        QJsonDocument::fromJson(UserDefaults::standard().dataForKey(QStringLiteral("widgets_saved_states"))).array();
    ASSERT_EQ(saved.size(), 1);
    const QJsonArray savedFrame = saved.at(0).toObject().value(QStringLiteral("frame")).toArray();
    EXPECT_EQ(savedFrame.at(0).toArray().at(0).toDouble(), moved.x());
    EXPECT_EQ(savedFrame.at(0).toArray().at(1).toDouble(), moved.y());

    // Escape, with the application active after the click (whichever of its
    // windows took the focus), ends editing through the key receiver.
    ASSERT_TRUE(runTool(QStringLiteral("xdotool"), {QStringLiteral("key"), QStringLiteral("Escape")}));
    EXPECT_TRUE(spinUntil([&] { return backdropDelegate.finishes == 1; }));

    // A click on the backdrop ends editing too.
    ASSERT_TRUE(runTool(QStringLiteral("xdotool"), {QStringLiteral("mousemove"), QStringLiteral("900"),
                                                    QStringLiteral("200"), QStringLiteral("click"), QStringLiteral("1")}));
    EXPECT_TRUE(spinUntil([&] { return backdropDelegate.finishes == 2; }));

    manager->setIsEditingMode(false);
    receiver.close();
    EXPECT_TRUE(spinUntil([frame] { return !frame->isVisible(); }));
}
