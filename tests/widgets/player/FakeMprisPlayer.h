#pragma once

#include <QDBusAbstractAdaptor>
#include <QDBusConnection>
#include <QDBusObjectPath>
#include <QObject>
#include <QVariantMap>
#include <atomic>

// A music player on a test's private bus: scripted Player properties, an
// answer delay, and counters of what was asked of it.
class FakeMprisPlayer : public QObject
{
    Q_OBJECT
public:
    // The connection name must be unique in the process: connectToBus() returns an existing
    // connection for a known name, and the destructor disconnects by that name.
    FakeMprisPlayer(const QString &address, const QString &connectionName);
    ~FakeMprisPlayer() override;

    // Takes a name ("org.mpris.MediaPlayer2.spotify") and shows the object.
    bool start(const QString &busName);
    void quit();

    QString playbackStatus = QStringLiteral("Playing");
    bool shuffle = false;
    QString loopStatus = QStringLiteral("None");
    // Times are in microseconds, as MPRIS has them, so this is 42 seconds.
    qlonglong position = 42'000'000;
    bool canSeek = true;
    QVariantMap metadata;
    int delayMs = 0;

    // The counters are atomic and can be read from another thread; the plain fields have no such
    // protection.
    std::atomic<int> getAllCount{0};
    std::atomic<int> playPauseCount{0};
    std::atomic<int> nextCount{0};
    std::atomic<int> previousCount{0};
    std::atomic<int> setPositionCount{0};
    // -1 marks that no SetPosition call has arrived yet.
    qlonglong lastSetPosition = -1;

    void setTrack(const QString &title, const QStringList &artists, qlonglong lengthUs, const QString &artUrl = {});

private:
    QDBusConnection m_bus;
    QString m_name;
};

class FakeMprisPlayerAdaptor : public QDBusAbstractAdaptor
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.mpris.MediaPlayer2.Player")
    Q_PROPERTY(QString PlaybackStatus READ playbackStatus)
    Q_PROPERTY(bool Shuffle READ shuffle WRITE setShuffle)
    Q_PROPERTY(QString LoopStatus READ loopStatus WRITE setLoopStatus)
    Q_PROPERTY(qlonglong Position READ position)
    Q_PROPERTY(bool CanSeek READ canSeek)
    Q_PROPERTY(QVariantMap Metadata READ metadata)
public:
    explicit FakeMprisPlayerAdaptor(FakeMprisPlayer *player);
    QString playbackStatus() const;
    bool shuffle() const { return m_player->shuffle; }
    void setShuffle(bool on) { m_player->shuffle = on; }
    QString loopStatus() const { return m_player->loopStatus; }
    void setLoopStatus(const QString &s) { m_player->loopStatus = s; }
    qlonglong position() const { return m_player->position; }
    bool canSeek() const { return m_player->canSeek; }
    QVariantMap metadata() const { return m_player->metadata; }

public Q_SLOTS:
    void PlayPause();
    void Next() { ++m_player->nextCount; }
    void Previous() { ++m_player->previousCount; }
    void SetPosition(const QDBusObjectPath &track, qlonglong position);

private:
    // Points to the parent, which outlives its adaptor.
    FakeMprisPlayer *m_player;
};
