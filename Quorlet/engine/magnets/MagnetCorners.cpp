/*
 * Translates matched magnet lines into sides to light. One line has two readings: cornersFor gives
 * the part for the moved widget, otherSideCorner the part for the entity it lined up with, if
 * there is one. The line lists and the empty list are function statics, built on first use and
 * handed out by reference, so callers share one copy.
 */
#include "engine/magnets/MagnetCorners.h"

namespace Magnets {

const QList<WidgetMagnitHighlightXCorner> &allXCorners()
{
    using X = WidgetMagnitHighlightXCorner;
    static const QList<X> all{X::left, X::leftEdges, X::rightEdges, X::right, X::vertical};
    return all;
}

const QList<WidgetMagnitHighlightYCorner> &allYCorners()
{
    using Y = WidgetMagnitHighlightYCorner;
    static const QList<Y> all{Y::bottom, Y::bottomEdges, Y::topEdges, Y::top, Y::horizontal, Y::bottomScreen};
    return all;
}

} // namespace Magnets

const WidgetMagnitHighlightCorners &noHighlightCorners()
{
    static const WidgetMagnitHighlightCorners none;
    return none;
}

WidgetMagnitHighlightCorners cornersFor(std::optional<WidgetMagnitHighlightXCorner> x,
                                        std::optional<WidgetMagnitHighlightYCorner> y)
{
    using C = WidgetMagnitHighlightCorner;
    using X = WidgetMagnitHighlightXCorner;
    using Y = WidgetMagnitHighlightYCorner;
    WidgetMagnitHighlightCorners out;
    if (x) {
        switch (*x) {
        case X::left: out << C::left; break;
        case X::leftEdges: out << C::right; break;
        case X::rightEdges: out << C::left; break;
        case X::right: out << C::right; break;
        case X::vertical: out << C::vertical; break;
        }
    }
    if (y) {
        // A widget below its neighbour (bottom) touches it with its top side, so top is lit; one
        // above it lights its bottom. When edges line up, the named edge itself is lit.
        switch (*y) {
        case Y::bottom: out << C::top; break;
        case Y::bottomEdges: out << C::bottom; break;
        case Y::topEdges: out << C::top; break;
        case Y::top: out << C::bottom; break;
        case Y::horizontal: out << C::horizontal; break;
        case Y::bottomScreen: out << C::bottom; break;
        }
    }
    return out;
}

std::optional<WidgetMagnitHighlightCorner> otherSideCorner(WidgetMagnitHighlightXCorner x)
{
    using C = WidgetMagnitHighlightCorner;
    using X = WidgetMagnitHighlightXCorner;
    switch (x) {
    case X::leftEdges: return C::left;
    case X::rightEdges: return C::right;
    case X::vertical: return C::vertical;
    case X::left:
    case X::right: break;
    }
    return std::nullopt;
}

std::optional<WidgetMagnitHighlightCorner> otherSideCorner(WidgetMagnitHighlightYCorner y)
{
    using C = WidgetMagnitHighlightCorner;
    using Y = WidgetMagnitHighlightYCorner;
    switch (y) {
    case Y::bottomEdges: return C::bottom;
    case Y::topEdges: return C::top;
    case Y::horizontal: return C::horizontal;
    // The beside lines and bottomScreen give no side, so in alignFrameAmong a match on one of them
    // neither starts a row nor adds a side to the row of the X match.
    case Y::bottom:
    case Y::top:
    case Y::bottomScreen: break;
    }
    return std::nullopt;
}
