#pragma once

#include "platform/LastingFailure.h"

#include <QObject>
#include <QString>

#include <sys/types.h>

class DistributedNotificationCenter;
class QLocalSocket;
class QSocketNotifier;
class QTimer;

// One Quorlet per user. The first process listens on a per-user local
// socket; a later process finds it there, asks it to come forward ("open app
// twice") and leaves. The socket lives in XDG_RUNTIME_DIR, else in a private
// 0700 folder of the user; only a peer of our own user counts (its uid is
// asked of the kernel), so another user can neither stop Quorlet starting nor
// bring it forward. Claims are taken under an exclusive lock on a file beside
// the socket, so that of several processes started together exactly one
// listens, and a socket that answers is never removed.
//
// The socket is open to every process of the user, so what a connection may
// hold is bounded: one that says nothing within the idle timeout is dropped,
// and past kMaxConnections a new one is closed at once. QLocalServer is not
// used for listening: it closes itself on any failed accept (one file
// descriptor too many is enough) and deletes the socket file, and no later
// launch would find this instance again. Here a failed accept is tried again
// a little later, and a listening socket that fails is opened anew.
class SingleInstance : public QObject
{
    Q_OBJECT
public:
    explicit SingleInstance(const QString &socketPath = QString(), QObject *parent = nullptr);
    ~SingleInstance() override;

    static QString defaultSocketPath();
    // Whether an instance of our user listens on the socket, without asking it for anything.
    static bool isRunning(const QString &socketPath = QString());

    // True when this process is now the one instance. False when another one
    // runs: it has been told to come forward and this process should quit.
    bool claim();
    bool isPrimary() const { return m_listenFd >= 0; }
    QString socketPath() const { return m_socketPath; }

    // Connections held at once; more are closed as they come.
    static constexpr int kMaxConnections = 16;
    // How long a connection may stay without saying anything (tests shorten it).
    void setIdleTimeout(int milliseconds) { m_idleTimeoutMs = milliseconds; }
    int connectionCount() const { return m_connections; }

    // The application's well-known name on the session bus. True when this
    // process goes on: it holds the name now, there is no bus, or a program
    // that is no Quorlet holds it. False when a Quorlet of ours holds it (one
    // started with another runtime folder, or one that could not listen on
    // its socket): that one has been asked over the bus to come forward, and
    // this process should quit.
    bool claimBusName(DistributedNotificationCenter &bus);
    // Hears the request to come forward of a later launch that reaches this
    // process over the bus only (reopenRequested); only this very program
    // may ask.
    void listenOnBus(DistributedNotificationCenter &bus);
    // The notification a later launch posts on the bus for the running one.
    static QString reopenNotification();
    // Its answer, from the holder of the bus name.
    static QString reopenedNotification();

    // The uid of the process at the other end of a connected local socket, or -1.
    static long peerUid(const QLocalSocket &socket);
    static long peerUid(int fd);
    // Whether process pid runs this very program (a Quorlet started with
    // another runtime folder), not some other program; false for 0.
    static bool runsThisProgram(quint32 pid);

Q_SIGNALS:
    // Another launch asked this instance to come forward.
    void reopenRequested();

private:
    enum class Peer { None, Ours, Stale, Foreign };
    Peer notifyRunningInstance();
    bool listen();
    void stopListening();
    void acceptConnections();
    void serve(int fd);

    QString m_socketPath;
    int m_listenFd = -1;
    // The socket file this instance bound: only that one is ever removed.
    dev_t m_boundDevice = 0;
    ino_t m_boundInode = 0;
    QSocketNotifier *m_notifier = nullptr;
    QTimer *m_acceptRetry = nullptr;
    int m_connections = 0;
    int m_idleTimeoutMs;
    LastingFailure m_acceptFailure; // out of descriptors, or at the cap
};
