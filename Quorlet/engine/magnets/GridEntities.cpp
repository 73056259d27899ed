/*
 * Answers, for screens, widgets and routers, which magnet lines a moving frame is near and where
 * the frame would sit if it snapped to one. The matching functions walk an entity's own lines and
 * ask matchesX or matchesY; alignedFrameForX and alignedFrameForY then give the snapped frame,
 * changing one axis and keeping the size. Coordinates are y-up throughout, so a QRectF's top() is
 * its lower edge on screen. A router supplies its frame from the live widget window or, without
 * one, from its state.
 */
#include "engine/magnets/GridEntities.h"

#include "engine/BaseWindowController.h"
#include "engine/ScreenSet.h"
#include "engine/WidgetManagerWidgetState.h"
#include "engine/WidgetRouter.h"

#include <cmath>

using X = WidgetMagnitHighlightXCorner;
using Y = WidgetMagnitHighlightYCorner;
using Magnets::magnetGap;
using Magnets::withinReach;

namespace {

QPointF centre(const QRectF &r) { return QPointF(r.x() + r.width() / 2, r.y() + r.height() / 2); }

double distance(const QPointF &a, const QPointF &b) { return std::hypot(a.x() - b.x(), a.y() - b.y()); }

} // namespace

// --- every entity -----------------------------------------------------------

double GridEntities::distanceBetweenCenters(const QRectF &r) const { return distance(centre(r), centre(frame())); }

double GridEntities::distanceToCenter(const QPointF &p) const { return distance(p, centre(frame())); }

QList<X> GridEntities::matchingXCorners(const QRectF &r) const
{
    // Several lines can match at once, and they come out in the order xCorners lists them.
    QList<X> out;
    for (X line : xCorners())
        if (matchesX(line, r))
            out << line;
    return out;
}

QList<Y> GridEntities::matchingYCorners(const QRectF &r) const
{
    QList<Y> out;
    for (Y line : yCorners())
        if (matchesY(line, r))
            out << line;
    return out;
}

// --- screens ---------------------------------------------------------------

QList<X> ScreenGridEntity::xCorners() const { return {X::leftEdges, X::rightEdges}; }

QList<Y> ScreenGridEntity::yCorners() const { return {Y::topEdges, Y::bottomEdges, Y::bottomScreen}; }

QRectF ScreenGridEntity::alignedFrameForX(X line, const QRectF &r) const
{
    const QRectF v = m_screen.visibleFrame;
    QRectF out = r;
    // A line a screen doesn't offer falls through both tests, and the frame comes back unmoved.
    if (line == X::leftEdges)
        out.moveLeft(v.left() + magnetGap);
    else if (line == X::rightEdges)
        out.moveLeft(v.right() - r.width() - magnetGap);
    return out;
}

QRectF ScreenGridEntity::alignedFrameForY(Y line, const QRectF &r) const
{
    // y-up: QRectF's top() is the minimum y, bottom() the maximum.
    const QRectF v = m_screen.visibleFrame;
    QRectF out = r;
    // This line is measured from the whole screen's lower edge, while the other two use
    // visibleFrame, which may start higher. A frame can thus snap inside the strip that
    // visibleFrame leaves out.
    if (line == Y::bottomScreen)
        out.moveTop(m_screen.frame.top() + magnetGap);
    else if (line == Y::topEdges)
        out.moveTop(v.bottom() - r.height() - magnetGap);
    else if (line == Y::bottomEdges)
        out.moveTop(v.top() + magnetGap);
    return out;
}

bool ScreenGridEntity::matchesY(Y line, const QRectF &r) const
{
    const QRectF inner = m_screen.visibleFrame.adjusted(10, 10, -10, -10);
    switch (line) {
    // Subtracting 10 here does the work of the inset used for the other lines. If the screen and
    // its visible frame share a lower edge at y 0, a frame at y 12 is 2 away from both bottom
    // lines.
    case Y::bottomScreen: return withinReach(r.top() - 10, m_screen.frame.top());
    case Y::topEdges: return withinReach(r.bottom(), inner.bottom());
    case Y::bottomEdges: return withinReach(r.top(), inner.top());
    default: return false;
    }
}

bool ScreenGridEntity::matchesX(X line, const QRectF &r) const
{
    // The frame's own edges are compared with a border 10 inside the visible area: for x from 0 to
    // 1000, the left edge is held against 10 and the right edge against 990.
    const QRectF inner = m_screen.visibleFrame.adjusted(10, 10, -10, -10);
    switch (line) {
    case X::leftEdges: return withinReach(r.left(), inner.left());
    case X::rightEdges: return withinReach(r.right(), inner.right());
    default: return false;
    }
}

// --- widgets ---------------------------------------------------------------

QList<X> WidgetFrameGridEntity::xCorners() const { return Magnets::allXCorners(); }

QList<Y> WidgetFrameGridEntity::yCorners() const
{
    // bottomScreen is left out because it belongs to screens; matchesY refuses it and
    // alignedFrameForY leaves the frame where it was.
    return {Y::bottom, Y::bottomEdges, Y::topEdges, Y::top, Y::horizontal};
}

QRectF WidgetFrameGridEntity::alignedFrameForX(X line, const QRectF &r) const
{
    const QRectF o = frame();
    QRectF out = r;
    // left and right put the frame beside the widget with magnetGap between them, while the other
    // lines lay it flush or centred. For a widget spanning x 100 to 300 and a frame 80 wide,
    // leftEdges gives x 100, rightEdges 220 and vertical 160.
    switch (line) {
    case X::left: out.moveLeft(o.left() - magnetGap - r.width()); break;
    case X::leftEdges: out.moveLeft(o.left()); break;
    case X::rightEdges: out.moveLeft(o.right() - r.width()); break;
    case X::right: out.moveLeft(o.right() + magnetGap); break;
    case X::vertical: out.moveLeft(o.center().x() - r.width() / 2); break;
    }
    return out;
}

QRectF WidgetFrameGridEntity::alignedFrameForY(Y line, const QRectF &r) const
{
    const QRectF o = frame();
    QRectF out = r;
    // With y upwards, bottom places the frame below the widget and top places it above. For a
    // widget spanning y 100 to 200 and a frame 40 high, bottomEdges gives y 100, topEdges 160 and
    // horizontal 130.
    switch (line) {
    case Y::bottom: out.moveTop(o.top() - magnetGap - r.height()); break;
    case Y::bottomEdges: out.moveTop(o.top()); break;
    case Y::topEdges: out.moveTop(o.bottom() - r.height()); break;
    case Y::top: out.moveTop(o.bottom() + magnetGap); break;
    case Y::horizontal: out.moveTop(o.center().y() - r.height() / 2); break;
    case Y::bottomScreen: break;
    }
    return out;
}

bool WidgetFrameGridEntity::canAlignY(Y, const QRectF &r) const
{
    // A band wider than tall means the frames sit mostly side by side in y:
    // moving along y would push one into the other.
    const QRectF common = r.intersected(frame());
    // An overlap 50 wide and 10 tall refuses the move, one 10 wide and 50 tall allows it. Frames
    // that don't meet have an empty intersection, 0 against 0, and are allowed too.
    return !(common.width() > common.height());
}

bool WidgetFrameGridEntity::matchesY(Y line, const QRectF &r) const
{
    const QRectF o = frame();
    // Outer lines are tested against the widget grown by 9 on each side, so a frame matches while
    // still standing a gap away. Edge lines use the real frame.
    const QRectF e = o.adjusted(-9, -9, 9, 9);
    const double dx = std::abs(centre(r).x() - centre(e).x());
    switch (line) {
    // The dx limit demands that the frame overlap the grown widget in x. A widget 200 wide grows
    // to 218, so a frame 80 wide must have its centre less than 149 away.
    case Y::bottom: return withinReach(r.bottom(), e.top()) && dx < (e.width() + r.width()) / 2;
    case Y::top: return withinReach(r.top(), e.bottom()) && dx < (e.width() + r.width()) / 2;
    case Y::bottomEdges: return withinReach(r.top(), o.top());
    case Y::topEdges: return withinReach(r.bottom(), o.bottom());
    // Centre lines reach twice as far sideways as the outer lines, 298 in the same example. The
    // edge lines above have no sideways limit at all.
    case Y::horizontal: return withinReach(centre(r).y(), centre(e).y()) && dx < e.width() + r.width();
    case Y::bottomScreen: return false;
    }
    return false;
}

bool WidgetFrameGridEntity::matchesX(X line, const QRectF &r) const
{
    const QRectF o = frame();
    const QRectF e = o.adjusted(-9, -9, 9, 9);
    // Same scheme as matchesY with the axes swapped: dy keeps left, right and vertical to widgets
    // near enough in height.
    const double dy = std::abs(centre(r).y() - centre(e).y());
    switch (line) {
    case X::left: return withinReach(r.right(), e.left()) && dy < (e.height() + r.height()) / 2;
    case X::right: return withinReach(r.left(), e.right()) && dy < (e.height() + r.height()) / 2;
    case X::leftEdges: return withinReach(r.left(), o.left());
    case X::rightEdges: return withinReach(r.right(), o.right());
    case X::vertical: return withinReach(centre(r).x(), centre(e).x()) && dy < e.height() + r.height();
    }
    return false;
}

// --- routers ---------------------------------------------------------------

QRectF RouterGridEntity::frame() const
{
    if (!m_router)
        return QRectF();
    // The live window wins because its frame is the current one; the state's frame serves a router
    // whose widget has no window. With neither, the result is an empty rectangle.
    if (BaseWindowController *w = m_router->widget(); w && w->widgetWindow())
        return w->frame();
    return m_router->state() ? m_router->state()->frame() : QRectF();
}

std::optional<ScreenInfo> RouterGridEntity::screen() const
{
    // Unlike frame(), this doesn't fall back to the state: a router without a live window can have
    // a frame and still no screen.
    if (!m_router || !m_router->widget() || !m_router->widget()->widgetWindow())
        return std::nullopt;
    return screenHoldingFrame(m_router->widget()->frame());
}

HighlightedCornerWindowController *RouterGridEntity::highlightController() const
{
    // Null when the router has no widget, so callers must check. A widget without a window is
    // still returned.
    return m_router ? m_router->widget() : nullptr;
}

std::optional<ScreenInfo> screenHoldingFrame(const QRectF &frame)
{
    const QList<ScreenInfo> screens = ScreenSet::screens();
    const int i = ScreenGeometry::screenIndexFor(frame, screens);
    // A negative index means no screen was chosen. The index is valid only for the list it was
    // computed from, so both uses share one copy.
    if (i < 0)
        return std::nullopt;
    return screens.at(i);
}

// Name and frame must both agree, so a copy taken before a screen was moved or resized no longer
// matches it.
bool sameScreen(const ScreenInfo &a, const ScreenInfo &b) { return a.name == b.name && a.frame == b.frame; }
