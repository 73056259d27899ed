#pragma once

#include "platform/NotificationCenter.h"

#include <QObject>
#include <QString>
#include <QVariantMap>
#include <functional>

// Notifications that cross process boundaries, carried as D-Bus signals on the
// session bus. A receiver learns who sent each one (bus name and process id) so
// that it can refuse unknown senders. With no session bus (as under CI) posting
// and observing log once and do nothing.
struct DistributedSender
{
    QString uniqueBusName; // ":1.42"
    quint32 pid = 0;       // 0 when the bus could not tell
};

class DistributedNotificationCenter : public QObject
{
    Q_OBJECT
public:
    using Handler = std::function<void(const Notification &, const DistributedSender &)>;

    static DistributedNotificationCenter &defaultCenter();

    bool isConnected() const;
    void post(const QString &name, const QVariantMap &userInfo = {});
    void addObserver(const QString &name, QObject *context, Handler handler);
    void removeObserver(QObject *context);

    // The unique bus name that currently owns a well-known name, or empty.
    QString ownerOf(const QString &wellKnownName) const;

    // Tests connect to a private bus by address.
    static void useBusAddressForTesting(const QString &address);

private:
    explicit DistributedNotificationCenter(QObject *parent = nullptr);
    Q_SLOT void onSignal(const QString &name, const QVariantMap &userInfo);
    struct Private;
    Private *d;
};
