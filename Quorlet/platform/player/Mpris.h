#pragma once

#include <QDBusConnection>
#include <QHash>
#include <QPair>
#include <QMutex>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <QVariantList>
#include <QVariantMap>
#include <set>

// The desktop's music players over MPRIS 2 (session bus, object
// /org/mpris/MediaPlayer2). Calls never start a player (auto-start is off on
// every message), take one at a time across the whole process (one player
// that stops answering must not stack up calls from every widget) and give up
// after 100 ms, counting the wait for their turn.
namespace Mpris {

inline constexpr int kTimedOut = 408; // no answer within the limit
inline constexpr int kFailed = 988;   // no such player, or it answered with an error
inline constexpr int kCallLimitMs = 100;
// The limit in force: kCallLimitMs unless a test widens it (on a loaded
// machine a fake player's answer in time can take longer than 100 ms; a
// test of late answers then delays them past the wider limit). 0 restores it.
int callLimitMs();
void setCallLimitForTesting(int ms);

QString prefix();          // "org.mpris.MediaPlayer2."
QString spotifyBusName();  // "org.mpris.MediaPlayer2.spotify"

// The bus connection the calls use: the session bus of the moment (SessionBus,
// which follows a bus that restarts) unless a test gave another.
QDBusConnection bus();
void setBusForTesting(const QDBusConnection &bus);
void resetBusForTesting();

// Which owned name a widget follows. Spotify: its own name, or one with an
// ".instance..." suffix. Otherwise the player named by `musicName` (the part
// after the prefix; suffixes match the same way), or, when that is empty, the
// first other MPRIS name in sorted order. Empty when none is owned.
QString pickName(bool spotify, const QString &musicName, const QStringList &ownedNames);
// The same over names kept sorted: a few look-ups, whatever their number.
QString pickName(bool spotify, const QString &musicName, const std::set<QString> &sortedNames);

// A value as it came off the bus (QDBusArgument, QDBusVariant or basic) as
// plain QVariantMap / QVariantList / QStringList / numbers and texts, read by
// the types the message carries. Bounded: at most 256 items a container,
// 8 levels, 16 Ki characters a text and 4096 values in all; what is past a
// bound, or of a type nobody reads, is left out. Invalid when nothing is left.
QVariant plainValue(const QVariant &busValue);

struct Answer
{
    int error = 0; // 0, kTimedOut or kFailed
    QVariantMap properties;
};

// org.freedesktop.DBus.Properties.GetAll of the Player interface: one round
// trip for every value a poll needs. Nested values (Metadata) come back as
// plain QVariantMap / QStringList (plainValue). A player that missed the limit
// three times in a row is not asked for a while (2 s, doubling at every further
// miss up to a minute; kFailed meanwhile); an answer in time ends that.
// Blocking; never call it on the main thread.
Answer getAllPlayerProperties(const QString &busName);
// A method of the Player interface (PlayPause, Next, Previous, SetPosition).
int callPlayer(const QString &busName, const QString &method, const QVariantList &args = {});
// SetPosition(trackId, position in microseconds).
int setPosition(const QString &busName, const QString &trackId, qint64 microseconds);
// Properties.Set on the Player interface (Shuffle, LoopStatus).
int setPlayerProperty(const QString &busName, const QString &property, const QVariant &value);

} // namespace Mpris

// The MPRIS names that have an owner, kept from one ListNames at start and the
// bus's NameOwnerChanged signal, so that asking whether a player runs costs no
// round trip. Any client may own thousands of such names: a change costs a
// look-up in a sorted set, and only the first kMaxNames names in sorted order
// are kept (the widgets follow the first one, or one they name). When names
// past that bound were left out and kept ones go, the list is read again, at
// most once a second. Lives on the main thread; names() and pick() may be
// called from any thread.
class MprisNames : public QObject
{
    Q_OBJECT
public:
    static constexpr int kMaxNames = 512;
    static constexpr int kRereadDelayMs = 1000;

    static MprisNames &shared();
    explicit MprisNames(const QDBusConnection &bus, QObject *parent = nullptr);

    // Sorted; a copy of the whole set, for tests and logs.
    QStringList names() const;
    bool contains(const QString &name) const;
    // Mpris::pickName over the names kept, without copying them.
    QString pick(bool spotify, const QString &musicName) const;
    // Names and pending owner changes held, for tests of the bounds.
    int keptEntries() const;
    // Re-reads the list (tests switch buses); asynchronous.
    void refresh();
    // Follows another bus (tests); the list is read again.
    void setBus(const QDBusConnection &bus);

Q_SIGNALS:
    // Posted once for a burst of owner changes.
    void namesChanged();

private Q_SLOTS:
    void nameOwnerChanged(const QString &name, const QString &oldOwner, const QString &newOwner);

private:
    void applyListed(const QStringList &listed, quint64 seqAtRequest);
    // Adds or removes one name; the caller holds the lock. True when the set changed.
    bool addLocked(const QString &name);
    bool removeLocked(const QString &name);
    void postChange();

    QDBusConnection m_bus;
    mutable QMutex m_mutex;
    std::set<QString> m_names;
    // Some owned names were left out for the bound: a name that goes makes
    // room for one of them, which only a new ListNames can tell.
    bool m_truncated = false;
    bool m_changePosted = false;
    QTimer m_reread;
    quint64 m_generation = 0;
    // Owner changes seen from the signal while a ListNames is on its way,
    // numbered, so that its answer (taken before one of them) does not undo
    // them. Empty when no question is pending; bounded like the names.
    bool m_listing = false;
    quint64 m_eventSeq = 0;
    QHash<QString, QPair<quint64, bool>> m_lastEvent;
};
