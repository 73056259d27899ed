#pragma once

#include "engine/magnets/GridEntities.h"
#include "engine/magnets/SideScaling.h"

#include <QList>
#include <QPointF>

class WidgetManager;
class WidgetRouter;

// What one alignment yields: the origin to place at, the sides to light on the
// moved widget and the rows for the entities it lined up with.
struct MagnetAlignment
{
    QPointF origin;
    WidgetMagnitHighlightCorners corners;
    QList<OtherRoutersHighlight> rows;
};

// The magnet step of a side scale: the snapped point and what to light. An
// empty result (grid off, or dropped by a clamp) has no own corner list.
struct MagnetResult
{
    std::optional<WidgetMagnitHighlightCorners> corners;
    QList<OtherRoutersHighlight> rows;
};

struct MagnetSnap
{
    SideScaling::SnappedPoint point;
    MagnetResult result;
};

namespace Magnets {

// The alignment rules over given entities, kept apart from the manager so that
// the tables can be checked on plain frames. others: every other widget in
// the manager's order; screen: the screen the frame is placed on.
MagnetAlignment alignFrameAmong(const QList<GridEntity> &others, const ScreenInfo &screen, bool overlay,
                                const QRectF &frame);
// candidates: the other widgets, then the screen under the point if any.
MagnetSnap magnitHighlightsAmong(const QList<GridEntity> &candidates, SideScaling::Side side, const QPointF &point);

} // namespace Magnets

// Aligns moved, dragged-in and side-scaled widgets to the other widgets and
// the screen edges while the grid switch is on. Keeps nothing but its manager:
// every call reads the current window frames and screens. The widget manager
// owns the one instance and every router uses it.
class WidgetsGridManager
{
public:
    explicit WidgetsGridManager(WidgetManager *manager) : m_manager(manager) {}
    virtual ~WidgetsGridManager() = default;

    WidgetManager *manager() const { return m_manager; }
    void setManager(WidgetManager *manager) { m_manager = manager; }

    // router: the widget being moved, null for a new widget dragged in.
    virtual MagnetAlignment alignFrame(WidgetRouter *router, const ScreenInfo &screen, bool overlay,
                                       const QRectF &frame) const;
    // The router's window placed at origin, on the window's screen.
    virtual MagnetAlignment alignRouter(WidgetRouter *router, bool overlay, const QPointF &origin) const;
    // Snaps the dragged point of a side scale.
    virtual MagnetSnap magnitHighlights(SideScaling::Side side, WidgetRouter *router, const QPointF &point) const;

private:
    QList<GridEntity> otherRouters(WidgetRouter *router) const;

    WidgetManager *m_manager;
};
