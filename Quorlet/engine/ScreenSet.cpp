#include "engine/ScreenSet.h"

#include <charconv>
#include <cmath>
#include <limits>

namespace ScreenSet {

QList<ScreenInfo> screens() { return ScreenGeometry::provider().screens(); }

std::optional<ScreenInfo> mainScreen()
{
    const QList<ScreenInfo> list = screens();
    if (list.isEmpty())
        return std::nullopt;
    return list.first();
}

QString keyNumber(double value)
{
    if (std::isinf(value))
        return value > 0 ? QStringLiteral("inf") : QStringLiteral("-inf");
    if (std::isnan(value))
        return QStringLiteral("nan");
    char buffer[400];
    // Fixed notation without a precision gives the shortest round-trip digits.
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed);
    QString text = QString::fromLatin1(buffer, int(result.ptr - buffer));
    if (!text.contains(QLatin1Char('.')))
        text += QStringLiteral(".0");
    return text;
}

QString screenSetKey(const QList<ScreenInfo> &list)
{
    double minX = std::numeric_limits<double>::infinity();
    double maxX = -std::numeric_limits<double>::infinity();
    double minY = std::numeric_limits<double>::infinity();
    double maxY = -std::numeric_limits<double>::infinity();
    for (const ScreenInfo &s : list) {
        minX = std::min(minX, s.frame.left());
        minY = std::min(minY, s.frame.top()); // y-up: top() is the minimum y
        maxX = std::max(maxX, s.frame.right());
        maxY = std::max(maxY, s.frame.bottom());
    }
    return keyNumber(minX) + QLatin1Char('-') + keyNumber(maxX) + QStringLiteral(" && ") + keyNumber(minY)
           + QLatin1Char('-') + keyNumber(maxY);
}

QString screenSetKey() { return screenSetKey(screens()); }

QRectF frameOfScreenContaining(const QRectF &rect)
{
    const QList<ScreenInfo> list = screens();
    for (const ScreenInfo &s : list)
        if (s.frame.contains(rect))
            return s.frame;
    return list.isEmpty() ? QRectF() : list.first().frame;
}

std::optional<ScreenInfo> screenIntersecting(const QRectF &rect)
{
    const QList<ScreenInfo> list = screens();
    for (const ScreenInfo &s : list)
        if (s.frame.intersects(rect))
            return s;
    if (list.isEmpty())
        return std::nullopt;
    return list.first();
}

bool sameSize(const QSizeF &a, const QSizeF &b) { return a.width() == b.width() && a.height() == b.height(); }

} // namespace ScreenSet
