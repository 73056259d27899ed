#pragma once

#include <QString>
#include <QStringList>
#include <memory>

class StockWidgetContentviewDataSource;
class WidgetAppereanceInfo;

// The default looks of the stock designs, by layout name. A look exists only
// when every face it names can be drawn; element names are stored keys and
// titles at once, spelt as each design has them ("price Change" and
// "price change" are different keys).
namespace StockLooks {
// Null for an unknown layout or a missing face. The data source gives design
// 4_1's fall colour.
std::shared_ptr<WidgetAppereanceInfo> build(const QString &layoutName,
                                            const StockWidgetContentviewDataSource *datasource = nullptr);
// The element names in the order the design lists them.
QStringList keys(const QString &layoutName);
// The faces the look names.
QStringList fontNames(const QString &layoutName);
} // namespace StockLooks
