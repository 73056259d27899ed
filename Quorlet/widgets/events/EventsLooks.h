#pragma once

#include "widgets/common/SystemLookTable.h"

#include <QStringList>

// The default looks of the eight events skins and their element order.
namespace EventsLooks {
const SystemLooks::Table &table(int variant);
QStringList sortTitles(int variant);
} // namespace EventsLooks
