/*
 * Turns an optional price and time into a history point, or into nothing when either is missing;
 * the variant for fractional seconds also checks the range before it converts.
 */
#include "widgets/stocks/StockPriceValue.h"

#include <cmath>
#include <limits>

std::optional<StockPriceHistory> StockPriceHistory::make(std::optional<double> price, std::optional<qint64> seconds)
{
    if (!price || !seconds)
        return std::nullopt;
    return StockPriceHistory{*price, *seconds};
}

std::optional<StockPriceHistory> StockPriceHistory::makeWithSeconds(std::optional<double> price,
                                                                     std::optional<double> seconds)
{
    if (!price || !seconds || !std::isfinite(*price) || !std::isfinite(*seconds))
        return std::nullopt;
    const double whole = std::trunc(*seconds);
    // 2^63 is exactly representable; anything at or beyond it would overflow.
    constexpr double limit = 9223372036854775808.0;
    // The lower bound is inclusive because -2^63 itself fits a qint64 while +2^63 does not;
    // casting a double outside that range would be undefined.
    if (whole >= limit || whole < -limit)
        return std::nullopt;
    return StockPriceHistory{*price, static_cast<qint64>(whole)};
}
