// Pure geometry of the editing frame: resize handles, the action panel's
// place, the scale button's text.
#include "engine/editing/EditingModeActionWindowController.h"
#include "engine/editing/EditingModeScaleButton.h"
#include "engine/editing/WidgetResizeSide.h"

#include <gtest/gtest.h>

namespace {

using S = WidgetResizeSide;

TEST(ResizeHandles, FramesOfA200By100View)
{
    const struct { S side; QRectF frame; } rows[] = {
        {S::Top, {16, 92, 168, 8}},        {S::Bottom, {16, 0, 168, 8}},
        {S::Left, {0, 16, 8, 68}},         {S::Right, {192, 16, 8, 68}},
        {S::TopLeft, {0, 84, 16, 16}},     {S::TopRight, {184, 84, 16, 16}},
        {S::BottomLeft, {-1, -1, 16, 16}}, {S::BottomRight, {185, -1, 16, 16}},
    };
    for (const auto &row : rows) {
        EXPECT_EQ(WidgetResizeSides::sideFrame(row.side, QSizeF(200, 100)), row.frame) << int(row.side);
        // In Qt's child coordinates the same handle counts from the top.
        const QRectF qt = WidgetResizeSides::sideFrameInQt(row.side, QSizeF(200, 100));
        EXPECT_EQ(qt, QRectF(row.frame.x(), 100 - row.frame.y() - row.frame.height(), row.frame.width(),
                             row.frame.height()))
            << int(row.side);
    }
    // The bottom corners hang one point below the view.
    EXPECT_EQ(WidgetResizeSides::sideFrameInQt(S::BottomLeft, QSizeF(200, 100)).bottom(), 101);
}

TEST(ResizeHandles, RawValuesCornersAndCursors)
{
    EXPECT_FALSE(WidgetResizeSides::fromRawValue(8));
    EXPECT_FALSE(WidgetResizeSides::fromRawValue(-1));
    for (int raw = 0; raw < 8; ++raw) {
        const auto side = WidgetResizeSides::fromRawValue(raw);
        ASSERT_TRUE(side) << raw;
        EXPECT_EQ(WidgetResizeSides::rawValue(*side), raw);
        EXPECT_EQ(WidgetResizeSides::isCorner(*side), raw >= 4) << raw;
    }
    const struct { S side; Qt::CursorShape cursor; } cursors[] = {
        {S::Left, Qt::SizeHorCursor},      {S::Right, Qt::SizeHorCursor},
        {S::Top, Qt::SizeVerCursor},       {S::Bottom, Qt::SizeVerCursor},
        {S::TopRight, Qt::SizeBDiagCursor}, {S::BottomLeft, Qt::SizeBDiagCursor},
        {S::TopLeft, Qt::SizeFDiagCursor}, {S::BottomRight, Qt::SizeFDiagCursor},
    };
    for (const auto &row : cursors)
        EXPECT_EQ(WidgetResizeSides::resizeCursor(row.side), row.cursor) << int(row.side);
    EXPECT_STREQ(WidgetResizeSides::cornerImageName(S::TopLeft, true), "widget_resize_corner_tl");
    EXPECT_STREQ(WidgetResizeSides::cornerImageName(S::BottomRight, false), "widget_resize_corner_br_dark");
    EXPECT_STREQ(WidgetResizeSides::cornerImageName(S::Top, true), "");
}

TEST(ActionPanel, PlacedAlongTheTopOrLeftEdgeAndKeptOnScreen)
{
    const QRectF screen(0, 0, 1440, 900);
    const struct {
        const char *what;
        QRectF widget;
        QRectF screen;
        QSizeF stack;
        double scale;
        bool goBeyond;
        QRectF expected;
    } rows[] = {
        // Centred on the top edge, sticking out left by half the strip's thickness.
        {"far from edges", {400, 300, 200, 100}, screen, {120, 40}, 1, false, {380, 380, 120, 40}},
        {"further out", {400, 300, 200, 100}, screen, {120, 40}, 1, true, {375, 380, 120, 40}},
        // No room on the left: the strip ends at the right part of the top edge.
        {"left screen edge", {0, 300, 200, 100}, screen, {120, 40}, 1, false, {80, 380, 120, 40}},
        // Tall: down the left edge, its top half a thickness (times a small scale) above the widget.
        {"tall, small", {400, 300, 100, 200}, screen, {40, 120}, 0.5, false, {380, 390, 40, 120}},
        {"tall, large", {400, 300, 100, 200}, screen, {40, 120}, 4, false, {380, 385, 40, 120}},
        {"tall at left edge", {0, 300, 100, 200}, screen, {40, 120}, 1, false, {80, 400, 40, 120}},
        // The widget's top is above the screen: centred on its bottom edge.
        {"top off screen", {400, 850, 200, 100}, screen, {120, 40}, 1, false, {380, 830, 120, 40}},
        // Faults of the plain rules, kept on screen: at the right edge a strip
        // longer than the widget, and at the bottom a widget taller than the screen.
        {"right screen edge", {1340, 300, 100, 60}, screen, {180, 40}, 1, false, {1260, 340, 180, 40}},
        {"bottom and top off screen", {400, -20, 200, 1000}, screen, {40, 120}, 1, false, {380, 0, 40, 120}},
        {"second screen right edge", {1440 + 1860, 500, 60, 40}, QRectF(1440, 0, 1920, 1080), {180, 40}, 1, false,
         {1440 + 1920 - 180, 520, 180, 40}},
        // No screen: the edge rules compare with an all-zero rectangle; nothing is clamped.
        {"no screen", {-300, 300, 200, 100}, QRectF(), {120, 40}, 1, false, {-220, 280, 120, 40}},
    };
    for (const auto &r : rows)
        EXPECT_EQ(EditingModeActionWindowController::panelFrame(r.widget, r.screen, r.stack, r.scale, r.goBeyond),
                  r.expected)
            << r.what;
}

TEST(ScaleButton, PercentTitleAndPicture)
{
    const struct { double scale; const char *title; const char *image; } rows[] = {
        {0.75, "75%", "Scale_button_small"}, {1.0, "100%", "Scale_button_big"},
        {1.25, "125%", "Scale_button_big"},  {0.999, "99%", "Scale_button_small"},
        // 0.57 * 100 is 56.99...: still 57%.
        {0.57, "57%", "Scale_button_small"}, {2.5, "250%", "Scale_button_big"},
    };
    for (const auto &r : rows) {
        EXPECT_EQ(EditingModeScaleButton::titleForScale(r.scale), QString::fromLatin1(r.title)) << r.scale;
        EXPECT_EQ(EditingModeScaleButton::imageNameForScale(r.scale), QString::fromLatin1(r.image)) << r.scale;
    }
    EditingModeScaleButton button;
    button.setScale(0.75);
    EXPECT_EQ(button.text(), QStringLiteral("75%"));
    EXPECT_EQ(button.imageName(), QStringLiteral("Scale_button_small"));
    EXPECT_EQ(EditingModeScaleButtonCell::titleRect(QRectF(0, 0, 32, 32)), QRectF(0, -1, 32, 32));
}

} // namespace
