/*
 * Drives one placed widget through a real manager and router, and checks that scaling and moving
 * it gives the right frame, scale and highlights. A drag step goes from the pointer through
 * optional snapping to a clamped frame, which is then applied and saved, or refused as a whole.
 * The tests therefore compare the manager's saved state with the live widget. Snapping and
 * highlights take part only after the grid has been turned on.
 */
#include "support/EngineTestSupport.h"
#include "engine/BaseWidgetWindow.h"
#include "engine/BaseWindowController.h"
#include "engine/DemoWidget.h"
#include "engine/UserProfileService.h"
#include "engine/WidgetFactory.h"
#include "engine/WidgetManagerWidgetState.h"
#include "engine/WidgetRouter.h"
#include "engine/magnets/CornerHighlightView.h"
#include "engine/magnets/WidgetsGridManager.h"
#include "support/TestEnvironment.h"
#include "themes/SkinManager.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

using C = WidgetMagnitHighlightCorner;

namespace {

// The raw number of the right side, as the router takes sides as plain integers.
constexpr int kRight = 3;

// A CPU widget of design size 264 x 40 at (100, 100) on one 1440 x 900 screen.
class RouterScale : public ::testing::Test
{
protected:
    void SetUp() override
    {
        TestEnvironment::resetUserDefaults();
        useScreens({QRectF(0, 0, 1440, 900)});
        DemoWidget::registerKind(8);
        manager = std::make_unique<WidgetManager>(WidgetManagerServices{}, &shell);
        manager->crateFromInfos({}, &skins);
        router = place(QRectF(100, 100, 264, 40));
        widget = router->widget();
        start = widget->frame();
    }
    void TearDown() override
    {
        // The manager goes first, and the deferred deletions are then flushed by hand because no
        // event loop runs here. Both happen while the widget kind is still registered.
        manager.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        WidgetFactory::unregisterKind(8);
        ScreenGeometry::setProvider(nullptr);
    }
    // Returns the last router in the list, so it relies on addWidget appending the new widget.
    WidgetRouter *place(const QRectF &frame)
    {
        manager->addWidget(8, QStringLiteral("CPUWindow"), true, frame);
        return manager->routers().last();
    }
    QRectF savedFrame() const { return manager->stateOf(router)->frame(); }
    double savedScale() const { return manager->stateOf(router)->scale(); }
    // A widget without a view counts as having no corners lit. The flag is written only when a
    // view exists, so a caller can preset it to the opposite of what it expects.
    static WidgetMagnitHighlightCorners litOn(BaseWindowController *w, bool *additional = nullptr)
    {
        CornerHighlightView *v = w->cornerHighlightView();
        if (v && additional)
            *additional = v->isAditional();
        return v ? v->corners() : WidgetMagnitHighlightCorners{};
    }

    // The shell and the skins are declared before the manager that receives their addresses, so
    // they are destroyed after it.
    RecordingShell shell;
    SkinManager skins;
    std::unique_ptr<WidgetManager> manager;
    WidgetRouter *router = nullptr;
    BaseWindowController *widget = nullptr;
    QRectF start;
};

TEST_F(RouterScale, ReportScalesSavesAndClamps)
{
    ASSERT_EQ(start, QRectF(100, 100, 264, 40));
    // The left edge stays at 100 and the vertical centre at 120. For x = 628.4 the width 528.4
    // rounds to 528, the height becomes 80 and y is 120 - 40 = 80. For x = 110 the width would be
    // 10, but 20 / 40 gives a lowest scale of 0.5, hence 132 x 20.
    const struct { double x; QRectF frame; double scale; const char *what; } cases[] = {
        {628.4, QRectF(100, 80, 528, 80), 2.0, "twice as wide, vertical centre kept"},
        {1400, QRectF(100, 70, 660, 100), 2.5, "above 2.5 stops at 2.5"},
        {110, QRectF(100, 110, 132, 20), 0.5, "never below 20 points, above the layout's 0.3"},
    };
    for (const auto &c : cases) {
        // The start frame is passed in each time, so a step is measured from the press and not
        // from the result of the step before.
        router->widgetNeedScaleTo(widget, QPointF(c.x, 120), kRight, start);
        EXPECT_EQ(savedFrame(), c.frame) << c.what;
        EXPECT_DOUBLE_EQ(savedScale(), c.scale) << c.what;
        EXPECT_EQ(widget->frame(), c.frame) << c.what;
        EXPECT_DOUBLE_EQ(widget->scale(), c.scale) << c.what;
    }
    EXPECT_DOUBLE_EQ(router->minimumScale(), 0.3);
    EXPECT_DOUBLE_EQ(router->minimumScaleForSize(264, 40), 0.5);
}

TEST_F(RouterScale, RefusedPlaceOrBadSideChangesNothing)
{
    // The neighbour covers x 400 to 664, so a right side at 628 would overlap it. The values 8 and
    // -1 lie outside the range of sides and have to be ignored without touching the frame or the
    // scale.
    place(QRectF(400, 100, 264, 40));
    for (const int side : {kRight, 8, -1}) {
        router->widgetNeedScaleTo(widget, QPointF(628, 120), side, start);
        EXPECT_EQ(savedFrame(), start) << side;
        EXPECT_DOUBLE_EQ(savedScale(), 1.0) << side;
        EXPECT_EQ(widget->frame(), start) << side;
        EXPECT_DOUBLE_EQ(widget->scale(), 1.0) << side;
    }
}

TEST_F(RouterScale, DraggedSideSnapsToANeighbourAndLightsBoth)
{
    WidgetRouter *other = place(QRectF(600, 100, 264, 40));
    manager->setIsGrid(true);
    // 2 points short of the catch line 9 left of the neighbour: snapped to x = 592,
    // then the larger of the two axis scales (75 / 40) decides.
    router->widgetNeedScaleTo(widget, QPointF(589, 120), kRight, start);
    // Snapping gives a width of 492 and a height of 492 * 40 / 264 = 74.5, rounded to 75. The
    // scale 75 / 40 = 1.875 then makes the width 495, and y is 120 - 37.5 = 82.5, rounded to 83.
    // The right edge ends at 595, still short of the neighbour at 600.
    EXPECT_EQ(savedFrame(), QRectF(100, 83, 495, 75));
    EXPECT_DOUBLE_EQ(savedScale(), 1.875);
    // Preset to true, so the false expected below can only come from a view that exists.
    bool additional = true;
    EXPECT_EQ(litOn(widget, &additional), WidgetMagnitHighlightCorners{C::left});
    EXPECT_FALSE(additional);
    EXPECT_DOUBLE_EQ(other->widget()->widgetWindow()->windowOpacity(), 1.0) << "the lined-up widget stays bright";

    // A step that is not applied lights nothing new and dims the others again.
    router->widgetNeedScaleTo(widget, QPointF(1400, 120), kRight, start);
    // Even stopped at 2.5 the widget would reach from 100 to 760, across the neighbour at 600, so
    // the step is refused. The tolerance is needed because Qt keeps the opacity in 255 steps.
    EXPECT_NEAR(other->widget()->widgetWindow()->windowOpacity(), 0.5, 0.01);
}

TEST_F(RouterScale, MovedWidgetSnapsToTheGridOnlyWhenItIsOn)
{
    WidgetRouter *other = place(QRectF(600, 100, 264, 40));
    // Pressed 10 points inside; moved so that its right edge is 3 points off
    // the catch line left of the neighbour and the centres are 5 apart vertically.
    widget->mouseDownAtGlobalPosition(QPointF(110, 110));
    const QPointF pointer(334, 115);
    EXPECT_EQ(widget->widgetPositionForMove(pointer), QRectF(324, 105, 264, 40)) << "grid off: free";
    EXPECT_EQ(widget->cornerHighlightView(), nullptr);
    manager->setIsGrid(true);
    // The free origin is the pointer less the grip of (10, 10), so the right edge is at 588,
    // within reach of the catch line at 591. The widget is placed 8 points off the neighbour: 600
    // - 8 - 264 = 328.
    EXPECT_EQ(widget->widgetPositionForMove(pointer), QRectF(328, 100, 264, 40));
    EXPECT_EQ(litOn(widget), (WidgetMagnitHighlightCorners{C::left, C::horizontal}));
    bool additional = false;
    // The neighbour lights only the shared centre line, since standing beside it lights nothing on
    // it.
    EXPECT_EQ(litOn(other->widget(), &additional), WidgetMagnitHighlightCorners{C::horizontal});
    EXPECT_TRUE(additional);

    // The release clears every highlight.
    router->mouseUpOnWidget(widget);
    EXPECT_EQ(widget->cornerHighlightView(), nullptr);
    EXPECT_EQ(other->widget()->cornerHighlightView(), nullptr);
}

TEST_F(RouterScale, DraggedInWidgetAlignsToTheOthers)
{
    manager->setIsGrid(true);
    // Left edge 3 from the placed widget's, standing 20 above it.
    const QRectF dragged(103, 160, 100, 30);
    EXPECT_EQ(manager->calculatePositionForNewWidgetWithFrame(dragged, nullptr), QRectF(100, 160, 100, 30));
    EXPECT_EQ(litOn(widget), WidgetMagnitHighlightCorners{C::left});
    manager->setIsGrid(false);
    EXPECT_EQ(manager->calculatePositionForNewWidgetWithFrame(dragged, nullptr), dragged);
}

} // namespace
