#include "platform/SessionBus.h"
#include "platform/desktop/BaseDirectories.h"

#include <QCoreApplication>
#include <QDebug>
#include <QMutexLocker>

#include <algorithm>

namespace {
const QString kLocalPath = QStringLiteral("/org/freedesktop/DBus/Local");
const QString kLocalInterface = QStringLiteral("org.freedesktop.DBus.Local");

// Without any of these there is no session bus to find, and asking libdbus
// for one would start dbus-launch.
bool environmentNamesABus()
{
    return !qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS") || !qEnvironmentVariableIsEmpty("DISPLAY")
           || !BaseDirectories::runtimeDir().isEmpty();
}
} // namespace

SessionBus &SessionBus::instance()
{
    static SessionBus *bus = new SessionBus();
    return *bus;
}

SessionBus::SessionBus()
{
    // Its timer goes with it to the main thread, whichever thread asked first.
    m_retry.setParent(this);
    if (QCoreApplication::instance())
        moveToThread(QCoreApplication::instance()->thread());
    m_retry.setSingleShot(true);
    connect(&m_retry, &QTimer::timeout, this, &SessionBus::tryAgain);
    m_available = environmentNamesABus();
    if (!m_available)
        qInfo("[DBUS] no D-Bus session bus named in the environment: players, notifications and the bus name are off");
    else if (!connectNow())
        qWarning("[DBUS] the session bus does not answer: trying again");
    if (m_available && !isConnected())
        m_retry.start(m_retryMs);
}

QDBusConnection SessionBus::connection() const
{
    QMutexLocker locker(&m_lock);
    return QDBusConnection(m_name);
}

bool SessionBus::isConnected() const
{
    return connection().isConnected();
}

bool SessionBus::connectNow()
{
    QString address;
    QString name;
    {
        QMutexLocker locker(&m_lock);
        address = m_address;
        name = QStringLiteral("quorlet-session-%1").arg(++m_serial);
    }
    QDBusConnection bus = address.isEmpty() ? QDBusConnection::connectToBus(QDBusConnection::SessionBus, name)
                                            : QDBusConnection::connectToBus(address, name);
    if (!bus.isConnected()) {
        QDBusConnection::disconnectFromBus(name);
        return false;
    }
    // Delivered by the bus library itself when the connection ends.
    bus.connect(QString(), kLocalPath, kLocalInterface, QStringLiteral("Disconnected"), this, SLOT(disconnected()));
    QString old;
    {
        QMutexLocker locker(&m_lock);
        old = m_name;
        m_name = name;
    }
    // Copies of the old connection still held elsewhere keep it until they go.
    if (!old.isEmpty())
        QDBusConnection::disconnectFromBus(old);
    m_retry.stop();
    m_retryMs = kFirstRetryMs;
    return true;
}

void SessionBus::disconnected()
{
    // Only the connection of the moment counts: an older one may report its end late.
    if (isConnected() || m_retry.isActive())
        return;
    qWarning("[DBUS] lost the session bus: connecting again when it is back");
    Q_EMIT lost();
    tryAgain();
}

void SessionBus::tryAgain()
{
    if (connectNow()) {
        qInfo().noquote() << "[DBUS] connected to the session bus again as" << connection().baseService();
        Q_EMIT reconnected();
        return;
    }
    m_retry.start(m_retryMs);
    m_retryMs = std::min(m_retryMs * 2, kLongestRetryMs);
}

void SessionBus::useAddressForTesting(const QString &address)
{
    SessionBus &bus = instance();
    {
        QMutexLocker locker(&bus.m_lock);
        bus.m_address = address;
    }
    bus.m_available = !address.isEmpty() || environmentNamesABus();
    bus.m_retry.stop();
    bus.m_retryMs = kFirstRetryMs;
    if (bus.m_available && bus.connectNow())
        Q_EMIT bus.reconnected();
    else if (bus.m_available)
        bus.m_retry.start(bus.m_retryMs);
}
