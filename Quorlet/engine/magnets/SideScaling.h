#pragma once

#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <optional>

// The geometry of scaling a widget by one of its eight resize handles: the
// widget keeps its aspect ratio and the side or corner opposite the dragged
// one stays put. Frames are y-up global points; results are rounded to whole
// points, halves away from zero.
namespace SideScaling {

// Raw values as the resize handles report them.
enum class Side { top = 0, bottom = 1, left = 2, right = 3, topLeft = 4, topRight = 5, bottomLeft = 6, bottomRight = 7 };

std::optional<Side> sideFromRaw(int raw);
bool isCorner(Side side);

// Nearest integer, halves away from zero (2.5 -> 3, -2.5 -> -3).
double roundAway(double v);

// A dragged point after the magnet step: a snap fixes one coordinate and
// leaves the other without value. Any real number is a value, -1 included
// (screens left of or below the primary have negative coordinates).
struct SnappedPoint
{
    std::optional<double> x;
    std::optional<double> y;
    static SnappedPoint of(const QPointF &p) { return {p.x(), p.y()}; }
};

// The frame when the dragged side or corner follows the point, with F's aspect
// ratio. A corner is sized by x when x has a value, else by y.
QRectF sideFrameForPoint(Side side, const QRectF &startFrame, const SnappedPoint &point);
// The frame of size unscaled x scale, anchored for the side like the above.
QRectF sideFrameForScale(Side side, const QRectF &startFrame, const QSizeF &unscaled, double scale);
// The dragged corner of a frame (a side gives the frame's origin).
QPointF draggedCorner(Side side, const QRectF &frame);

} // namespace SideScaling
