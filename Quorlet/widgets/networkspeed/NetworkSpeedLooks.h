#pragma once

#include "widgets/common/SystemLookTable.h"

#include <memory>

class WidgetAppereanceInfo;

// The default looks of the network-speed variants 1 to 8 and their panel order.
namespace NetworkSpeedLooks {
const SystemLooks::Table &table(int variant);
// Null when one of the variant's faces is missing.
std::shared_ptr<WidgetAppereanceInfo> build(int variant);
// Empty for variant 8, which gives no order.
QStringList sortTitles(int variant);
} // namespace NetworkSpeedLooks
