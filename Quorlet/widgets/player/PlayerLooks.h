#pragma once

#include "widgets/common/SystemLookTable.h"

// The default looks of the player variants 1 to 8, rows in the order the
// customisation panel lists them.
namespace PlayerLooks {
const SystemLooks::Table &table(int variant);
std::shared_ptr<WidgetAppereanceInfo> build(int variant);
QStringList sortTitles(int variant);
} // namespace PlayerLooks
