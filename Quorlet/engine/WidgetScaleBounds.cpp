/*
 * Limits widget scales between a minimum that depends on the layout and one shared maximum.
 */
#include "engine/WidgetScaleBounds.h"

#include "engine/WidgetKind.h"

#include <cmath>

namespace WidgetScaleBounds {

double minimumScale(const QString &nibName) { return WidgetKinds::minimumScale(nibName); }

double clamp(const QString &nibName, double scale)
{
    const double low = minimumScale(nibName);
    // Not-a-number fails both comparisons below, so it is replaced first.
    if (std::isnan(scale))
        scale = 1.0;
    if (scale < low)
        return low;
    if (scale > kMaximumScale)
        return kMaximumScale;
    return scale;
}

} // namespace WidgetScaleBounds
