/*
 * Turns a gradient described in unit y-up coordinates into a QBrush laid out for one rectangle.
 * brushFor maps the start and end points into that rectangle, picks the Qt gradient for the type
 * and has fillStops load the colours. The points are baked into the brush, so a rectangle that
 * moves or resizes needs a new one.
 */
#include "uikit/Gradient.h"

#include "platform/ScreenGeometry.h"

#include <QBrush>
#include <QLinearGradient>
#include <QConicalGradient>
#include <QRadialGradient>
#include <QTransform>
#include <QtMath>

namespace {
// Unit y-up point -> point inside rect in Qt coordinates.
QPointF place(const QPointF &unit, const QRectF &rect)
{
    const QPointF flipped = ScreenGeometry::pointToQt(unit, QRectF(0, 0, 1, 1));
    // The flip happens in the unit square first, then the result is stretched: in a rectangle at
    // (10, 20) sized 100 by 50, the unit point (0, 1) lands on (10, 20), its top-left corner.
    return QPointF(rect.x() + flipped.x() * rect.width(), rect.y() + flipped.y() * rect.height());
}

void fillStops(QGradient &g, const QList<QColor> &colors, const QList<double> &locations)
{
    QGradientStops stops;
    const qsizetype n = colors.size();
    for (qsizetype i = 0; i < n; ++i) {
        // Locations count only when there is one per colour; otherwise they are ignored and three
        // colours sit at 0, 0.5 and 1. The n > 1 test avoids dividing by zero.
        double at = locations.size() == n ? locations[i] : (n > 1 ? double(i) / double(n - 1) : 0.0);
        stops.append({qBound(0.0, at, 1.0), colors[i]});
    }
    // QGradient wants ascending stops; equal positions keep their order.
    std::stable_sort(stops.begin(), stops.end(),
                     [](const QGradientStop &a, const QGradientStop &b) { return a.first < b.first; });
    g.setStops(stops);
}
} // namespace

QBrush QRLGradient::brushFor(const QRectF &rect) const
{
    if (colors.isEmpty())
        return QBrush();
    if (colors.size() == 1)
        return QBrush(colors.first());
    const QPointF s = place(startPoint, rect);
    const QPointF e = place(endPoint, rect);
    switch (type) {
    case Type::Axial: {
        QLinearGradient g(s, e);
        fillStops(g, colors, locations);
        return QBrush(g);
    }
    case Type::Radial: {
        // Draw a unit circle gradient and stretch it to the ellipse.
        const double rx = std::abs(e.x() - s.x());
        const double ry = std::abs(e.y() - s.y());
        const double r = std::max(1e-6, std::max(rx, ry));
        QRadialGradient g(QPointF(0, 0), 1.0);
        fillStops(g, colors, locations);
        QBrush brush(g);
        QTransform t;
        t.translate(s.x(), s.y());
        // An axis without extent borrows the other's radius, because a zero scale could not be
        // inverted.
        t.scale(rx > 0 ? rx : r, ry > 0 ? ry : r);
        brush.setTransform(t);
        return brush;
    }
    case Type::Conic: {
        // Qt turns counter-clockwise from the given angle; start at end's direction.
        const double angle = qRadiansToDegrees(std::atan2(-(e.y() - s.y()), e.x() - s.x()));
        // The y difference is negated above because Qt's y axis points down while the angle counts
        // counter-clockwise.
        QConicalGradient g(s, angle);
        fillStops(g, colors, locations);
        return QBrush(g);
    }
    }
    return QBrush();
}
