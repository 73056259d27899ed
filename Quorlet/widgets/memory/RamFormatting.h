#pragma once

#include <QColor>
#include <QString>
#include <optional>

// The texts every memory variant shows, made once from the raw figures so that
// all variants agree on rounding.
struct RamDisplayValues
{
    QString used;    // "%.1f"
    QString total;   // "%.1f"
    QString usage;   // "65 %"
    double progress = 0; // used / total, 0 when that is not a finite number
    QString percent; // "65"
    QString free;    // total - used, "%.1f"
    QString units;
};

namespace RamFormatting {
// total and used are in the display unit; usage is the used fraction. The
// percentage is truncated, not rounded (0.999 gives 99). A fraction that is not
// finite (a sample with a zero total) shows as 0 % and an empty bar.
RamDisplayValues format(double total, double used, double usage, const QString &units);

// Display units by index: 0 GB (factor 1), 1 MB (1024), 2 kB (1048576),
// 3 b (1073741824); any other index reads as GB.
float unitsCoeff(qint64 index);
QString unitsText(qint64 index);

// The memory bar's colour rule: a look-chosen colour wins at every level; the
// default amber means "colour by level" (green below 0.2, orange-red above 0.8).
QColor defaultAmber();
QColor barColor(double progress, const std::optional<QColor> &shapeColor);
} // namespace RamFormatting
