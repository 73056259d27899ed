// The editing-mode windows with a real widget controller: the frame over the
// widget, its handles and action panel, and the backdrop.
#include "support/EngineTestSupport.h"
#include "engine/BaseWidgetWindow.h"
#include "engine/DemoWidget.h"
#include "engine/DragIndicatorWindow.h"
#include "engine/editing/EditingBackgroundWindow.h"
#include "engine/editing/EditingModeActionWindowController.h"
#include "engine/editing/EditingModeBackWindowController.h"
#include "engine/editing/EditingModeScaleButton.h"
#include "platform/NotificationCenter.h"
#include "platform/UserDefaults.h"
#include "support/EventLoop.h"
#include "support/TestEnvironment.h"

#include <QCoreApplication>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QShortcut>
#include <QGuiApplication>
#include <QScreen>
#include <gtest/gtest.h>

namespace {

// Places are allowed inside the screen; scale reports are recorded.
class RecordingScreenDelegate : public NullScreenDelegate
{
public:
    // One scale request as the delegate receives it: the pointer in y-up screen points, the raw
    // number of the dragged side, and the widget's frame at the press.
    struct ScaleReport
    {
        QPointF point;
        int side;
        QRectF start;
    };
    bool canWidgetMoveToPosition(BaseWindowController *, const QRectF &frame) override
    {
        // The whole frame must lie inside; touching an edge still counts. A 264 wide frame
        // therefore fits up to x = 1440 - 264 = 1176.
        return allowed.contains(frame);
    }
    bool canWidgetChangeScale(BaseWindowController *, double) override { return true; }
    void widgetNeedScaleTo(BaseWindowController *, const QPointF &point, int side, const QRectF &start) override
    {
        // The request is recorded but not carried out, so the widget keeps its size during a
        // handle drag and later reports can be compared with the same start frame.
        scaleReports.push_back({point, side, start});
    }
    void widgetDidEndLiveResize(BaseWindowController *, bool ended) override { liveResizeEnds.push_back(ended); }

    // Must match the screen that the fixture installs, or places would be judged against other
    // bounds than the ones the windows live in.
    QRectF allowed{0, 0, 1440, 900};
    std::vector<ScaleReport> scaleReports;
    std::vector<bool> liveResizeEnds;
};

void spin()
{
    // Several passes, because handling one event can post another that is delivered in a later
    // pass.
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents();
}

// Sends a left-button event at a Qt global point to a widget.
void sendMouse(QWidget *target, QEvent::Type type, const QPointF &qtGlobal, Qt::KeyboardModifiers mods = {})
{
    // Follows Qt's convention: a release no longer lists the released button among those held, and
    // a move has the button held but names none as its cause.
    const Qt::MouseButtons buttons = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent event(type, target->mapFromGlobal(qtGlobal), qtGlobal, button, buttons, mods);
    // Delivered directly and synchronously to the target, so a point outside the widget still
    // reaches it, as it would during a mouse grab. Effects that the handler queues need a spin()
    // afterwards.
    QCoreApplication::sendEvent(target, &event);
}

// Runs a real widget controller on one fake 1440 by 900 screen. The controller hands out the frame
// controller as a plain pointer, so back must not be used once widget is reset. The delegate is
// declared before the widget and therefore outlives it.
class EditingFrameTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Clears stored settings first, so nothing an earlier test saved, such as didSkinChange,
        // affects the new controller.
        TestEnvironment::resetUserDefaults();
        // The fake screen has to be in place before the controller is built and positioned.
        screens = useScreens({QRectF(0, 0, 1440, 900)});
        widget = std::make_unique<DemoWindowController>(8, QStringLiteral("CPUWindow"), &delegate);
        ASSERT_TRUE(widget->setUp());
        widget->setFrame(start);
        widget->showWindow();
        spin();
        ASSERT_EQ(widget->editingWindowController(), nullptr) << "the frame is made when editing mode first starts";
        // A first turn of editing mode makes it; every test starts outside it.
        widget->setIsInEditingMode(true);
        widget->setIsInEditingMode(false);
        spin();
        back = widget->editingWindowController();
        ASSERT_NE(back, nullptr);
    }
    void TearDown() override
    {
        // The controller goes while the fake screen is still installed. This also runs when an
        // assertion in SetUp failed; resetting an empty pointer does nothing.
        widget.reset();
        ScreenGeometry::setProvider(std::make_shared<QtScreenProvider>());
    }
    QRectF frameWindowFrame() const { return back->window()->frame(); }

    std::shared_ptr<FakeScreenProvider> screens;
    RecordingScreenDelegate delegate;
    std::unique_ptr<DemoWindowController> widget;
    EditingModeBackWindowController *back = nullptr;
    // In y-up points: the bottom edge is at y = 300 and the top edge at 340, 560 below the top of
    // the 900 high screen.
    const QRectF start{400, 300, 264, 40};
};

TEST_F(EditingFrameTest, FrameCoversTheWidgetOnlyInEditingModeAndFollowsIt)
{
    EXPECT_FALSE(back->window()->isVisible()) << "outside editing mode the frame costs nothing";
    // One window serves as both the editing frame and the drag indicator, and its drag delegate is
    // the widget's controller. A press on the frame thus moves the widget, and the frame follows.
    EXPECT_EQ(widget->dragIndicatorWindow(), back->window());
    EXPECT_EQ(back->window()->dragDelegate(), widget.get());

    widget->setIsInEditingMode(true);
    spin();
    EXPECT_TRUE(back->window()->isVisible());
    EXPECT_EQ(back->alphaValue(), 1.0);
    EXPECT_EQ(frameWindowFrame(), start);

    const QRectF moved(700, 120, 264, 40);
    widget->setFrame(moved);
    spin();
    EXPECT_EQ(frameWindowFrame(), moved);

    widget->setIsInEditingMode(false);
    spin();
    EXPECT_FALSE(back->window()->isVisible());
    // Leaving the mode must take the panel along too, since it is a window of its own.
    EXPECT_FALSE(back->actionController()->window()->isVisible());
}

TEST_F(EditingFrameTest, DragJudgesThePlaceAndAWrongPlaceGoesBack)
{
    widget->setIsInEditingMode(true);
    spin();
    EXPECT_EQ(back->backColor(), EditingModeBackWindowController::formColor(true));
    DragIndicatorWindow *frame = back->window();
    // Qt global coordinates, y down. Later events add offsets to this point, so each is a distance
    // from the press, not from the previous move.
    const QPointF pressAt = QRectF(frame->geometry()).center();

    sendMouse(frame, QEvent::MouseButtonPress, pressAt);
    EXPECT_TRUE(back->isDragged());
    EXPECT_TRUE(widget->dragActive());

    // Qt's y grows down: 50 down is 50 lower in y-up points.
    sendMouse(frame, QEvent::MouseMove, pressAt + QPointF(100, 50));
    spin();
    // The y offset changes sign: 300 becomes 250. The frame now spans x 500 to 764 and y 250 to
    // 290, well inside the allowed area, so the tint turns to the fitting colour.
    EXPECT_EQ(widget->frame(), start.translated(100, -50));
    EXPECT_EQ(frameWindowFrame(), widget->frame());
    EXPECT_FALSE(back->isWrongPlace());
    EXPECT_EQ(back->backColor(), EditingModeBackWindowController::judgementColor(false));

    // Past the right edge of the screen: refused.
    sendMouse(frame, QEvent::MouseMove, pressAt + QPointF(1200, 0));
    spin();
    // The left edge would be 400 + 1200 = 1600 and the right edge 1864, beyond 1440.
    EXPECT_TRUE(back->isWrongPlace());
    EXPECT_EQ(back->backColor(), EditingModeBackWindowController::judgementColor(true));

    sendMouse(frame, QEvent::MouseButtonRelease, pressAt + QPointF(1200, 0));
    spin();
    EXPECT_FALSE(back->isDragged());
    EXPECT_FALSE(widget->dragActive());
    // The widget returns to where the drag began, not to the last place that fitted, which was 100
    // to the right and 50 lower.
    EXPECT_EQ(widget->frame(), start);
    EXPECT_EQ(frameWindowFrame(), start);
    EXPECT_EQ(back->backColor(), EditingModeBackWindowController::formColor(true));

    widget->setIsWhite(false);
    // Outside a drag the tint follows the form at once, without waiting for the next hover or
    // move.
    EXPECT_EQ(back->backColor(), EditingModeBackWindowController::formColor(false));
}

TEST_F(EditingFrameTest, JudgementColours)
{
    const struct { QColor actual; QColor rgb; } rows[] = {
        {EditingModeBackWindowController::formColor(true), Qt::white},
        {EditingModeBackWindowController::formColor(false), Qt::black},
        {EditingModeBackWindowController::judgementColor(true), QColor(255, 59, 48)},
        {EditingModeBackWindowController::judgementColor(false), QColor(40, 205, 65)},
    };
    for (const auto &r : rows) {
        // rgb() leaves the alpha out, so the colour is compared exactly and the alpha apart from
        // it.
        EXPECT_EQ(r.actual.rgb(), r.rgb.rgb());
        // QColor keeps 16 bits a channel: 0.15 * 65535 is 9830.25, stored as 9830, which reads
        // back as about 0.149996. An exact comparison would fail.
        EXPECT_NEAR(r.actual.alphaF(), 0.15, 1e-4);
    }
    // Outside a drag a fitting place keeps the form's tint; a wrong one is shown at once.
    back->setIsWrongPlace(false);
    EXPECT_EQ(back->backColor(), EditingModeBackWindowController::formColor(true));
    back->setIsWrongPlace(true);
    // The wrong-place tint wins over the form's tint even though no drag is running.
    EXPECT_EQ(back->backColor(), EditingModeBackWindowController::judgementColor(true));
}

TEST_F(EditingFrameTest, PanelAndHandlesShowOnHoverAndHideForOtherWidgets)
{
    EditingModeActionWindowController *panel = back->actionController();
    back->setMouseOnBack(true);
    // Hovering alone is not enough: the panel needs editing mode as well.
    EXPECT_EQ(panel->alphaValue(), 0.0) << "not in editing mode";

    widget->setIsInEditingMode(true);
    spin();
    back->setMouseOnBack(true);
    EXPECT_EQ(panel->alphaValue(), 1.0);
    EXPECT_TRUE(panel->window()->isVisible());
    EXPECT_EQ(back->resizeView()->alphaValue(), 1.0);

    widget->setWidgetLevel(2); // another widget is hovered
    // The pointer is still marked as being on the frame, so the level overrides the hover.
    EXPECT_EQ(panel->alphaValue(), 0.0);
    EXPECT_FALSE(panel->window()->isVisible());
    EXPECT_EQ(back->resizeView()->alphaValue(), 0.0);

    widget->setWidgetLevel(1);
    // No new hover was sent: the earlier one was remembered while the level hid the panel, and
    // takes effect again.
    EXPECT_EQ(panel->alphaValue(), 1.0);
    back->setMouseOnBack(false);
    // The hide comes with a delay, so the test waits for it instead of reading the alpha straight
    // after the leave.
    EXPECT_TRUE(TestEventLoop::waitUntil([&] { return panel->alphaValue() == 0.0; })) << "hidden after the leave";
    // The pointer entering the widget window itself (inside the frame's ring
    // when there is no compositor) is hovering too.
    widget->mouseEnter();
    EXPECT_EQ(panel->alphaValue(), 1.0);
    back->setMouseOnBack(false);
    back->setMouseOnActions(true);
    // The pointer has left the frame but is on the panel, and either one keeps the panel up.
    EXPECT_EQ(panel->alphaValue(), 1.0);

    // The strip lies centred on the widget's top edge.
    spin();
    // The window's Qt geometry is turned into y-up points to be comparable with the widget's
    // frame.
    const QRectF strip = ScreenGeometry::fromQt(QRectF(panel->window()->geometry()));
    EXPECT_FALSE(panel->isVertical());
    // The top edge is at 300 + 40 = 340, so half of the strip lies above it and half over the
    // widget.
    EXPECT_DOUBLE_EQ(strip.center().y(), start.y() + start.height());
}

// The pointer moving from the frame onto the panel leaves the frame before it
// enters the panel: the panel stays mapped through that crossing, and goes
// once the pointer has left both.
TEST_F(EditingFrameTest, ThePanelStaysWhileThePointerCrossesOntoIt)
{
    EditingModeActionWindowController *panel = back->actionController();
    widget->setIsInEditingMode(true);
    spin();
    back->setMouseOnBack(true);
    ASSERT_TRUE(panel->window()->isVisible());
    // Counts hide events instead of looking at the final state, so a panel that blinks off and on
    // again is caught too.
    int hides = 0;
    struct HideCounter : QObject
    {
        int *n;
        explicit HideCounter(int *count) : n(count) {}
        bool eventFilter(QObject *, QEvent *e) override
        {
            *n += e->type() == QEvent::Hide;
            // Returning false passes the event on, so the panel behaves as it would without the
            // counter.
            return false;
        }
    } counter(&hides);
    // Installed once the panel is up, so hides from before the crossing are not counted.
    panel->window()->installEventFilter(&counter);
    back->setMouseOnBack(false);
    // One pass runs between the leave and the enter. A hide queued for the very next turn of the
    // event loop would happen here and be counted.
    QCoreApplication::processEvents(); // the crossing events of one pointer move
    back->setMouseOnActions(true);
    spin();
    EXPECT_EQ(hides, 0);
    EXPECT_EQ(panel->alphaValue(), 1.0);
    back->setMouseOnActions(false);
    // The way back goes through the same gap, this time from the panel to the frame, and must not
    // hide the panel either.
    back->setMouseOnBack(true); // and back onto the frame
    spin();
    EXPECT_EQ(hides, 0);
    back->setMouseOnBack(false);
    // With both flags off nothing cancels the pending hide. The window itself goes, not just its
    // alpha.
    EXPECT_TRUE(TestEventLoop::waitUntil([&] { return !panel->window()->isVisible(); }));
    EXPECT_EQ(panel->alphaValue(), 0.0);
    panel->window()->removeEventFilter(&counter);
}

TEST_F(EditingFrameTest, ControlClickOpensTheMenuAndMovesNothing)
{
    widget->setIsInEditingMode(true);
    spin();
    DragIndicatorWindow *frame = back->window();
    sendMouse(frame, QEvent::MouseButtonPress, QRectF(frame->geometry()).center(), Qt::ControlModifier);
    // The modifier is looked at on the press, so a drag is never begun and there is no place to
    // restore.
    EXPECT_FALSE(back->isDragged());
    EXPECT_FALSE(widget->dragActive());
    ASSERT_NE(widget->widgetControlMenu(), nullptr);
    // The press has already returned while the menu is open, so the menu is shown without blocking
    // for a choice.
    EXPECT_TRUE(widget->widgetControlMenu()->isVisible());
    // An open popup takes mouse and keyboard input, so it is closed before the controller is torn
    // down.
    widget->widgetControlMenu()->hide();
}

TEST_F(EditingFrameTest, PanelButtons)
{
    EditingModeActionWindowController *panel = back->actionController();
    // Already at the last step: nothing changes, nothing is recorded.
    panel->changeScale();
    // The widget is at 100% here. The key must be absent, not merely false, which shows that the
    // refused step wrote nothing.
    EXPECT_FALSE(UserDefaults::standard().contains(QStringLiteral("didSkinChange")));
    EXPECT_EQ(panel->scaleButton()->text(), QStringLiteral("100%"));

    widget->setScale(0.75);
    EXPECT_EQ(panel->scaleButton()->text(), QStringLiteral("75%"));
    panel->changeScale(); // the delegate records the request; the router would apply it
    // At 75% there is a further step and the delegate allows it, so the change is recorded.
    EXPECT_TRUE(UserDefaults::standard().boolForKey(QStringLiteral("didSkinChange")));

    // The pin picture shows what a click will do: edit_pin while unlocked, edit_unpin once locked.
    EXPECT_EQ(panel->pinButton()->imageName(), QStringLiteral("edit_pin"));
    panel->changePin();
    EXPECT_TRUE(widget->locked());
    EXPECT_EQ(panel->pinButton()->imageName(), QStringLiteral("edit_unpin"));

    // Unlike the pin, this picture shows the present form: edit_white while the widget is white,
    // edit_dark afterwards.
    EXPECT_EQ(panel->whiteButton()->imageName(), QStringLiteral("edit_white"));
    panel->changeAppereance();
    EXPECT_FALSE(widget->isWhite());
    EXPECT_EQ(panel->whiteButton()->imageName(), QStringLiteral("edit_dark"));

    // Extra buttons go after the fixed ones; the last one added is the setting button.
    int settings = 0;
    back->addSettingsButton([&settings] { ++settings; });
    ASSERT_NE(panel->settingButton(), nullptr);
    panel->settingButton()->click();
    EXPECT_EQ(settings, 1);
}

TEST_F(EditingFrameTest, DraggedHandleReachesTheRouterUntilReset)
{
    widget->setIsInEditingMode(true);
    spin();
    // Hovering brings the handles to full alpha, and they report moves only at an alpha of exactly
    // 1.
    back->setMouseOnBack(true);
    BaseWidgetResizeSideView *right = back->resizeView()->sideView(WidgetResizeSide::Right);
    ASSERT_NE(right, nullptr);
    ASSERT_TRUE(right->isVisible());
    // The handle's geometry is relative to the frame window, so the window's corner is added to
    // get a global point. For the 264 wide frame the handle spans x 256 to 264; its centre 260
    // becomes 660 on screen.
    const QPointF at = QRectF(right->geometry()).center() + QPointF(back->window()->geometry().topLeft());

    sendMouse(right, QEvent::MouseButtonPress, at);
    // Progress starts with the press, before there is any movement.
    EXPECT_TRUE(widget->isScaleInProgress());
    sendMouse(right, QEvent::MouseMove, at + QPointF(30, 0));
    ASSERT_EQ(delegate.scaleReports.size(), 1u);
    // The side travels as its raw number, and Right is 3.
    EXPECT_EQ(delegate.scaleReports[0].side, 3);
    // The start frame is the one held at the press, so the receiver can work out the new size from
    // the whole distance instead of adding up steps.
    EXPECT_EQ(delegate.scaleReports[0].start, start);
    EXPECT_EQ(delegate.scaleReports[0].point, ScreenGeometry::pointFromQt(at + QPointF(30, 0)));

    // Any alpha but 1 forgets the press: later moves are dropped.
    back->resizeView()->setAlphaValue(0.5);
    sendMouse(right, QEvent::MouseMove, at + QPointF(40, 0));
    // Still one report: the move to 40 was dropped.
    EXPECT_EQ(delegate.scaleReports.size(), 1u);

    sendMouse(right, QEvent::MouseButtonRelease, at + QPointF(40, 0));
    // The release ends the progress even though the press was forgotten, so the widget does not
    // stay stuck in scaling.
    EXPECT_FALSE(widget->isScaleInProgress());
    // The press sends false and the release true. Just two entries means that the alpha change
    // sent no end of its own.
    EXPECT_EQ(delegate.liveResizeEnds, (std::vector<bool>{false, true}));

    // A new press reports again.
    back->resizeView()->setAlphaValue(1);
    sendMouse(right, QEvent::MouseButtonPress, at);
    sendMouse(right, QEvent::MouseMove, at + QPointF(5, 0));
    EXPECT_EQ(delegate.scaleReports.size(), 2u);
    sendMouse(right, QEvent::MouseButtonRelease, at + QPointF(5, 0));
}

TEST(ResizeView, CornerMarksFollowTheFormAndAViewWithoutWindowReportsNoMoves)
{
    struct Recorder : BaseWidgetResizeViewDelegate
    {
        std::vector<bool> progress;
        int moves = 0;
        void didChangeScaleProgressStatusInProgres(bool on) override { progress.push_back(on); }
        void needScaleToScreenPoint(const QPointF &, int, const QRectF &) override { ++moves; }
    } recorder;
    BaseWidgetResizeView view;
    view.resize(200, 100);
    view.show(); // a hidden view gets its size only when shown
    view.setDelegate(&recorder);
    // In y-up points this corner is at (185, -1) with a size of 16 by 16. Flipped in a view 100
    // high, its top is 100 + 1 - 16 = 85, so it reaches one point past the bottom.
    EXPECT_EQ(view.sideView(WidgetResizeSide::BottomRight)->geometry(), QRect(185, 85, 16, 16));

    for (bool light : {true, false}) {
        view.setIsLight(light);
        for (BaseWidgetResizeSideView *side : view.sideViews()) {
            const QString expected = QString::fromLatin1(WidgetResizeSides::cornerImageName(side->side(), light));
            EXPECT_EQ(side->cornerImageName(), expected);
            // Edges have an empty picture name and must have no picture; corners must have one
            // that really loads, in both forms.
            EXPECT_EQ(side->cornerImage().isNull(), expected.isEmpty());
        }
    }

    BaseWidgetResizeSideView *top = view.sideView(WidgetResizeSide::Top);
    sendMouse(top, QEvent::MouseButtonPress, QPointF(50, 50));
    sendMouse(top, QEvent::MouseMove, QPointF(50, 40));
    sendMouse(top, QEvent::MouseButtonRelease, QPointF(50, 40));
    EXPECT_EQ(recorder.progress, (std::vector<bool>{true, false}));
    // The view stands alone here, outside an editing frame. Press and release still bracket the
    // progress, but the move between them is not passed on.
    EXPECT_EQ(recorder.moves, 0);
    view.setDelegate(nullptr);
}

// --- backdrop ----------------------------------------------------------------

class FakeBackdropDelegate : public EditingBackgroundWindowDelegate
{
public:
    void needFinishEditing() override { ++finishes; }
    bool isSnap() const override { return snap; }
    void setIsSnap(bool on) override { snap = on; }
    bool isOverlay() const override { return overlay; }
    void setIsOverlay(bool on) override { overlay = on; }
    int finishes = 0;
    // The two values start out different, so a backdrop that mixed up its switches would fail the
    // first checks.
    bool snap = false;
    bool overlay = true;
};

TEST(EditingBackdrop, ClickFinishesAndTheSwitchesFollowTheDelegate)
{
    TestEnvironment::resetUserDefaults();
    FakeBackdropDelegate delegate;
    EditingBackgroundWindow backdrop(&delegate);
    backdrop.resize(800, 600);
    EXPECT_FALSE(backdrop.exitTitleLabel()->text().isEmpty());
    EXPECT_FALSE(backdrop.snapSwitcher()->isOn());
    EXPECT_TRUE(backdrop.overlaySwitcher()->isOn());

    sendMouse(&backdrop, QEvent::MouseButtonPress, QPointF(10, 10));
    // The press on the bare backdrop is enough; no release is sent.
    EXPECT_EQ(delegate.finishes, 1);

    // A switch flipped by the user goes to the delegate...
    backdrop.snapSwitcher()->click();
    EXPECT_TRUE(delegate.snap);
    // ...and a change made elsewhere comes back through the notification.
    delegate.overlay = false;
    // The field was changed without the setter, so the backdrop can learn of it only from this
    // notification.
    NotificationCenter::defaultCenter().post(QStringLiteral("didChangeSnapOrGrid"));
    spin();
    EXPECT_FALSE(backdrop.overlaySwitcher()->isOn());
    // The notification leaves this switch on, because the click above had already stored true in
    // the delegate.
    EXPECT_TRUE(backdrop.snapSwitcher()->isOn());
}

// A new resolution of the backdrop's screen (or the screen's new place) leaves
// no part of it uncovered.
TEST(EditingBackdrop, FollowsTheGeometryOfItsScreen)
{
    QScreen *screen = QGuiApplication::primaryScreen();
    ASSERT_NE(screen, nullptr);
    FakeBackdropDelegate delegate;
    EditingBackgroundWindow backdrop(&delegate);
    backdrop.showOnScreen(screen);
    EXPECT_EQ(backdrop.geometry(), screen->geometry());
    for (const QRect &changed : {QRect(0, 0, 1024, 768), QRect(0, 0, 2560, 1440), QRect(-1920, 0, 1920, 1080)}) {
        // The signal is emitted by hand and the screen's own geometry stays as it was. The
        // backdrop must therefore take the rectangle that the signal carries; asking the screen
        // again would give the old one.
        Q_EMIT screen->geometryChanged(changed);
        EXPECT_EQ(backdrop.geometry(), changed);
    }
    backdrop.hide();
}

TEST(EditingBackdrop, WithoutDelegateClicksDoNothingAndSwitchesStayOff)
{
    EditingBackgroundWindow backdrop(nullptr);
    backdrop.resize(400, 300);
    sendMouse(&backdrop, QEvent::MouseButtonPress, QPointF(10, 10));
    backdrop.snapSwitcher()->click();
    // The click has nowhere to store its value, so the switch falls back to off instead of keeping
    // a state of its own.
    EXPECT_FALSE(backdrop.snapSwitcher()->isOn());
    EXPECT_FALSE(backdrop.overlaySwitcher()->isOn());
}

} // namespace
