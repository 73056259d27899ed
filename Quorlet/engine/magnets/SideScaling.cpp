/*
 * Computes the new frame while a widget is scaled by a handle, either from the dragged point or
 * from a scale factor. Both routes find width and height first, then shift the origin so that the
 * anchor stays put, and round last. Since y is the bottom edge here, the top handles leave y
 * alone, the bottom ones shift it, and left and right split the height change around the centre.
 */
#include "engine/magnets/SideScaling.h"

#include <cmath>

namespace SideScaling {

std::optional<Side> sideFromRaw(int raw)
{
    if (raw < 0 || raw > 7)
        return std::nullopt;
    return Side(raw);
}

// Relies on the enum order: the four sides are 0 to 3 and the corners start at topLeft, 4.
bool isCorner(Side side) { return int(side) >= int(Side::topLeft); }

double roundAway(double v) { return std::round(v); }

namespace {

QRectF rounded(double x, double y, double w, double h)
{
    return QRectF(roundAway(x), roundAway(y), roundAway(w), roundAway(h));
}

} // namespace

QRectF sideFrameForPoint(Side side, const QRectF &f, const SnappedPoint &p)
{
    const double fx = f.x(), fy = f.y(), fw = f.width(), fh = f.height();
    const double maxX = fx + fw, maxY = fy + fh;
    // The sides use one coordinate each; a snap never takes that one away, so
    // a missing value can only come from a caller's mistake: keep the edge.
    const double px = p.x.value_or(side == Side::left ? fx : maxX);
    const double py = p.y.value_or(side == Side::bottom ? fy : maxY);
    // An unsnapped point carries both values, so a corner follows its x and ignores y. Y sizes a
    // corner only after a snap in y, which leaves x empty.
    const bool byX = p.x.has_value() || !p.y.has_value();
    double w = 0, h = 0, x = fx, y = fy;
    // The other length follows from the start frame's ratio: a 200 by 100 frame pulled to width
    // 300 becomes 150 high. A start length of zero gives zero instead of a division by zero.
    auto fromWidth = [&](double width) { w = width; h = fw != 0 ? w * fh / fw : 0; };
    auto fromHeight = [&](double height) { h = height; w = fh != 0 ? h * fw / fh : 0; };
    switch (side) {
    case Side::top:
        fromHeight(py - fy);
        // Half of the width change goes to each side: growing from 200 to 300 moves x left by 50.
        x = fx - (w - fw) / 2;
        break;
    case Side::bottom:
        fromHeight(maxY - py);
        x = fx - (w - fw) / 2;
        y = py;
        break;
    case Side::left:
        fromWidth(maxX - px);
        x = px;
        y = fy - (h - fh) / 2;
        break;
    case Side::right:
        fromWidth(px - fx);
        y = fy - (h - fh) / 2;
        break;
    case Side::topLeft:
        if (byX) {
            fromWidth(maxX - px);
            x = px;
        } else {
            fromHeight(py - fy);
            x = fx - (w - fw);
        }
        break;
    case Side::topRight:
        if (byX)
            fromWidth(px - fx);
        else
            fromHeight(py - fy);
        break;
    case Side::bottomLeft:
        if (byX) {
            fromWidth(maxX - px);
            x = px;
            // The whole height change is taken off y, which keeps the top edge: growing from 100
            // to 150 high lowers y by 50.
            y = fy - (h - fh);
        } else {
            fromHeight(maxY - py);
            x = fx - (w - fw);
            y = py;
        }
        break;
    case Side::bottomRight:
        if (byX) {
            fromWidth(px - fx);
            y = fy - (h - fh);
        } else {
            fromHeight(maxY - py);
            y = py;
        }
        break;
    }
    return rounded(x, y, w, h);
}

// The ratio here is that of the unscaled size; the start frame only supplies the edges and centres
// to anchor to.
QRectF sideFrameForScale(Side side, const QRectF &f, const QSizeF &unscaled, double scale)
{
    const double fx = f.x(), fy = f.y(), fw = f.width(), fh = f.height();
    const double maxX = fx + fw, maxY = fy + fh;
    const double w = unscaled.width() * scale;
    const double h = unscaled.height() * scale;
    double x = fx, y = fy;
    switch (side) {
    case Side::top: x = fx - (w - fw) / 2; break;
    case Side::bottom: x = fx - (w - fw) / 2; y = maxY - h; break;
    case Side::left: x = maxX - w; y = fy - (h - fh) / 2; break;
    case Side::right: y = fy - (h - fh) / 2; break;
    case Side::topLeft: x = maxX - w; break;
    case Side::topRight: break;
    case Side::bottomLeft: x = maxX - w; y = fy - (h - fh); break;
    case Side::bottomRight: y = fy - (h - fh); break;
    }
    return rounded(x, y, w, h);
}

QPointF draggedCorner(Side side, const QRectF &q)
{
    const double minX = q.x(), minY = q.y(), maxX = q.x() + q.width(), maxY = q.y() + q.height();
    switch (side) {
    case Side::topLeft: return {minX, maxY};
    case Side::topRight: return {maxX, maxY};
    case Side::bottomLeft: return {minX, minY};
    case Side::bottomRight: return {maxX, minY};
    default: return {minX, minY};
    }
}

} // namespace SideScaling
