#pragma once

#include "widgets/common/SystemLookTable.h"

// The default looks of the memory variants (1, 2, 4 to 8) and their panel order.
namespace RamLooks {
const SystemLooks::Table &table(int variant);
// Empty for variants 2, 5 and 8, which give no order.
QStringList sortTitles(int variant);
}
