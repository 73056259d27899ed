#pragma once

#include "widgets/system/hdd/SystemLookTable.h"

#include <QSize>

// The processes variants' default looks as data, and their design sizes.
namespace ProcessesLooks {
const SystemLooks::Table &table(int variant);
// The record of a variant's table (price-change elements with their faces);
// null when one of its fonts cannot be made.
std::shared_ptr<WidgetAppereanceInfo> build(int variant);
// Unscaled size of each variant in points.
QSize designSize(int variant);
// The face the system font of the looks stands for.
inline constexpr const char *systemFontName = "SFProText-Regular";
} // namespace ProcessesLooks
