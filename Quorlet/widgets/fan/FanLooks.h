#pragma once

#include "widgets/common/SystemLookTable.h"

// The default looks of the fan variants (1, 2, 4 to 7) and their panel order.
namespace FanLooks {
const SystemLooks::Table &table(int variant);
// Empty for variants 1 and 2, which give no order.
QStringList sortTitles(int variant);
} // namespace FanLooks
