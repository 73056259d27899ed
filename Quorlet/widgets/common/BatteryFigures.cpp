/*
 * Turns a charge fraction or a number of seconds into display text and a drawable level, keeping
 * no state; both percent texts build on one whole-percent conversion.
 */
#include "widgets/common/BatteryFigures.h"

#include "uikit/Formatters.h"
#include "uikit/Localization.h"
#include "widgets/common/LoadMath.h"

#include <algorithm>
#include <cmath>

namespace BatteryFigures {

std::optional<qint64> wholePercent(float fraction)
{
    return LoadMath::wholePercent(fraction);
}

QString percentNumber(float fraction)
{
    const auto p = wholePercent(fraction);
    return p ? QString::number(*p) : QStringLiteral("-");
}

QString percentText(float fraction)
{
    return percentNumber(fraction) + QStringLiteral(" %");
}

QString estimatedTimeText(qint64 seconds)
{
    if (seconds < 0)
        return QString();
    const qint64 m = (seconds / 60) % 60;
    if (seconds >= 3600) {
        // Whole hours plus whole minutes as a fraction, leftover seconds dropped: 5400 s gives 1 +
        // 30/60 = 1.5.
        const float value = float(seconds / 3600) + float(m) / 60.0f;
        return fixedPointText(1, double(value)) + QLatin1Char(' ') + Localization::localized(QStringLiteral("h"));
    }
    if (m != 0)
        return QString::number(m) + QLatin1Char(' ') + Localization::localized(QStringLiteral("m"));
    return QString::number(seconds % 60) + QLatin1Char(' ') + Localization::localized(QStringLiteral("s"));
}

double drawnFraction(float fraction)
{
    // Tested before the clamp because comparisons with NaN are false, so the clamp would hand NaN
    // back.
    if (!std::isfinite(fraction))
        return 1.0;
    return std::clamp(double(fraction), 0.0, 1.0);
}

} // namespace BatteryFigures
