#pragma once

#include <QString>

// Whether a well-known name is owned on the session bus (an application that
// registers it is running). False when there is no session bus.
namespace BusNames {
bool isRegisteredOnSessionBus(const QString &name);
}
