/*
 * Holds the geometry and looks of the eight resize handles as plain functions of the side.
 * sideFrame is the one place where handle positions are worked out, with y upwards; sideFrameInQt
 * mirrors its result for placing child widgets. Raw ints come back into the enum through
 * fromRawValue, which rejects unknown ones.
 */
#include "engine/editing/WidgetResizeSide.h"

namespace WidgetResizeSides {

std::optional<WidgetResizeSide> fromRawValue(int raw)
{
    // The limits mirror the enum's first and last values and must move with them, since the cast
    // below accepts any int.
    if (raw < 0 || raw > 7)
        return std::nullopt;
    return WidgetResizeSide(raw);
}

Qt::CursorShape resizeCursor(WidgetResizeSide side)
{
    switch (side) {
    case WidgetResizeSide::Left:
    case WidgetResizeSide::Right:
        return Qt::SizeHorCursor;
    case WidgetResizeSide::Top:
    case WidgetResizeSide::Bottom:
        return Qt::SizeVerCursor;
    case WidgetResizeSide::TopRight:
    case WidgetResizeSide::BottomLeft:
        return Qt::SizeBDiagCursor;
    case WidgetResizeSide::TopLeft:
    case WidgetResizeSide::BottomRight:
        return Qt::SizeFDiagCursor;
    }
    return Qt::ArrowCursor;
}

QRectF sideFrame(WidgetResizeSide side, const QSizeF &bounds)
{
    // In a 200 by 100 view Top is (16, 92, 168, 8) and Right is (192, 16, 8, 68). Strips give up a
    // corner square at both ends, so a view must be larger than 32 points each way for them to
    // have any length.
    const double w = bounds.width();
    const double h = bounds.height();
    const double t = kThickness;
    const double c = kCornerSize;
    switch (side) {
    case WidgetResizeSide::Top: return QRectF(c, h - t, w - 2 * c, t);
    case WidgetResizeSide::Bottom: return QRectF(c, 0, w - 2 * c, t);
    case WidgetResizeSide::Left: return QRectF(0, c, t, h - 2 * c);
    case WidgetResizeSide::Right: return QRectF(w - t, c, t, h - 2 * c);
    case WidgetResizeSide::TopLeft: return QRectF(0, h - c, c, c);
    case WidgetResizeSide::TopRight: return QRectF(w - c, h - c, c, c);
    case WidgetResizeSide::BottomLeft: return QRectF(-1, -1, c, c);
    case WidgetResizeSide::BottomRight: return QRectF(w - c + 1, -1, c, c);
    }
    return {};
}

QRectF sideFrameInQt(WidgetResizeSide side, const QSizeF &bounds)
{
    const QRectF r = sideFrame(side, bounds);
    // The y axis is mirrored about the view's height: in a view 100 high, Top at y 92 with height
    // 8 lands at 0, and a bottom corner at -1 with height 16 lands at 85.
    return QRectF(r.x(), bounds.height() - r.y() - r.height(), r.width(), r.height());
}

const char *cornerImageName(WidgetResizeSide side, bool isLight)
{
    switch (side) {
    case WidgetResizeSide::TopLeft: return isLight ? "widget_resize_corner_tl" : "widget_resize_corner_tl_dark";
    case WidgetResizeSide::TopRight: return isLight ? "widget_resize_corner_tr" : "widget_resize_corner_tr_dark";
    case WidgetResizeSide::BottomLeft: return isLight ? "widget_resize_corner_bl" : "widget_resize_corner_bl_dark";
    case WidgetResizeSide::BottomRight: return isLight ? "widget_resize_corner_br" : "widget_resize_corner_br_dark";
    default: return "";
    }
}

} // namespace WidgetResizeSides
