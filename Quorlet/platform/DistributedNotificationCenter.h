#pragma once

#include "platform/NotificationCenter.h"

#include <QObject>
#include <QString>
#include <QVariantMap>
#include <functional>
#include <memory>

// Notifications that cross process boundaries, carried as D-Bus signals on the
// session bus (interface "org.quorlet.Notifications", member "notification",
// arguments: the name and an a{sv} user information map). A receiver learns
// who sent each one (unique bus name and process id) so that it can refuse
// unknown senders (addObserverFrom). Signals of any other signature on that
// path are ignored, and one past the bounds is refused from its raw size,
// before any of it is read (RawNotificationListener). With no session bus (as
// under CI) posting and observing log once and do nothing. After the bus
// restarts, the centre follows the new connection (SessionBus) and claims its
// names again.
struct DistributedSender
{
    QString uniqueBusName; // ":1.42"
    quint32 pid = 0;       // 0 when the bus could not tell
};

class DistributedNotificationCenter : public QObject
{
    Q_OBJECT
public:
    // Handlers run on the main thread; Notification::object is always null.
    using Handler = std::function<void(const Notification &, const DistributedSender &)>;

    static DistributedNotificationCenter &defaultCenter();
    ~DistributedNotificationCenter() override;

    bool isConnected() const;
    // Notifications are heard from now on (the listener connects on a thread
    // of its own, after the centre is made).
    bool isListening() const;
    // For programs without a window and tests: blocks until isListening()
    // or the time is up. The app never calls it.
    bool waitUntilListening(int timeoutMs) const;
    // Values the bus cannot carry are sent as text when they convert, else dropped.
    void post(const QString &name, const QVariantMap &userInfo = {});
    // The observer is dropped when context dies.
    void addObserver(const QString &name, QObject *context, Handler handler);
    // As addObserver, but only notifications sent by the current owner of
    // senderWellKnownName reach the handler; others are refused with a log line.
    // The owner is followed through the bus's owner change signals on the
    // listener's connection, so a notification costs no round trip to the bus
    // and is judged by the owner of the moment it was sent.
    void addObserverFrom(const QString &name, const QString &senderWellKnownName, QObject *context,
                         Handler handler);
    void removeObserver(QObject *context);

    // Our own unique bus name, or empty without a bus.
    QString uniqueName() const;
    // Claims a well-known name (for example "org.quorlet.Quorlet") so that
    // listeners can tell this process from others. False when taken or no bus.
    bool registerName(const QString &wellKnownName);
    // The unique bus name that currently owns a well-known name, or empty.
    QString ownerOf(const QString &wellKnownName) const;
    // The process id of that owner, or 0 when the bus cannot tell.
    quint32 ownerPid(const QString &wellKnownName) const;

    // Whether a notification is within the bounds every receiver takes: a
    // name of at most 256 characters and user information of at most 64 KiB.
    static bool acceptsNotification(const QString &name, const QVariantMap &userInfo);
    // Notifications refused for their size since the start (a count for
    // diagnostics and tests). One far past the bounds is not even taken off
    // the bus: the listener leaves the bus at its header and connects again,
    // and that is not counted here.
    static quint64 oversizedRefusals();

    // Tests connect to a private bus by address (empty: back to the session bus).
    static void useBusAddressForTesting(const QString &address);

private:
    explicit DistributedNotificationCenter(QObject *parent = nullptr);
    void connectToBus();
    // The session bus came back: posting and asking go through the new
    // connection, and the names this process held are claimed again.
    void followSessionBus();
    void deliver(const QString &name, const QVariantMap &userInfo, const DistributedSender &who,
                 const QStringList &senderOwns);
    friend class DistributedNotificationReceiver;
    struct Private;
    std::unique_ptr<Private> d;
};
