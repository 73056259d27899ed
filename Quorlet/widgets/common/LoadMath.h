#pragma once

#include <QRectF>
#include <QString>
#include <QtGlobal>

#include <optional>
#include <vector>

// The arithmetic behind the CPU, memory and disk indicators, kept free of
// widgets so that every rule can be checked with worked numbers. Geometry here
// is y-up (origin bottom-left of the owning view); views flip it when painting.
namespace LoadMath {

// --- temperature -----------------------------------------------------------
// A reading is usable from 1 to 119 degrees; 0 means "no reading" and 120 or
// more is treated as a sensor fault.
inline bool hasTemperature(qint64 celsius) { return celsius >= 1 && celsius <= 119; }
// Alpha of temperature texts and pictures: full with a reading, dimmed without.
inline double temperatureAlpha(qint64 celsius) { return hasTemperature(celsius) ? 1.0 : 0.3; }
// "50 °C": whole degrees when the value is whole, one decimal otherwise.
QString temperatureText(double celsius);
// Fraction of a picture's height that shows a temperature (t / 120), kept in
// 0...1 so a faulty sensor never draws outside its picture.
double temperatureFill(qint64 celsius);

// --- load ------------------------------------------------------------------
// Mean of the per-core loads; 0 when there are no cores (never NaN).
float meanLoad(const float *loads, int count);
// The whole percent a load shows: the fraction dropped, not rounded (0.999 -> 99).
// Computed in single precision as the load itself is. A load that is not a
// finite number shows 0.
long loadPercent(float load);
// The same whole percent for the battery and fan figures, which must tell a
// missing value apart: none when the fraction is not a finite number or the
// product does not fit a 64-bit integer (no conversion runs then).
std::optional<qint64> wholePercent(float fraction);
// prefix + "<n> %": the prefix stands directly before the number.
QString loadText(const QString &prefix, float load);

// --- per-core bars ---------------------------------------------------------
enum class BarFamily {
    Gradient,   // one row, width by core count
    Grid,       // one or two rows of inset, bordered bars
    Compact,    // one row, its own width table
    Fill,       // one row, bars as wide as their slot allows minus 4
};
// Rows of the grid family: 1 up to 8 cores, 2 above.
int gridRows(int cores);
// Bars in the fullest row of the grid family. With an odd count above 8 the
// bottom row takes the extra bar so every core keeps a bar of its own.
int gridColumns(int cores);
// Width of one bar for `cores` bars in a view `width` wide.
double barWidth(BarFamily family, int cores, double width);
// Frames of all bars, in core order, y-up. Never divides by zero: a row with a
// single bar puts it at x 0.
std::vector<QRectF> barFrames(BarFamily family, int cores, double width, double height);

// --- arc gauge needle ------------------------------------------------------
// Needle angle in radians, anticlockwise from the positive x axis measured
// relative to straight up: +135 deg at 0, 0 at 0.5, -135 deg at 1.
double needleAngle(double percent);
struct NeedleMove
{
    bool twoStages = false;
    double firstTarget = 0;     // radians
    double firstSeconds = 0;    // duration of the first stage (never negative)
    double secondTarget = 0;    // radians; only when twoStages
    double secondSeconds = 0;   // never negative
};
// How the needle moves from `current` to `target` in 0.1 s: one stage for a
// short move, two through straight up for a long one so the needle never takes
// the short way under the gap of the arc.
NeedleMove planNeedleMove(double current, double target);

// --- history graphs --------------------------------------------------------
// Samples kept by the bar-style history graph (2 x columns + 2 for any width).
int historyLimit(double width, int columns);
// Samples kept per history by the combined load/temperature graph; at least 1.
int combinedHistoryLimit(double width);
// Height fraction of a sample: fractions as they are, larger values divided by
// the top of the scale.
double percentForValue(double value, double maximumValue);

} // namespace LoadMath
