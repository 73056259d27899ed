#include "platform/system/BusNames.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>

namespace BusNames {

bool isRegisteredOnSessionBus(const QString &name)
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected() || !bus.interface())
        return false;
    const QDBusReply<bool> reply = bus.interface()->isServiceRegistered(name);
    return reply.isValid() && reply.value();
}

} // namespace BusNames
