#include "engine/WidgetKind.h"
#include "widgets/stocks/StockWidgetSettings.h"
#include "widgets/stocks/StockWindow.h"

// Everything the engine, the themes and the app's windows know of the kind;
// registered by its line in the kind list (engine/WidgetKind.h).
template <>
WidgetKindRecord kindRecord<WidgetKind::Stocks>()
{
    WidgetKindRecord r;
    r.kind = WidgetKind::Stocks;
    r.family = QStringLiteral("StockWindow");
    r.title = QStringLiteral("Stock");
    r.configKey = QStringLiteral("Stock");
    r.previewPrefix = QStringLiteral("stock");
    // Designs 1 to 8.
    r.designSizes = {{{168, 192}, {200, 192}, {192, 176}, {296, 576}, {304, 192}, {328, 64}, {296, 64}, {288, 80}}};
    r.extraLayouts = {{2, QStringLiteral("StockWindow2_1"), QSizeF(144, 80), QStringLiteral("stock_preview_s2_2")},
                      {4, QStringLiteral("StockWindow4_1"), QSizeF(296, 224), QStringLiteral("stock_preview_s4_2")},
                      {5, QStringLiteral("StockWindow5_1"), QSizeF(328, 272), QStringLiteral("stock_preview_s5_2")}};
    r.hasSettings = true;
    // Without its tickers the widget has nothing to show.
    r.settingsRequired = true;
    r.minimumScales = {{QStringLiteral("StockWindow2"), 0.5}, {QStringLiteral("StockWindow2_1"), 0.5}};
    r.attach = [] {
        registerStockSettings();
        registerStockWidget();
    };
    return r;
}
