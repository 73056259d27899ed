/*
 * Turns raw memory figures into display texts and picks the bar's colour from the level. The
 * functions keep no state between calls, so they can be called in any order.
 */
#include "widgets/memory/RamFormatting.h"

#include "uikit/Formatters.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace RamFormatting {

RamDisplayValues format(double total, double used, double usage, const QString &units)
{
    RamDisplayValues v;
    v.used = fixedPointText(1, used);
    v.total = fixedPointText(1, total);
    // Taken from the raw figures, not from the rounded texts: 15.96 total and 10.44 used show as
    // 16.0 and 10.4 but give 5.5 free.
    v.free = fixedPointText(1, total - used);

    // A zero total makes the fraction NaN; converting that to an integer is
    // undefined, so only finite fractions in range become a percentage.
    qint64 p = 0;
    const double scaled = usage * 100.0;
    if (std::isfinite(scaled)) {
        const double limit = 1e15;
        // The clamp keeps the value within qint64 before the cast; 0.657 becomes 65.7 and then 65.
        p = static_cast<qint64>(std::trunc(std::clamp(scaled, -limit, limit)));
    }
    v.usage = QString::asprintf("%lld %%", static_cast<long long>(p));
    v.percent = QString::number(p);

    const double progress = used / total;
    v.progress = std::isfinite(progress) ? progress : 0.0;
    v.units = units;
    return v;
}

float unitsCoeff(qint64 index)
{
    switch (index) {
    case 1: return 1024.0f;
    case 2: return 1048576.0f;
    case 3: return 1073741824.0f;
    default: return 1.0f;
    }
}

QString unitsText(qint64 index)
{
    switch (index) {
    case 1: return QStringLiteral("MB");
    case 2: return QStringLiteral("kB");
    case 3: return QStringLiteral("b");
    default: return QStringLiteral("GB");
    }
}

QColor defaultAmber()
{
    return QColor::fromRgbF(1.0f, 0.722f, 0.0f, 1.0f);
}

QColor barColor(double progress, const std::optional<QColor> &shapeColor)
{
    if (!shapeColor)
        return QColor(); // no look applied yet: an uncoloured bar
    const QColor amber = defaultAmber();
    const QColor c = *shapeColor;
    // The tolerance absorbs the rounding of QColor's 16-bit channels, so an unchanged default
    // still counts as amber.
    auto same = [](float a, float b) { return std::fabs(a - b) < 1e-4f; };
    if (!(same(c.redF(), amber.redF()) && same(c.greenF(), amber.greenF())
          && same(c.blueF(), amber.blueF()) && same(c.alphaF(), amber.alphaF())))
        return c;
    // Both limits are strict: 0.2 and 0.8 themselves stay amber.
    if (progress < 0.2)
        return QColor::fromRgbF(0.463f, 0.655f, 0.0f, 1.0f);
    if (progress > 0.8)
        return QColor::fromRgbF(1.0f, 0.506f, 0.0f, 1.0f);
    return amber;
}

} // namespace RamFormatting
