#include "MagnetTestSupport.h"
#include "engine/magnets/WidgetsGridManager.h"

#include <gtest/gtest.h>

using C = WidgetMagnitHighlightCorner;
using X = WidgetMagnitHighlightXCorner;
using Y = WidgetMagnitHighlightYCorner;

namespace {

const ScreenInfo kScreen = makeScreen(QStringLiteral("S0"), QRectF(0, 0, 1440, 900), QRectF(0, 40, 1440, 835));

TEST(CornersFor, TableOfLines)
{
    const struct { std::optional<X> x; std::optional<Y> y; WidgetMagnitHighlightCorners expected; } cases[] = {
        {std::nullopt, std::nullopt, {}},
        {std::nullopt, Y::bottomScreen, {C::bottom}},
        {X::vertical, Y::horizontal, {C::vertical, C::horizontal}},
        {X::left, std::nullopt, {C::left}},
        {X::leftEdges, std::nullopt, {C::right}},
        {X::rightEdges, Y::bottom, {C::left, C::top}},
        {X::right, Y::top, {C::right, C::bottom}},
        {std::nullopt, Y::bottomEdges, {C::bottom}},
        {std::nullopt, Y::topEdges, {C::top}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(cornersFor(c.x, c.y), c.expected);
    EXPECT_TRUE(noHighlightCorners().isEmpty());
}

// Frame R of 100 x 50 whose right edge is `gap` points left of O's left edge,
// vertically overlapping O but lined up with none of its horizontal lines.
TEST(AlignFrame, SideBySideGapsAroundTheReach)
{
    const QRectF o(600, 400, 200, 100);
    const struct { double gap; bool snaps; } cases[] = {
        {3.9, false}, {4.0, true}, {4.1, true}, {12, true}, {13.9, true}, {14.0, true}, {14.1, false},
    };
    for (const auto &c : cases) {
        const QRectF r(o.left() - c.gap - 100, 433, 100, 50);
        const MagnetAlignment a = Magnets::alignFrameAmong({widgetAt(o, kScreen)}, kScreen, false, r);
        if (c.snaps) {
            EXPECT_DOUBLE_EQ(a.origin.x(), o.left() - 8 - 100) << c.gap;
            EXPECT_EQ(a.corners, WidgetMagnitHighlightCorners{C::left}) << c.gap;
            // Sitting beside a widget lights nothing on it.
            EXPECT_TRUE(a.rows.isEmpty()) << c.gap;
        } else {
            EXPECT_DOUBLE_EQ(a.origin.x(), r.x()) << c.gap;
            EXPECT_TRUE(a.corners.isEmpty()) << c.gap;
        }
        EXPECT_DOUBLE_EQ(a.origin.y(), r.y()) << c.gap;
    }
}

TEST(AlignFrame, EdgesLineUpWithinFivePoints)
{
    const QRectF o(600, 400, 200, 100);
    // R stands above O (not touching), its left edge `d` points right of O's.
    const struct { double d; bool snaps; } cases[] = {{4.9, true}, {5.0, true}, {5.1, false}, {-5.0, true}, {-5.1, false}};
    for (const auto &c : cases) {
        const QRectF r(o.left() + c.d, 560, 60, 30);
        const MagnetAlignment a = Magnets::alignFrameAmong({widgetAt(o, kScreen)}, kScreen, false, r);
        EXPECT_DOUBLE_EQ(a.origin.x(), c.snaps ? o.left() : r.x()) << c.d;
        if (c.snaps) {
            ASSERT_EQ(a.rows.size(), 1) << c.d;
            EXPECT_EQ(a.rows.first().highlights, WidgetMagnitHighlightCorners{C::left}) << c.d;
            EXPECT_EQ(a.corners, WidgetMagnitHighlightCorners{C::right}) << c.d;
        }
    }
}

TEST(AlignFrame, ScreenEdgeInsets)
{
    // Visible frame 0..1440 x 40..875; caught 5 to 15 points inside, placed at 8.
    const struct { const char *what; QRectF r; QPointF origin; WidgetMagnitHighlightCorners corners; } cases[] = {
        {"left at 13", QRectF(13, 400, 100, 50), QPointF(8, 400), {C::right}},
        {"left at 15", QRectF(15, 400, 100, 50), QPointF(8, 400), {C::right}},
        {"left at 15.1", QRectF(15.1, 400, 100, 50), QPointF(15.1, 400), {}},
        {"left at 5", QRectF(5, 400, 100, 50), QPointF(8, 400), {C::right}},
        {"left at 4", QRectF(4, 400, 100, 50), QPointF(4, 400), {}},
        {"right edge 10 inside", QRectF(1330, 400, 100, 50), QPointF(1332, 400), {C::left}},
        {"top edge 12 below the visible top", QRectF(700, 813, 100, 50), QPointF(700, 817), {C::top}},
        {"bottom 11 above the visible bottom", QRectF(700, 51, 100, 50), QPointF(700, 48), {C::bottom}},
        {"bottom 12 above the full screen's bottom", QRectF(700, 12, 100, 50), QPointF(700, 8), {C::bottom}},
    };
    for (const auto &c : cases) {
        const MagnetAlignment a = Magnets::alignFrameAmong({}, kScreen, false, c.r);
        EXPECT_EQ(a.origin, c.origin) << c.what;
        EXPECT_EQ(a.corners, c.corners) << c.what;
    }
}

TEST(AlignFrame, CentreLinesWinAndNearestEntityWinsPerAxis)
{
    const QRectF o(600, 400, 200, 100);
    // Left edges together, centres 3 apart and right edges 6 apart: the left
    // edges and the centre lines match, the centre line wins.
    {
        const QRectF r(600, 520, 206, 40);
        const MagnetAlignment a = Magnets::alignFrameAmong({widgetAt(o, kScreen)}, kScreen, false, r);
        EXPECT_DOUBLE_EQ(a.origin.x(), 700 - 103);
        EXPECT_EQ(a.corners, WidgetMagnitHighlightCorners{C::vertical});
    }
    // X from the nearer widget A, Y from widget B (A offers no Y line).
    const QRectF near(300, 300, 100, 100); // R's left edge 3 from its left edge
    const QRectF far(900, 200, 100, 100);  // R's bottom 2 above its bottom edge
    const QRectF r(303, 202, 50, 50);
    const GridEntity a = widgetAt(near, kScreen);
    const GridEntity b = widgetAt(far, kScreen);
    const MagnetAlignment out = Magnets::alignFrameAmong({b, a}, kScreen, false, r);
    EXPECT_EQ(out.origin, QPointF(300, 200));
    EXPECT_EQ(out.corners, (WidgetMagnitHighlightCorners{C::right, C::bottom}));
    ASSERT_EQ(out.rows.size(), 2);
    EXPECT_EQ(out.rows[0].entitie, a);
    EXPECT_EQ(out.rows[0].highlights, WidgetMagnitHighlightCorners{C::left});
    EXPECT_EQ(out.rows[1].entitie, b);
    EXPECT_EQ(out.rows[1].highlights, WidgetMagnitHighlightCorners{C::bottom});
}

TEST(AlignFrame, OneWidgetMatchedOnBothAxesGivesOneMergedRow)
{
    const QRectF o(600, 400, 200, 100);
    const GridEntity w = widgetAt(o, kScreen);
    // Inside O, taller than wide: left edges 3 apart, top edges 2 apart.
    const QRectF r(603, 418, 30, 80);
    const MagnetAlignment a = Magnets::alignFrameAmong({w}, kScreen, false, r);
    EXPECT_EQ(a.origin, QPointF(600, 420));
    EXPECT_EQ(a.corners, (WidgetMagnitHighlightCorners{C::right, C::top}));
    ASSERT_EQ(a.rows.size(), 1);
    EXPECT_EQ(a.rows.first().entitie, w);
    EXPECT_EQ(a.rows.first().highlights, (WidgetMagnitHighlightCorners{C::left, C::top}));
}

TEST(AlignFrame, OverlapAlignsOnlyToTheWidgetUnderneath)
{
    const QRectF o(600, 400, 200, 100);
    // Over O with its centre 2 and 3 points off O's.
    const QRectF r(652, 428, 100, 50);
    const MagnetAlignment a = Magnets::alignFrameAmong({widgetAt(o, kScreen)}, kScreen, true, r);
    EXPECT_EQ(a.origin, QPointF(650, 425));
    EXPECT_EQ(a.corners, (WidgetMagnitHighlightCorners{C::vertical, C::horizontal}));
    // 2 points off the screen's catch line but over a widget: the screen is not asked.
    const QRectF atEdge(12, 400, 100, 50);
    const MagnetAlignment b = Magnets::alignFrameAmong({widgetAt(QRectF(50, 380, 300, 120), kScreen)}, kScreen, true,
                                                       atEdge);
    EXPECT_DOUBLE_EQ(b.origin.x(), 12);
}

TEST(AlignFrame, YLineNotAppliedAcrossAWideOverlapButStillLit)
{
    // R overlaps O in a band 100 wide and 30 tall; its bottom is 3 from O's bottom.
    const QRectF o(600, 400, 200, 100);
    const QRectF r(650, 403, 100, 30);
    const MagnetAlignment a = Magnets::alignFrameAmong({widgetAt(o, kScreen)}, kScreen, false, r);
    EXPECT_DOUBLE_EQ(a.origin.y(), 403);
    EXPECT_TRUE(a.corners.contains(C::bottom));
}

TEST(AlignFrame, WidgetsWithoutOrOnAnotherScreenDropOut)
{
    const ScreenInfo other = makeScreen(QStringLiteral("S1"), QRectF(1440, 0, 1920, 1080));
    const QRectF o(600, 400, 200, 100);
    const QRectF r(o.left() - 12 - 100, 433, 100, 50);
    for (const std::optional<ScreenInfo> &screen : {std::optional<ScreenInfo>(), std::optional<ScreenInfo>(other)}) {
        const MagnetAlignment a = Magnets::alignFrameAmong({widgetAt(o, screen)}, kScreen, false, r);
        EXPECT_EQ(a.origin, r.topLeft());
        EXPECT_TRUE(a.corners.isEmpty());
    }
}

// --- the dragged side of a scale -------------------------------------------

TEST(MagnitHighlights, SideSnapsToNeighbourAndScreen)
{
    const QRectF o(600, 400, 200, 100);
    const GridEntity w = widgetAt(o, kScreen);
    const GridEntity screen = std::make_shared<ScreenGridEntity>(kScreen);
    using S = SideScaling::Side;
    const struct {
        const char *what; S side; QPointF p; std::optional<double> x; std::optional<double> y;
        WidgetMagnitHighlightCorners corners; int rows;
    } cases[] = {
        {"right side 9 short of the neighbour", S::right, {591, 450}, 592, std::nullopt, {C::left}, 1},
        {"right side 14 short: out of reach", S::right, {577, 450}, 577, 450, {}, 0},
        {"right side onto the right edge", S::right, {804, 450}, 800, std::nullopt, {C::left}, 1},
        {"top side under the neighbour", S::top, {700, 386}, std::nullopt, 392, {C::top}, 1},
        {"left side on the visible screen edge", S::left, {4, 600}, 0, std::nullopt, {C::right}, 1},
        {"a corner on both lines keeps x only", S::bottomRight, {797, 506}, 800, std::nullopt, {C::left, C::bottom}, 2},
        {"nothing near", S::right, {1000, 700}, 1000, 700, {}, 0},
    };
    for (const auto &c : cases) {
        const MagnetSnap s = Magnets::magnitHighlightsAmong({w, screen}, c.side, c.p);
        EXPECT_EQ(s.point.x, c.x) << c.what;
        EXPECT_EQ(s.point.y, c.y) << c.what;
        ASSERT_TRUE(s.result.corners.has_value()) << c.what;
        EXPECT_EQ(*s.result.corners, c.corners) << c.what;
        EXPECT_EQ(s.result.rows.size(), c.rows) << c.what;
    }
    const MagnetSnap none = Magnets::magnitHighlightsAmong({}, S::right, {123, 456});
    EXPECT_EQ(none.point.x, 123);
    EXPECT_EQ(none.point.y, 456);
    EXPECT_TRUE(none.result.corners && none.result.corners->isEmpty());
}

TEST(MagnitHighlights, SnapToMinusOneIsARealCoordinate)
{
    // A screen left of the primary: a neighbour's right edge at x = -1.
    const ScreenInfo left = makeScreen(QStringLiteral("L"), QRectF(-1920, 0, 1920, 1080));
    const GridEntity w = widgetAt(QRectF(-201, 400, 200, 100), left);
    const MagnetSnap s = Magnets::magnitHighlightsAmong({w}, SideScaling::Side::topRight, {2, 700});
    ASSERT_TRUE(s.point.x.has_value());
    EXPECT_EQ(*s.point.x, -1);
    EXPECT_FALSE(s.point.y.has_value());
    // The corner is then sized by x, not taken for "no x".
    const QRectF f(-401, 600, 200, 100);
    EXPECT_EQ(SideScaling::sideFrameForPoint(SideScaling::Side::topRight, f, s.point), QRectF(-401, 600, 400, 200));
}

} // namespace
