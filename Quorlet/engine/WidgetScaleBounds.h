#pragma once

#include <QString>

// The scale range of a widget variant, by its layout name.
namespace WidgetScaleBounds {
inline constexpr double kMaximumScale = 2.5;
double minimumScale(const QString &nibName);
// A value from storage brought into [minimum, maximum]; not-a-number gives 1.0
// (itself clamped), infinities the nearest bound.
double clamp(const QString &nibName, double scale);
} // namespace WidgetScaleBounds
