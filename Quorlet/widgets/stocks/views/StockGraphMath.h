#pragma once

#include "widgets/stocks/StockPriceValue.h"

#include <QList>
#include <QPainterPath>
#include <QPointF>
#include <QSizeF>
#include <optional>

// The geometry of the stock price charts, in y-up points of the graph's own
// bounds ((0, 0) is the bottom-left corner), worked out once per history or
// size change and painted from the cache.
//
// Prices map between a margin of 16 points at the bottom and `heightInset - 16`
// at the top; the newest price sits at the right. Points whose price is not a
// finite number are left out (they would spoil the minimum and maximum), and a
// graph smaller than its margins draws flat instead of upside down.
namespace StockGraphMath {

// Stable sort by time, newest first (points of equal time keep their order).
QList<StockPriceHistory> newestFirst(const QList<StockPriceHistory> &history);

struct Geometry
{
    // The chart points, newest first.
    QList<QPointF> points;
    // The flat run from the oldest point to x = -5, when the points end right of 0.
    std::optional<QPointF> flatEnd;
    // Level of the newest price (reference line, marker); none without a finite newest price.
    std::optional<double> newestY;
    bool isEmpty() const { return points.isEmpty(); }
};

enum class Form {
    // Newest at x = width + 2, a step of width / n, the oldest at 2 + step.
    Area,
    // Newest at x = width - 4, a step of (width - 4) / n, the oldest at step.
    Line
};

// history: newest first. heightInset: 32 for most designs (60 for one).
Geometry make(const QSizeF &size, const QList<StockPriceHistory> &history, Form form = Form::Area,
              double heightInset = 32.0);

// The level of the newest price with another bottom margin (the knob of one
// design sits at 12 instead of 16); none without a finite newest price.
std::optional<double> newestLevel(const QSizeF &size, const QList<StockPriceHistory> &history, double bottom,
                                  double heightInset = 32.0);

// The open line through the points (and the flat run), y-up.
QPainterPath linePath(const Geometry &g);
// The line closed below the bounds (right edge at width + 2, bottom at -5,
// left edge at -5): the area under the line, y-up.
QPainterPath areaPath(const Geometry &g, const QSizeF &size);

} // namespace StockGraphMath
