/*
 * Answers questions about the attached screens: which one a rectangle lies on, what text
 * identifies their arrangement, and where a frame that is off every screen should move. The
 * lookups take the first match in list order and fall back to the first screen, so the provider's
 * order decides the result.
 */
#include "engine/ScreenSet.h"

#include <algorithm>
#include <cmath>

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
    // Infinities and NaN return early, since the step that appends ".0" would otherwise turn them
    // into "inf.0" and "nan.0".
    if (std::isinf(value))
        return value > 0 ? QStringLiteral("inf") : QStringLiteral("-inf");
    if (std::isnan(value))
        return QStringLiteral("nan");
    // The largest double needs 309 digits in fixed notation and the smallest about 326 characters,
    // so 400 is enough for any value and the error code needs no check.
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
    // The bounds start inverted so that the first screen replaces them. Two 1440 x 900 screens
    // side by side from the origin give "0.0-2880.0 && 0.0-900.0", and an empty list gives
    // "inf--inf && inf--inf".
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
    // List order decides here, not the size of the overlap: a rectangle mostly on the second
    // screen still yields the first if it reaches into it.
    for (const ScreenInfo &s : list)
        if (s.frame.intersects(rect))
            return s;
    if (list.isEmpty())
        return std::nullopt;
    return list.first();
}

QRectF frameOnNearestScreen(const QRectF &frame, const QList<ScreenInfo> &list)
{
    if (frame.width() <= 0 || frame.height() <= 0 || !std::isfinite(frame.x()) || !std::isfinite(frame.y()))
        return frame;
    const ScreenInfo *nearest = nullptr;
    double nearestDistance = 0;
    for (const ScreenInfo &s : list) {
        const QRectF overlap = s.frame.intersected(frame);
        if (overlap.width() > 0 && overlap.height() > 0)
            return frame;
        // Each value is the gap along one axis, zero where the ranges overlap. A frame starting at
        // x = 3000 is 1560 from a screen that ends at 1440.
        const double dx = std::max({0.0, s.frame.left() - frame.right(), frame.left() - s.frame.right()});
        const double dy = std::max({0.0, s.frame.top() - frame.bottom(), frame.top() - s.frame.bottom()});
        const double distance = std::hypot(dx, dy);
        if (!nearest || distance < nearestDistance) {
            nearest = &s;
            nearestDistance = distance;
        }
    }
    if (!nearest)
        return frame;
    // y grows upward: the screen's top edge is its frame's bottom() in Qt's terms.
    const QRectF s = nearest->frame;
    // The width test also protects std::clamp, which needs its lower bound not to exceed the
    // upper. A frame 200 wide at x = 3000 lands at 1240 on a screen from 0 to 1440.
    const double x = frame.width() > s.width() ? s.left()
                                               : std::clamp(frame.left(), s.left(), s.right() - frame.width());
    // A frame 1000 high on a screen from 0 to 900 gets y = -100, so its top edge meets the
    // screen's and the excess hangs below.
    const double y = frame.height() > s.height() ? s.bottom() - frame.height()
                                                 : std::clamp(frame.top(), s.top(), s.bottom() - frame.height());
    return QRectF(QPointF(x, y), frame.size());
}

QRectF frameOnNearestScreen(const QRectF &frame) { return frameOnNearestScreen(frame, screens()); }

bool sameSize(const QSizeF &a, const QSizeF &b) { return a.width() == b.width() && a.height() == b.height(); }

} // namespace ScreenSet
