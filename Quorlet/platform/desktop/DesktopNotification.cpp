/*
 * Sends one message box request over the session bus and reports whether the service accepted it;
 * without a connected bus it gives up at once.
 */
#include "platform/desktop/DesktopNotification.h"

#include "platform/SessionBus.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDebug>
#include <QStringList>
#include <QVariantMap>

namespace DesktopNotification {

bool show(const QString &title, const QString &body, int timeoutMs)
{
    QDBusConnection bus = SessionBus::instance().connection();
    if (!bus.isConnected())
        return false;
    QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.Notifications"), QStringLiteral("/org/freedesktop/Notifications"),
        QStringLiteral("org.freedesktop.Notifications"), QStringLiteral("Notify"));
    // The urgency must travel as a D-Bus byte, hence uchar; a plain int would be sent with another
    // type.
    QVariantMap hints;
    hints.insert(QStringLiteral("urgency"), QVariant::fromValue(uchar(2))); // critical: it stays until read
    // Zero replaces no earlier notification, and -1 leaves the expiry to the service.
    call << QStringLiteral("Quorlet") << uint(0) << QStringLiteral("dialog-warning") << title << body
         << QStringList() << hints << int(-1);
    const QDBusMessage reply = bus.call(call, QDBus::Block, timeoutMs);
    if (reply.type() != QDBusMessage::ReplyMessage) {
        qWarning().noquote() << "[APP] no desktop notification:" << reply.errorMessage();
        return false;
    }
    return true;
}

} // namespace DesktopNotification
