#pragma once

#include <QDBusConnection>
#include <QMutex>
#include <QObject>
#include <QString>
#include <QTimer>

// The session bus connection that every part of the app uses.
// QDBusConnection::sessionBus() keeps its first connection for the whole run:
// once the bus goes (dbus-daemon restarted or replaced under a running
// session), that connection stays disconnected for good, and with it the
// players, the notifications and the app's bus name. Here the loss is heard
// (the bus library's own Disconnected signal), a new connection is tried at
// once and then after 0.25 s, 0.5 s, 1 s ... up to 30 s until the bus answers
// again, and `reconnected` tells every user, which then subscribes and claims
// its names again on connection(). Lives on the main thread.
class SessionBus : public QObject
{
    Q_OBJECT
public:
    static SessionBus &instance();

    // The connection of the moment; it may be one that lost its bus. Any thread.
    QDBusConnection connection() const;
    bool isConnected() const;
    // Whether the environment names a session bus at all (without one, as
    // under CI, nothing is tried, and that is said once).
    bool isAvailable() const { return m_available; }

    // Tests: the bus at address from now on (empty: the environment's). Connects anew.
    static void useAddressForTesting(const QString &address);

    static constexpr int kFirstRetryMs = 250;
    static constexpr int kLongestRetryMs = 30000;

Q_SIGNALS:
    // The connection of the moment lost its bus: what it listed (players,
    // names) is gone with it until `reconnected`.
    void lost();
    // A new connection replaced the one that lost its bus.
    void reconnected();

private Q_SLOTS:
    void disconnected();

private:
    SessionBus();
    bool connectNow();
    void tryAgain();

    mutable QMutex m_lock;
    QString m_name;    // QtDBus's name of the connection of the moment
    QString m_address; // a test's bus
    int m_serial = 0;
    bool m_available = false;
    QTimer m_retry;
    int m_retryMs = kFirstRetryMs;
};
