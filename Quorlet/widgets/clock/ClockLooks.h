#pragma once

#include "widgets/common/SystemLookTable.h"

#include <QStringList>
#include <memory>

class WidgetAppereanceInfo;

// The default looks of the eight clock skins and their element order.
namespace ClockLooks {
const SystemLooks::Table &table(int variant);
QStringList sortTitles(int variant);
// The look of a skin; null when one of its faces is missing.
std::shared_ptr<WidgetAppereanceInfo> build(int variant);
} // namespace ClockLooks
