#pragma once

#include <QColor>
#include <QGradient>
#include <QList>
#include <QPointF>
#include <QRectF>

// A gradient as the layer helpers describe it: colours at stops from 0 to 1
// between two points in the unit space of the rectangle it fills. Unit points
// are y-up, (0, 0) the bottom-left and (1, 1) the top-right corner.
struct QRLGradient
{
    enum class Type { Axial, Radial, Conic };

    Type type = Type::Axial;
    QList<QColor> colors;
    QList<double> locations; // empty: colours spread evenly
    QPointF startPoint;
    QPointF endPoint;

    // The gradient for a rectangle in Qt coordinates (y down).
    // Axial runs from start to end. Radial is centred on start with the radius
    // reaching end along each axis (an ellipse over non-square rectangles).
    // Conic turns around start, beginning at the direction of end.
    QBrush brushFor(const QRectF &rect) const;

    bool isEmpty() const { return colors.isEmpty(); }
    bool operator==(const QRLGradient &) const = default;
};
