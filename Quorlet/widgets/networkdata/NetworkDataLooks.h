#pragma once

#include "widgets/common/SystemLookTable.h"

#include <memory>

class WidgetAppereanceInfo;

// The default looks of the network-data variants 1 to 8 and their panel order.
namespace NetworkDataLooks {
const SystemLooks::Table &table(int variant);
// Null when one of the variant's fonts is missing.
std::shared_ptr<WidgetAppereanceInfo> build(int variant);
// Empty where the variant leaves the order to the panel.
QStringList sortTitles(int variant);
} // namespace NetworkDataLooks
