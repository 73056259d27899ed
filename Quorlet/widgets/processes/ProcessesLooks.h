#pragma once

#include "widgets/common/SystemLookTable.h"

#include <QSize>

// The processes variants' default looks as data.
namespace ProcessesLooks {
const SystemLooks::Table &table(int variant);
// The record of a variant's table (price-change elements with their faces);
// null when one of its fonts cannot be made.
std::shared_ptr<WidgetAppereanceInfo> build(int variant);
// The face the system font of the looks stands for.
inline constexpr const char *systemFontName = "SFProText-Regular";
} // namespace ProcessesLooks
