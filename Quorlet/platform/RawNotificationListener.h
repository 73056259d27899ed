#pragma once

#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <functional>
#include <memory>

// Listens for the distributed notification signal on a bus connection of its
// own, served by a thread of its own, and reads each message where libdbus
// holds it: the name's length and the byte length of the user information
// are known from the raw message, so an oversized one is refused before any
// of it is turned into Qt values (QtDBus would build the whole map first).
// What passes is read into plain values (strings, numbers, QStringList,
// QByteArray, QVariantList, QVariantMap) and handed over, still on the
// listener's thread, with the sender's unique name and process id.
class RawNotificationListener
{
public:
    struct Limits
    {
        qsizetype maxNameLength = 256;       // characters
        qsizetype maxUserInfoBytes = 64 * 1024; // bytes on the wire
        // Notifications read and not yet taken by the receiver; more are
        // dropped, so that a flood cannot queue without end.
        int maxPending = 256;
    };
    struct Sender
    {
        QString uniqueBusName;
        quint32 pid = 0;
        // The watched well-known names (watchOwner) that the sender owned
        // when it sent, as this listener's own connection saw their owners
        // change: an owner change and a notification sent after it arrive
        // in the order they were sent.
        QStringList owns;
    };
    // Both run on the listener's thread.
    using Deliver = std::function<void(const QString &name, const QVariantMap &userInfo, const Sender &sender)>;
    using Refused = std::function<void(const QString &sender)>;

    // Connects to address (empty: the session bus) on the listener's thread:
    // the caller never waits for the bus.
    static std::shared_ptr<RawNotificationListener> start(const QString &address, const Limits &limits,
                                                          Deliver deliver, Refused refused);
    ~RawNotificationListener();

    // Ends the thread (it returns from the bus within 100 ms, unwaited) and
    // delivers nothing more.
    void stop();
    // The match rule is in place: from now on every notification is heard.
    bool isListening() const;
    // For programs without a window (the launch-at-login helper) and tests:
    // blocks until the listener listens, it ended, or the time is up.
    bool waitUntilListening(int timeoutMs) const;
    // The receiver took one delivered notification.
    void taken();
    // Follows the owner of a well-known name from the next notification on.
    void watchOwner(const QString &wellKnownName);

    struct State;

private:
    explicit RawNotificationListener(std::shared_ptr<State> state);
    std::shared_ptr<State> m_state;
};
