#pragma once

#include <QString>

// A stock-quote service as the widgets and the widget manager see it.
class StockPriceManager
{
public:
    virtual ~StockPriceManager() = default;
    // Whether requests can be made at all (a key is set and the app may go out).
    virtual bool isEnabled() const = 0;
};
