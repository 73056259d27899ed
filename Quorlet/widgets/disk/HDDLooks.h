#pragma once

#include "widgets/common/SystemLookTable.h"

// The default looks of the disk variants 1 to 8 and their panel order.
namespace HDDLooks {
const SystemLooks::Table &table(int variant);
// Empty for variant 8, which gives no order.
QStringList sortTitles(int variant);
}
