#pragma once

#include "engine/magnets/MagnetCorners.h"
#include "platform/ScreenGeometry.h"

#include <QRectF>
#include <memory>
#include <optional>

class HighlightedCornerWindowController;
class WidgetRouter;

// Something a widget can snap to: a screen or another widget. Frames are y-up
// global points.
class GridEntities
{
public:
    virtual ~GridEntities() = default;

    virtual QRectF frame() const = 0;
    // The screen the entity is on; none for a widget without a window.
    virtual std::optional<ScreenInfo> screen() const = 0;
    // Where this entity's corners are shown; none for a screen.
    virtual HighlightedCornerWindowController *highlightController() const = 0;
    // The lines offered, in the order they are tried.
    virtual QList<WidgetMagnitHighlightXCorner> xCorners() const = 0;
    virtual QList<WidgetMagnitHighlightYCorner> yCorners() const = 0;
    // r moved along one axis so that it sits on the line.
    virtual QRectF alignedFrameForX(WidgetMagnitHighlightXCorner line, const QRectF &r) const = 0;
    virtual QRectF alignedFrameForY(WidgetMagnitHighlightYCorner line, const QRectF &r) const = 0;
    // Whether a matched Y line may be applied to r.
    virtual bool canAlignY(WidgetMagnitHighlightYCorner line, const QRectF &r) const = 0;
    // Whether r is within reach of the line.
    virtual bool matchesY(WidgetMagnitHighlightYCorner line, const QRectF &r) const = 0;
    virtual bool matchesX(WidgetMagnitHighlightXCorner line, const QRectF &r) const = 0;
    // The widget's router for a widget entity.
    virtual WidgetRouter *router() const { return nullptr; }

    double distanceBetweenCenters(const QRectF &r) const;
    double distanceToCenter(const QPointF &p) const;
    QList<WidgetMagnitHighlightXCorner> matchingXCorners(const QRectF &r) const;
    QList<WidgetMagnitHighlightYCorner> matchingYCorners(const QRectF &r) const;
};

using GridEntity = std::shared_ptr<GridEntities>;

// A screen: its visible frame's edges catch a widget 5 to 15 points away and
// place it 8 points inside; the bottom of the full frame catches it too.
class ScreenGridEntity : public GridEntities
{
public:
    explicit ScreenGridEntity(ScreenInfo screen) : m_screen(std::move(screen)) {}

    QRectF frame() const override { return m_screen.visibleFrame; }
    std::optional<ScreenInfo> screen() const override { return m_screen; }
    HighlightedCornerWindowController *highlightController() const override { return nullptr; }
    QList<WidgetMagnitHighlightXCorner> xCorners() const override;
    QList<WidgetMagnitHighlightYCorner> yCorners() const override;
    QRectF alignedFrameForX(WidgetMagnitHighlightXCorner line, const QRectF &r) const override;
    QRectF alignedFrameForY(WidgetMagnitHighlightYCorner line, const QRectF &r) const override;
    bool canAlignY(WidgetMagnitHighlightYCorner, const QRectF &) const override { return true; }
    bool matchesY(WidgetMagnitHighlightYCorner line, const QRectF &r) const override;
    bool matchesX(WidgetMagnitHighlightXCorner line, const QRectF &r) const override;

private:
    ScreenInfo m_screen;
};

// The lines of a placed widget: beside it with a gap of 8 (caught at 4 to 14),
// its edges and its centre lines. Subclasses say where the frame comes from.
class WidgetFrameGridEntity : public GridEntities
{
public:
    QList<WidgetMagnitHighlightXCorner> xCorners() const override;
    QList<WidgetMagnitHighlightYCorner> yCorners() const override;
    QRectF alignedFrameForX(WidgetMagnitHighlightXCorner line, const QRectF &r) const override;
    QRectF alignedFrameForY(WidgetMagnitHighlightYCorner line, const QRectF &r) const override;
    bool canAlignY(WidgetMagnitHighlightYCorner line, const QRectF &r) const override;
    bool matchesY(WidgetMagnitHighlightYCorner line, const QRectF &r) const override;
    bool matchesX(WidgetMagnitHighlightXCorner line, const QRectF &r) const override;
};

// A widget router: its window's frame (the saved frame without a window), the
// screen holding most of that window, its controller for highlights.
class RouterGridEntity : public WidgetFrameGridEntity
{
public:
    explicit RouterGridEntity(WidgetRouter *router) : m_router(router) {}

    QRectF frame() const override;
    std::optional<ScreenInfo> screen() const override;
    HighlightedCornerWindowController *highlightController() const override;
    WidgetRouter *router() const override { return m_router; }

private:
    WidgetRouter *m_router;
};

// The screen, among the attached ones, that holds most of a y-up frame.
std::optional<ScreenInfo> screenHoldingFrame(const QRectF &frame);
// Screens are the same when their names and frames are.
bool sameScreen(const ScreenInfo &a, const ScreenInfo &b);

// Another entity lined up with, and the sides to light on it (maybe none).
struct OtherRoutersHighlight
{
    GridEntity entitie;
    WidgetMagnitHighlightCorners highlights;
};
