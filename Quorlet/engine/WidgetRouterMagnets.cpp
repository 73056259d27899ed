// The router's magnet duties: snapping a moved widget to the grid and scaling
// a widget by a dragged side or corner.
#include "engine/WidgetRouter.h"

#include "engine/BaseWidgetWindow.h"
#include "engine/BaseWindowController.h"
#include "engine/WidgetContentView.h"
#include "engine/WidgetManagerWidgetState.h"
#include "engine/WidgetRouterDelegate.h"
#include "engine/WidgetScaleBounds.h"
#include "engine/magnets/WidgetsGridManager.h"
#include "platform/UserDefaults.h"

#include <QDebug>
#include <algorithm>
#include <cmath>

namespace {

// Smallest width and height, in points, that minimumScaleForSize allows.
constexpr double kMinimumSidePoints = 20.0;

QString pointText(const SideScaling::SnappedPoint &p)
{
    // A coordinate the magnet step left without value prints as "none".
    auto text = [](const std::optional<double> &v) { return v ? QString::number(*v) : QStringLiteral("none"); };
    return QStringLiteral("(%1, %2)").arg(text(p.x), text(p.y));
}

} // namespace

// Turns a wanted origin into the aligned one and lights up the corners that matched. Without a
// grid manager the origin comes back unchanged and no highlight is touched; without a widget the
// alignment still runs, with overlay false.
QPointF WidgetRouter::widgetCalculateGridPosition(BaseWindowController *widget, const QPointF &origin)
{
    if (!m_gridManager)
        return origin;
    if (m_delegate) {
        // The last step's highlights are cleared before the new ones are set, or the reset could
        // wipe those as well.
        m_delegate->blackoutOtherWidgets(true, this);
        m_delegate->resetCornersForAllWidgetsWithExclude(this);
    }
    const bool overlay = widget ? !widget->isOverlayOff() : false;
    const MagnetAlignment aligned = m_gridManager->alignRouter(this, overlay, origin);
    if (widget)
        widget->highlightCorners(aligned.corners, false);
    for (const OtherRoutersHighlight &row : aligned.rows)
        if (HighlightedCornerWindowController *c = row.entitie->highlightController())
            c->highlightCorners(row.highlights, true);
    return aligned.origin;
}

void WidgetRouter::widgetNeedScaleTo(BaseWindowController *widget, const QPointF &point, int side,
                                     const QRectF &windowStartFrame)
{
    scaleByPoint(widget, side, point, windowStartFrame);
}

double WidgetRouter::minimumScale() const
{
    return m_state ? WidgetScaleBounds::minimumScale(m_state->nibName()) : WidgetScaleBounds::minimumScale(QString());
}

// The larger of the layout's minimum and the scales that bring each side to 20 points: for an
// unscaled 100 x 40, 20/100 = 0.2 and 20/40 = 0.5, so the result is at least 0.5. Both sizes must
// be above zero, which scaleByPoint checks before it calls.
double WidgetRouter::minimumScaleForSize(double width, double height) const
{
    return std::max({minimumScale(), kMinimumSidePoints / width, kMinimumSidePoints / height});
}

// Handles one pointer move of a resize: point, magnets, frame, scale, limits, then the delegate's
// consent before a frame or scale is stored. Frames are computed from the one at the press, not
// the current one, so rounding does not add up over many moves.
void WidgetRouter::scaleByPoint(BaseWindowController *widget, int rawSide, const QPointF &pointer,
                                const QRectF &start)
{
    using namespace SideScaling;
    const std::optional<Side> side = sideFromRaw(rawSide);
    // An unknown side or a missing widget changes no frame; the empty result only clears
    // highlights.
    if (!side || !widget) {
        showMagnitHighlights(widget, MagnetResult{});
        return;
    }
    std::optional<QSizeF> unscaled;
    if (WidgetContentView *content = widget->widgetContentView())
        unscaled = QSizeF(content->size());
    else if (m_delegate)
        unscaled = m_delegate->unscaledSizeWithRouter(this);
    // The negated comparisons also turn away not-a-number, which a plain <= 0 test would let
    // through. The divisions below need both sizes positive.
    if (!unscaled || !(unscaled->width() > 0) || !(unscaled->height() > 0)) {
        showMagnitHighlights(widget, MagnetResult{});
        return;
    }

    QPointF p(roundAway(pointer.x()), roundAway(pointer.y()));
    // A corner first moves onto the diagonal, so the magnets see a corner that
    // already keeps the aspect ratio.
    if (isCorner(*side))
        p = draggedCorner(*side, sideFrameForPoint(*side, start, SnappedPoint::of(p)));
    SnappedPoint snapped = SnappedPoint::of(p);
    qInfo().noquote() << QStringLiteral("[Scale by point] before = %1").arg(pointText(snapped));

    // Stays empty when the grid is off, so the highlight step at the end then only clears.
    MagnetResult magnets;
    if (!widget->isGridOff() && m_gridManager) {
        MagnetSnap snap = m_gridManager->magnitHighlights(*side, this, p);
        snapped = snap.point;
        magnets = std::move(snap.result);
        qInfo().noquote() << QStringLiteral("[Scale by point] after = %1").arg(pointText(snapped));
    }

    const QRectF q = sideFrameForPoint(*side, start, snapped);
    const double sx = q.width() / unscaled->width();
    const double sy = q.height() / unscaled->height();
    double scale = sx;
    // The axes can ask for different scales; the larger serves both, to keep the aspect ratio.
    // With unscaled 200 x 100 and a frame of 300 x 120, sx = 1.5 and sy = 1.2, so the scale is
    // 1.5.
    if (sx != sy) {
        qInfo().noquote() << QStringLiteral("Scale resize diff = %1").arg(std::abs(sx - sy));
        scale = std::max(sx, sy);
    }
    QRectF next = sideFrameForScale(*side, start, *unscaled, scale);

    const double clamped = scale > WidgetScaleBounds::kMaximumScale
                               ? WidgetScaleBounds::kMaximumScale
                               : std::max(scale, minimumScaleForSize(unscaled->width(), unscaled->height()));
    // Limiting the scale (3.0 becomes 2.5, for example) moves the edge off the line the magnets
    // found, so the highlights are dropped and the frame is built again.
    if (clamped != scale) {
        scale = clamped;
        magnets = MagnetResult{};
        next = sideFrameForScale(*side, start, *unscaled, scale);
    }

    // Clears the highlights and leaves frame and scale as the last accepted move set them.
    auto refuse = [this] {
        if (!m_delegate)
            return;
        m_delegate->blackoutOtherWidgets(true, this);
        m_delegate->resetCornersForAllWidgetsWithExclude(this);
    };
    if (next.width() < 0 || next.height() < 0) {
        refuse();
        return;
    }
    qInfo().noquote() << QStringLiteral("New scale = %1").arg(scale);
    qInfo().noquote() << QStringLiteral("New scale size = (%1, %2)").arg(next.width()).arg(next.height());
    // The delegate is asked about the final frame, after snapping and limits, and can still reject
    // it.
    if (!m_delegate || !m_delegate->canWithRouterMoveWidgetToPosition(this, next)) {
        refuse();
        return;
    }
    qInfo().noquote() << QStringLiteral("[RESIZE] scale = %1 frame = (%2, %3, %4, %5)")
                             .arg(scale)
                             .arg(next.x())
                             .arg(next.y())
                             .arg(next.width())
                             .arg(next.height());
    // The rounded frame decides the scale kept, not the clamped value.
    const double final = next.width() / unscaled->width();
    {
        // The frame and the scale it comes with are stored together.
        UserDefaults::Group oneWrite;
        m_delegate->updateFrameWithRouter(this, next);
        m_delegate->updateScaleWithRouter(this, final);
    }
    if (BaseWidgetWindow *window = widget->widgetWindow())
        window->setFrame(next, true);
    widget->setScale(final);
    showMagnitHighlights(widget, magnets);
}

// Clears old highlights before it sets new ones, so passing a result without corners is the way to
// clear alone.
void WidgetRouter::showMagnitHighlights(BaseWindowController *widget, const MagnetResult &result)
{
    if (m_delegate) {
        m_delegate->blackoutOtherWidgets(true, this);
        m_delegate->resetCornersForAllWidgetsWithExclude(this);
    }
    if (!result.corners || !widget)
        return;
    widget->highlightCorners(*result.corners, false);
    for (const OtherRoutersHighlight &row : result.rows) {
        HighlightedCornerWindowController *c = row.entitie->highlightController();
        if (!c)
            continue;
        c->highlightCorners(row.highlights, true);
        // A widget the dragged side lines up with stays bright even without corners.
        if (QWidget *window = c->highlightWindow()) {
            // A BaseWidgetWindow takes its alpha through its own method; other windows use Qt's
            // opacity.
            if (auto *w = qobject_cast<BaseWidgetWindow *>(window))
                w->setAlphaValue(1.0);
            else
                window->setWindowOpacity(1.0);
        }
    }
}
