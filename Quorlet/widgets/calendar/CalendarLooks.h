#pragma once

#include "widgets/common/SystemLookTable.h"

#include <QStringList>

// The default looks of the eight calendar skins and their element order.
namespace CalendarLooks {
const SystemLooks::Table &table(int variant);
QStringList sortTitles(int variant);
} // namespace CalendarLooks
