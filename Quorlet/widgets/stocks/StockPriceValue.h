#pragma once

#include <QList>
#include <QString>
#include <QtGlobal>
#include <memory>
#include <optional>

// One point of a price history: the closing price of an interval and its
// moment in whole seconds since 1970 UTC.
struct StockPriceHistory
{
    double curency = 0;
    qint64 time = 0;

    // Nothing when either input is absent.
    static std::optional<StockPriceHistory> make(std::optional<double> price, std::optional<qint64> seconds);
    // Seconds as a double, fraction dropped toward zero (12.9 -> 12, -12.9 -> -12).
    // Nothing as well for a price or time that is not a finite number or a time
    // beyond what whole seconds can hold.
    static std::optional<StockPriceHistory> makeWithSeconds(std::optional<double> price,
                                                             std::optional<double> seconds);

    bool operator==(const StockPriceHistory &o) const { return curency == o.curency && time == o.time; }
};

// The direction of a change, as its raw value travels: 0 fell (red), 1 rose,
// 2 unchanged (both green).
enum class StockPriceValueChangeColor : int { Fell = 0, Rose = 1, Unchanged = 2 };

// One quote as the views read it. Values handed to the main thread are never
// changed afterwards: the service delivers fresh copies instead.
class StockPriceValue
{
public:
    virtual ~StockPriceValue() = default;
    virtual QString ticker() const = 0;
    virtual QString fullName() const = 0;
    // Change in per cent, ready to show.
    virtual QString change() const = 0;
    // A StockPriceValueChangeColor raw value.
    virtual int changeColor() const = 0;
    virtual QString priceString() const = 0;
    virtual QList<StockPriceHistory> history() const = 0;
    // The symbol of the list entry the value answers (with its exchange):
    // what a quote is matched to the ticker list by.
    virtual QString tickerWithExchange() const { return ticker(); }
};

using StockPriceValuePtr = std::shared_ptr<const StockPriceValue>;
using StockPriceValues = QList<StockPriceValuePtr>;
