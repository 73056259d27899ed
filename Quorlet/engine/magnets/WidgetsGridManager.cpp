/*
 * Finds the lines of other widgets or the screen that a moved frame or a dragged point is close
 * to, and works out the snapped place and the sides to light. The two Magnets functions apply the
 * rules to plain lists: candidates are sorted nearest first, then searched once for an X line and
 * once for a Y line, so the two may come from different entities. The WidgetsGridManager methods
 * gather the entities and the screen for them. A move can shift on both axes, a side scale snaps
 * one coordinate.
 */
#include "engine/magnets/WidgetsGridManager.h"

#include "engine/BaseWidgetWindow.h"
#include "engine/BaseWindowController.h"
#include "engine/ScreenSet.h"
#include "engine/WidgetManager.h"
#include "engine/WidgetRouter.h"

#include <QDebug>
#include <algorithm>

using X = WidgetMagnitHighlightXCorner;
using Y = WidgetMagnitHighlightYCorner;
using SideScaling::Side;
using Magnets::magnetGap;
using Magnets::withinReach;

namespace {

// A frame about as wide as its neighbour can match both edges and the centre at once; the centre
// line then wins. Otherwise the first listed match counts.
template<typename Line>
std::optional<Line> chosenLine(const QList<Line> &matching, Line centreLine)
{
    if (matching.isEmpty())
        return std::nullopt;
    return matching.contains(centreLine) ? centreLine : matching.first();
}

template<typename Key>
void sortByDistance(QList<GridEntity> &list, Key key)
{
    // Stable, so entities at equal distance keep their incoming order; the screen is appended last
    // and therefore loses a tie to a widget.
    std::stable_sort(list.begin(), list.end(), [&](const GridEntity &a, const GridEntity &b) { return key(a) < key(b); });
}

WidgetMagnitHighlightCorners cornerList(std::optional<WidgetMagnitHighlightCorner> c)
{
    return c ? WidgetMagnitHighlightCorners{*c} : WidgetMagnitHighlightCorners{};
}

// The hit tests of a side scale: the candidate's frame is used directly, so a
// screen offers the same lines as a widget here.
bool hitX(X line, const QRectF &f, const QPointF &p)
{
    // The beside lines are caught around 9 points out, while snappedX and snappedY place the point
    // at the gap of 8. With a right edge at 300, X::right catches 304 to 314 and gives 308.
    const QRectF g = f.adjusted(-9, -9, 9, 9);
    // Beside lines also need the point to be near the neighbour along the other axis: less than
    // one full height of g from its centre, which reaches half a height past either end.
    const bool alongside = std::abs(p.y() - g.center().y()) < g.height();
    switch (line) {
    case X::leftEdges: return withinReach(p.x(), f.left());
    case X::rightEdges: return withinReach(p.x(), f.right());
    case X::left: return withinReach(p.x(), g.left()) && alongside;
    case X::right: return withinReach(p.x(), g.right()) && alongside;
    case X::vertical: return false;
    }
    return false;
}

bool hitY(Y line, const QRectF &f, const QPointF &p)
{
    const QRectF g = f.adjusted(-9, -9, 9, 9);
    const bool alongside = std::abs(p.x() - g.center().x()) < g.width();
    switch (line) {
    // QRectF calls the smaller y top(), but in y-up frames that is the lower edge. So the bottom
    // lines read top() and the top lines read bottom(), here and in snappedY.
    case Y::bottomEdges: return withinReach(p.y(), f.top());
    case Y::topEdges: return withinReach(p.y(), f.bottom());
    case Y::bottom: return withinReach(p.y(), g.top()) && alongside;
    case Y::top: return withinReach(p.y(), g.bottom()) && alongside;
    default: return false;
    }
}

// Offers the lines that suit the edge being dragged: a left edge either meets another left edge or
// stops to the right of a neighbour. Top and bottom handles get none, so they can snap in y alone.
QList<X> xLinesFor(Side side)
{
    switch (side) {
    case Side::left:
    case Side::topLeft:
    case Side::bottomLeft: return {X::leftEdges, X::right};
    case Side::right:
    case Side::topRight:
    case Side::bottomRight: return {X::left, X::rightEdges};
    default: return {};
    }
}

// A top edge pulled up either stops below a neighbour or meets its top edge. Left and right
// handles get no Y lines.
QList<Y> yLinesFor(Side side)
{
    switch (side) {
    case Side::top:
    case Side::topLeft:
    case Side::topRight: return {Y::bottom, Y::topEdges};
    case Side::bottom:
    case Side::bottomLeft:
    case Side::bottomRight: return {Y::top, Y::bottomEdges};
    default: return {};
    }
}

double snappedX(X line, const QRectF &f)
{
    switch (line) {
    case X::left: return f.left() - magnetGap;
    case X::leftEdges: return f.left();
    case X::rightEdges: return f.right();
    case X::right: return f.right() + magnetGap;
    case X::vertical: break;
    }
    return f.center().x();
}

double snappedY(Y line, const QRectF &f)
{
    switch (line) {
    case Y::bottom: return f.top() - magnetGap;
    case Y::bottomEdges: return f.top();
    case Y::topEdges: return f.bottom();
    case Y::top: return f.bottom() + magnetGap;
    default: break;
    }
    return f.center().y();
}

} // namespace

namespace Magnets {

MagnetAlignment alignFrameAmong(const QList<GridEntity> &others, const ScreenInfo &screen, bool overlay,
                                const QRectF &r)
{
    QList<GridEntity> candidates;
    bool overlapMode = false;
    // Takes the first overlapping entity in list order, not the nearest. With overlay on it
    // becomes the sole candidate, so neither the screen nor other widgets can pull the frame.
    const auto under = std::find_if(others.begin(), others.end(),
                                    [&](const GridEntity &e) { return e->frame().intersects(r); });
    if (under != others.end() && overlay) {
        candidates << *under;
        overlapMode = true;
    } else {
        candidates = others;
        candidates << std::make_shared<ScreenGridEntity>(screen);
    }
    // Drops entities on another screen and widgets without a window. This can remove the
    // overlapped widget too, and then the origin is returned as it came.
    candidates.removeIf([&](const GridEntity &e) {
        const auto s = e->screen();
        return !s || !sameScreen(*s, screen);
    });
    MagnetAlignment out;
    out.origin = r.topLeft();
    if (candidates.isEmpty())
        return out;
    sortByDistance(candidates, [&](const GridEntity &e) { return e->distanceBetweenCenters(r); });

    GridEntity xEntity, yEntity;
    std::optional<X> xLine;
    std::optional<Y> yLine;
    for (const GridEntity &e : candidates)
        if (const auto line = chosenLine(e->matchingXCorners(r), X::vertical)) {
            xEntity = e;
            xLine = line;
            if (const auto c = otherSideCorner(*line))
                out.rows << OtherRoutersHighlight{e, {*c}};
            break;
        }
    for (const GridEntity &e : candidates)
        if (const auto line = chosenLine(e->matchingYCorners(r), Y::horizontal)) {
            yEntity = e;
            yLine = line;
            const auto c = otherSideCorner(*line);
            if (!out.rows.isEmpty() && out.rows.first().entitie == e) {
                // Lined up with one widget on both axes: one row lights both.
                OtherRoutersHighlight merged = out.rows.first();
                if (c)
                    merged.highlights << *c;
                out.rows = {merged};
            } else if (c) {
                out.rows << OtherRoutersHighlight{e, {*c}};
            }
            break;
        }

    QRectF aligned = r;
    if (xEntity)
        aligned = xEntity->alignedFrameForX(*xLine, r);
    qInfo().noquote() << QStringLiteral("yRule is nil %1").arg(yEntity ? QStringLiteral("false") : QStringLiteral("true"));
    // canAlignY judges r as given, but the shift is applied to the frame already moved in X, so
    // that both moves are kept. An overlapped widget is aligned to without asking.
    if (yEntity && (overlapMode || yEntity->canAlignY(*yLine, r)))
        aligned = yEntity->alignedFrameForY(*yLine, aligned);
    out.corners = cornersFor(xLine, yLine);
    out.origin = aligned.topLeft();
    return out;
}

MagnetSnap magnitHighlightsAmong(const QList<GridEntity> &given, Side side, const QPointF &p)
{
    MagnetSnap out;
    out.point = SideScaling::SnappedPoint::of(p);
    // Set before the early return, so a run that matched nothing has an empty list and can be told
    // from a result without a list.
    out.result.corners = WidgetMagnitHighlightCorners{};
    if (given.isEmpty())
        return out;
    QList<GridEntity> candidates = given;
    sortByDistance(candidates, [&](const GridEntity &e) { return e->distanceToCenter(p); });

    GridEntity xEntity, yEntity;
    std::optional<X> xLine;
    std::optional<Y> yLine;
    const QList<X> xLines = xLinesFor(side);
    const QList<Y> yLines = yLinesFor(side);
    for (const GridEntity &e : candidates) {
        const QRectF f = e->frame();
        const auto hit = std::find_if(xLines.begin(), xLines.end(), [&](X line) { return hitX(line, f, p); });
        if (hit != xLines.end()) {
            xEntity = e;
            xLine = *hit;
            // Unlike in alignFrameAmong, a row is added even when the entity has no side to light,
            // and an entity hit on both axes gets two rows.
            out.result.rows << OtherRoutersHighlight{e, cornerList(otherSideCorner(*hit))};
            break;
        }
    }
    for (const GridEntity &e : candidates) {
        const QRectF f = e->frame();
        const auto hit = std::find_if(yLines.begin(), yLines.end(), [&](Y line) { return hitY(line, f, p); });
        if (hit != yLines.end()) {
            yEntity = e;
            yLine = *hit;
            out.result.rows << OtherRoutersHighlight{e, cornerList(otherSideCorner(*hit))};
            break;
        }
    }
    // The kept aspect ratio leaves one free coordinate, so x wins when both axes hit. The other is
    // left empty, which makes sideFrameForPoint size a corner by the snapped one.
    if (xEntity)
        out.point = {snappedX(*xLine, xEntity->frame()), std::nullopt};
    else if (yEntity)
        out.point = {std::nullopt, snappedY(*yLine, yEntity->frame())};
    out.result.corners = cornersFor(xLine, yLine);
    return out;
}

} // namespace Magnets

// Leaves out the given router, which would otherwise line up with its own frame. The entities hold
// bare router pointers and travel on in the result rows, so they must not be used after a router
// is gone. Without a manager the list is empty and only a screen can be snapped to.
QList<GridEntity> WidgetsGridManager::otherRouters(WidgetRouter *router) const
{
    QList<GridEntity> out;
    if (!m_manager)
        return out;
    for (WidgetRouter *r : m_manager->routers())
        if (r != router)
            out << std::make_shared<RouterGridEntity>(r);
    return out;
}

MagnetAlignment WidgetsGridManager::alignFrame(WidgetRouter *router, const ScreenInfo &screen, bool overlay,
                                               const QRectF &frame) const
{
    return Magnets::alignFrameAmong(otherRouters(router), screen, overlay, frame);
}

MagnetAlignment WidgetsGridManager::alignRouter(WidgetRouter *router, bool overlay, const QPointF &origin) const
{
    BaseWindowController *widget = router ? router->widget() : nullptr;
    // The screen is found from where the window is now, not from the proposed origin. Without a
    // window or such a screen the origin comes back unchanged with nothing to light.
    const auto screen = widget && widget->widgetWindow() ? screenHoldingFrame(widget->frame()) : std::nullopt;
    if (!screen) {
        MagnetAlignment unchanged;
        unchanged.origin = origin;
        return unchanged;
    }
    return alignFrame(router, *screen, overlay, QRectF(origin, widget->frame().size()));
}

MagnetSnap WidgetsGridManager::magnitHighlights(Side side, WidgetRouter *router, const QPointF &point) const
{
    QList<GridEntity> candidates = otherRouters(router);
    // Tests the full frame, so a point outside the visible part still finds its screen. Widgets on
    // other screens stay in the list here; distance and reach alone decide.
    for (const ScreenInfo &s : ScreenSet::screens())
        if (s.frame.contains(point)) {
            candidates << std::make_shared<ScreenGridEntity>(s);
            break;
        }
    return Magnets::magnitHighlightsAmong(candidates, side, point);
}
