#pragma once

#include <QRectF>
#include <QSizeF>
#include <Qt>
#include <optional>

// The eight handles of a widget's editing frame: four edge strips, then the
// four corners. The raw values travel through the screen delegate as ints.
enum class WidgetResizeSide {
    Top = 0,
    Bottom = 1,
    Left = 2,
    Right = 3,
    TopLeft = 4,
    TopRight = 5,
    BottomLeft = 6,
    BottomRight = 7
};

namespace WidgetResizeSides {

// Handle thickness and corner square, in points.
constexpr double kThickness = 8;
constexpr double kCornerSize = 16;

constexpr WidgetResizeSide all[] = {WidgetResizeSide::Top,     WidgetResizeSide::Bottom,
                                    WidgetResizeSide::Left,    WidgetResizeSide::Right,
                                    WidgetResizeSide::TopLeft, WidgetResizeSide::TopRight,
                                    WidgetResizeSide::BottomLeft, WidgetResizeSide::BottomRight};

// Nothing for a raw value outside 0...7.
std::optional<WidgetResizeSide> fromRawValue(int raw);
inline int rawValue(WidgetResizeSide side) { return int(side); }
inline bool isCorner(WidgetResizeSide side) { return int(side) > 3; }
Qt::CursorShape resizeCursor(WidgetResizeSide side);

// The handle's frame inside a resize view of the given size, with the origin at
// the view's lower left and y upwards. The bottom corners stick out one point
// further than the top ones.
QRectF sideFrame(WidgetResizeSide side, const QSizeF &bounds);
// The same frame in Qt's child coordinates (origin top left, y down).
QRectF sideFrameInQt(WidgetResizeSide side, const QSizeF &bounds);

// Corner picture names, light and dark; empty for the strips.
const char *cornerImageName(WidgetResizeSide side, bool isLight);

} // namespace WidgetResizeSides
