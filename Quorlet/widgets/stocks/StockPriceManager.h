#pragma once

#include "widgets/stocks/StockPriceValue.h"
#include "widgets/stocks/Ticker.h"

#include <QString>
#include <functional>
#include <optional>

// A stock-quote service as the widgets and the widget manager see it.
class StockPriceManager
{
public:
    virtual ~StockPriceManager() = default;
    // Whether requests can be made at all (a key and a service address are set
    // and the app may reach it).
    virtual bool isEnabled() const = 0;

    // Each run carries every value gathered so far for this call (one per
    // ticker at most, in arrival order); a run without a list reports that a
    // request failed. Runs on any thread; never runs for an empty list.
    using UpdateCompletion = std::function<void(const std::optional<StockPriceValues> &values)>;
    // frequency: the chart period's raw value (0 to 7), which picks the
    // interval of the price history.
    virtual void updateDataFor(const TickerList &tickers, int frequency, UpdateCompletion completition) = 0;

    // The tickers found for text (empty when none or on failure) and the text
    // they answer, exactly as given, so callers can drop answers to older
    // texts. Runs exactly once, on any thread.
    using SearchResult = std::function<void(const TickerList &tickers, const QString &text)>;
    virtual void searchWithString(const QString &text, SearchResult result) = 0;
};
