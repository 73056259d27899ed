#pragma once

#include <QList>
#include <optional>

// Sides and centre lines of a widget that light up while magnets act.
enum class WidgetMagnitHighlightCorner { top, right, bottom, left, horizontal, vertical };

// Vertical magnet lines, read for a frame R being placed against an entity O:
// left = R's right edge against O's left edge, right = R's left edge against
// O's right edge, leftEdges/rightEdges = the named edges line up, vertical =
// the centre lines line up.
enum class WidgetMagnitHighlightXCorner { left, leftEdges, rightEdges, right, vertical };

// Horizontal magnet lines: bottom = R below O, top = R above O, bottomEdges /
// topEdges = the named edges line up, horizontal = centre lines, bottomScreen =
// R's bottom against the bottom of the whole screen (below any bottom panel).
enum class WidgetMagnitHighlightYCorner { bottom, bottomEdges, topEdges, top, horizontal, bottomScreen };

using WidgetMagnitHighlightCorners = QList<WidgetMagnitHighlightCorner>;

namespace Magnets {

// A coordinate is caught by a line when it is at most this far from it.
inline constexpr double magnitDistance = 5.0;
// Gap left between a caught widget and its neighbour or a visible screen edge.
inline constexpr double magnetGap = 8.0;

inline bool withinReach(double a, double b)
{
    const double d = a - b;
    return (d < 0 ? -d : d) <= magnitDistance;
}

const QList<WidgetMagnitHighlightXCorner> &allXCorners();
const QList<WidgetMagnitHighlightYCorner> &allYCorners();

} // namespace Magnets

// The shared empty list handed around when nothing is lit.
const WidgetMagnitHighlightCorners &noHighlightCorners();

// The sides of the moved widget to light for the matched lines: the X part
// first, then the Y part; an absent line adds nothing.
WidgetMagnitHighlightCorners cornersFor(std::optional<WidgetMagnitHighlightXCorner> x,
                                        std::optional<WidgetMagnitHighlightYCorner> y);

// The side lit on the entity that was lined up with (the line seen from the
// other side); none for lines that place the widget beside it.
std::optional<WidgetMagnitHighlightCorner> otherSideCorner(WidgetMagnitHighlightXCorner x);
std::optional<WidgetMagnitHighlightCorner> otherSideCorner(WidgetMagnitHighlightYCorner y);
