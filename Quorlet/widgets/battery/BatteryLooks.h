#pragma once

#include "widgets/common/SystemLookTable.h"

#include <memory>

class WidgetAppereanceInfo;

// The default looks of the battery variants 1 to 8 and their panel order.
namespace BatteryLooks {
const SystemLooks::Table &table(int variant);
// The record of a variant's table with its colour titles ("Сritical level",
// "Normal level") and charging flags; null when a face is missing.
std::shared_ptr<WidgetAppereanceInfo> build(int variant);
// Empty for variants 7 and 8, which give no order.
QStringList sortTitles(int variant);
// The title of the critical colour; its first letter is the Cyrillic Es
// (U+0421), as stored looks spell it.
QString criticalLevelTitle();
} // namespace BatteryLooks
