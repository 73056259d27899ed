/*
 * Checks the arithmetic that turns a dragged side and a point, or a side and a scale, into a new
 * frame, together with the lowest scale for a layout name. The functions are pure, so each test is
 * a table of inputs and exact results. Coordinates are y-up: the top edge is y plus height, and
 * rounding comes last, with halves going away from zero.
 */
#include "engine/WidgetScaleBounds.h"
#include "engine/magnets/SideScaling.h"

#include <gtest/gtest.h>

using namespace SideScaling;

namespace {

TEST(SideScaling, RoundsHalvesAwayFromZero)
{
    // The negative halves matter because frames may have negative coordinates: -2.5 has to give
    // -3, where rounding by floor(x + 0.5) would give -2.
    const struct { double in, out; } cases[] = {{2.5, 3}, {-2.5, -3}, {0.49, 0}, {-0.5, -1}, {150.5, 151}, {7, 7}};
    for (const auto &c : cases)
        EXPECT_EQ(roundAway(c.in), c.out) << c.in;
}

// Start frame 200 x 100 at (10, 20): right edge 210, top edge 120.
TEST(SideScaling, SideFrameForPointKeepsTheOppositeSideAndRounds)
{
    const QRectF f(10, 20, 200, 100);
    const std::optional<double> none;
    // The 999 entries are coordinates that the side ignores. For the left side at -91 the width is
    // 301 and the exact height 150.5, so y is 70 - 75.25 = -5.25 and rounds to -5. Using the
    // rounded height 151 would give -5.5 and thus -6, so y must come from the unrounded height.
    const struct { Side side; std::optional<double> x, y; QRectF expected; const char *what; } cases[] = {
        {Side::top, 999, 171, QRectF(-41, 20, 302, 151), "bottom edge and horizontal centre stay"},
        {Side::bottom, 999, -31, QRectF(-41, -31, 302, 151), "top edge and horizontal centre stay"},
        {Side::left, -91, 999, QRectF(-91, -5, 301, 151), "h 150.5 and y -5.25 rounded"},
        {Side::right, 300, 999, QRectF(10, -3, 290, 145), "y -2.5 goes to -3"},
        {Side::topLeft, 9, none, QRectF(9, 20, 201, 101), "by x: h 100.5 goes to 101"},
        {Side::topLeft, none, 171, QRectF(-92, 20, 302, 151), "by y"},
        {Side::topRight, 411, none, QRectF(10, 20, 401, 201), "by x"},
        {Side::topRight, none, 70, QRectF(10, 20, 100, 50), "by y"},
        {Side::bottomLeft, 110, none, QRectF(110, 70, 100, 50), "by x"},
        {Side::bottomLeft, none, -80, QRectF(-190, -80, 400, 200), "by y"},
        {Side::bottomRight, 311, none, QRectF(10, -31, 301, 151), "by x: y -30.5 goes to -31"},
        {Side::bottomRight, none, 45, QRectF(10, 45, 150, 75), "by y"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(sideFrameForPoint(c.side, f, SnappedPoint{c.x, c.y}), c.expected) << c.what;
    // A corner with both coordinates is sized by x, however far off the diagonal y is.
    EXPECT_EQ(sideFrameForPoint(Side::topRight, f, SnappedPoint{411, -5000}), QRectF(10, 20, 401, 201));
    // Dragging the right side 300 points out of a 200 x 100 frame.
    EXPECT_EQ(sideFrameForPoint(Side::right, QRectF(0, 0, 200, 100), SnappedPoint{300, 50}), QRectF(0, -25, 300, 150));
}

TEST(SideScaling, SideFrameForScaleUsesTheSameAnchors)
{
    const QRectF f(10, 20, 200, 100);
    // The scale applies to this unscaled size and not to the frame, so each result is 250 x 125.
    // For the left side x is 210 - 250 = -40, and y is 70 - 62.5 = 7.5, rounded to 8.
    const QSizeF unscaled(100, 50);
    const struct { Side side; QRectF expected; } cases[] = {
        {Side::top, QRectF(-15, 20, 250, 125)},      {Side::bottom, QRectF(-15, -5, 250, 125)},
        {Side::left, QRectF(-40, 8, 250, 125)},      {Side::right, QRectF(10, 8, 250, 125)},
        {Side::topLeft, QRectF(-40, 20, 250, 125)},  {Side::topRight, QRectF(10, 20, 250, 125)},
        {Side::bottomLeft, QRectF(-40, -5, 250, 125)}, {Side::bottomRight, QRectF(10, -5, 250, 125)},
    };
    for (const auto &c : cases)
        EXPECT_EQ(sideFrameForScale(c.side, f, unscaled, 2.5), c.expected) << int(c.side);
}

TEST(SideScaling, RawSidesAndCorners)
{
    EXPECT_FALSE(sideFromRaw(-1));
    EXPECT_FALSE(sideFromRaw(8));
    EXPECT_EQ(sideFromRaw(3), Side::right);
    EXPECT_FALSE(isCorner(Side::left));
    EXPECT_TRUE(isCorner(Side::topLeft));
    // With y pointing up the top left corner is at y + height = 120, whereas QRectF::topLeft would
    // return y = 20.
    EXPECT_EQ(draggedCorner(Side::topLeft, QRectF(10, 20, 200, 100)), QPointF(10, 120));
    EXPECT_EQ(draggedCorner(Side::bottomRight, QRectF(10, 20, 200, 100)), QPointF(210, 20));
}

TEST(MinimumScale, TableByWholeLayoutName)
{
    // The name has to match exactly: other case or a trailing space falls back to 0.3, and
    // CPUWindow does not share the 0.75 of CPUWindow6.
    const struct { const char *nib; double minimum; } cases[] = {
        {"BatteryWindow6", 1.0}, {"CPUWindow6", 0.75}, {"PlayerWindow8", 0.75}, {"PlayerWindow", 0.6},
        {"BatteryWindow8", 0.6}, {"HDDWindow2", 0.5},  {"StockWindow2_1", 0.5}, {"CPUWindow", 0.3},
        {"hddwindow", 0.3},      {"HDDWindow ", 0.3},  {"", 0.3},
    };
    for (const auto &c : cases)
        EXPECT_DOUBLE_EQ(WidgetScaleBounds::minimumScale(QString::fromLatin1(c.nib)), c.minimum) << c.nib;
}

} // namespace
