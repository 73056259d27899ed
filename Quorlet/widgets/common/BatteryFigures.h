#pragma once

#include <QString>
#include <QtGlobal>
#include <optional>

// The texts and numbers the battery widget derives from a sample. Pure
// functions, shared by every battery variant.
namespace BatteryFigures {

// Whole percent of a charge fraction: fraction × 100 in single precision,
// truncated toward zero (0.57 -> 57, 0.999 -> 99). None when the fraction is
// not a finite number (a source reporting a maximum of 0) or the product does
// not fit a 64-bit integer; no conversion runs then.
std::optional<qint64> wholePercent(float fraction);

// "57 %", or "- %" when there is no whole percent.
QString percentText(float fraction);
// The number alone ("57"), or "-".
QString percentNumber(float fraction);

// The time left (or to full) of a number of seconds: "1.5 h" from an hour
// on, else "30 m" or "59 s", with the units looked up under "h", "m" and "s".
// Zero gives "0 s"; negative seconds (a source still estimating) the empty text.
QString estimatedTimeText(qint64 seconds);

// The fraction a level drawing uses: 1 (full) when the fraction is not a
// number or infinite, else clamped to 0...1.
double drawnFraction(float fraction);

} // namespace BatteryFigures
