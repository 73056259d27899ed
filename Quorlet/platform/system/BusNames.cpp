/*
 * Asks the bus daemon, in one blocking call, whether a name has an owner; a missing connection or
 * an error reply counts as no.
 */
#include "platform/system/BusNames.h"

#include "platform/SessionBus.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>

namespace BusNames {

bool isRegisteredOnSessionBus(const QString &name)
{
    QDBusConnection bus = SessionBus::instance().connection();
    if (!bus.isConnected() || !bus.interface())
        return false;
    const QDBusReply<bool> reply = bus.interface()->isServiceRegistered(name);
    return reply.isValid() && reply.value();
}

} // namespace BusNames
