/*
 * Turns a price history into chart points and painter paths. Prices are stripped of non-finite
 * values, scaled by their minimum and range, and laid out from the right edge leftwards at an even
 * step, whatever their times; linePath and areaPath then only join the stored points. make and
 * newestLevel do not sort, so a history that is not yet newest first has to go through newestFirst
 * before them.
 */
#include "widgets/stocks/views/StockGraphMath.h"

#include <algorithm>
#include <cmath>

namespace StockGraphMath {

QList<StockPriceHistory> newestFirst(const QList<StockPriceHistory> &history)
{
    QList<StockPriceHistory> sorted = history;
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const StockPriceHistory &a, const StockPriceHistory &b) { return a.time > b.time; });
    return sorted;
}

namespace {

struct Range
{
    double minimum = 0;
    double range = 1;
};

QList<double> finitePrices(const QList<StockPriceHistory> &history)
{
    QList<double> prices;
    prices.reserve(history.size());
    for (const StockPriceHistory &h : history)
        if (std::isfinite(h.curency))
            prices.append(h.curency);
    return prices;
}

// The list must not be empty, since both iterators are dereferenced; make and newestLevel check
// that first.
Range rangeOf(const QList<double> &prices)
{
    const auto [lo, hi] = std::minmax_element(prices.begin(), prices.end());
    Range r;
    r.minimum = *lo;
    r.range = *hi - *lo;
    // Equal prices would give 0 / 0 in level. For 50 and 50 the range becomes 100, and (50 - 50) /
    // 100 puts the line on the bottom margin.
    if (r.range == 0)
        r.range = *hi > 0 ? 2 * *hi : 1;
    return r;
}

double level(double price, const Range &r, double drawable, double bottom)
{
    // With a drawable height of 100 and a bottom of 16, a price of 15 between 10 and 20 gives 0.5
    // * 100 + 16 = 66. NaN can still arise when the range of huge prices overflows to infinity.
    const double y = (price - r.minimum) / r.range * drawable + bottom;
    return std::isnan(y) ? 0.0 : y;
}

} // namespace

Geometry make(const QSizeF &size, const QList<StockPriceHistory> &history, Form form, double heightInset)
{
    Geometry g;
    const QList<double> prices = finitePrices(history);
    if (prices.isEmpty())
        return g;
    const Range r = rangeOf(prices);
    const double drawable = std::max(0.0, size.height() - heightInset);
    const qsizetype n = prices.size();
    const double width = size.width();
    double x = form == Form::Area ? width + 2 : width - 4;
    // n counts the finite prices only, so a dropped point leaves no gap. Width 100 and four prices
    // give x = 102, 77, 52, 27 for Area and 96, 72, 48, 24 for Line.
    const double step = (form == Form::Area ? width : width - 4) / double(n);
    g.points.reserve(n);
    double y = 0;
    for (double price : prices) {
        y = level(price, r, drawable, 16);
        g.points.append(QPointF(x, y));
        x -= step;
    }
    // Mathematically the area form ends at x = 2 and the line form at 0; a
    // small residue of the repeated subtraction is no run worth drawing.
    if (x > 1e-6)
        g.flatEnd = QPointF(-5, y);
    if (!history.isEmpty() && std::isfinite(history.first().curency))
        g.newestY = level(history.first().curency, r, drawable, 16);
    return g;
}

std::optional<double> newestLevel(const QSizeF &size, const QList<StockPriceHistory> &history, double bottom,
                                  double heightInset)
{
    const QList<double> prices = finitePrices(history);
    // A non-empty price list implies a non-empty history, so first() is valid here; the order of
    // the two tests matters.
    if (prices.isEmpty() || !std::isfinite(history.first().curency))
        return std::nullopt;
    return level(history.first().curency, rangeOf(prices), std::max(0.0, size.height() - heightInset), bottom);
}

QPainterPath linePath(const Geometry &g)
{
    QPainterPath path;
    if (g.points.isEmpty())
        return path;
    path.moveTo(g.points.first());
    for (qsizetype i = 1; i < g.points.size(); ++i)
        path.lineTo(g.points[i]);
    if (g.flatEnd)
        path.lineTo(*g.flatEnd);
    return path;
}

QPainterPath areaPath(const Geometry &g, const QSizeF &size)
{
    QPainterPath path;
    if (g.points.isEmpty())
        return path;
    // size must be the one given to make, so that this corner lies straight below the newest point
    // of the Area form.
    path.moveTo(size.width() + 2, -5);
    for (const QPointF &p : g.points)
        path.lineTo(p);
    if (g.flatEnd)
        path.lineTo(*g.flatEnd);
    path.lineTo(-5, -5);
    path.closeSubpath();
    return path;
}

} // namespace StockGraphMath
