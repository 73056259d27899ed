#pragma once

#include "uikit/WeakTarget.h"
#include "widgets/player/OMBMusicTrack.h"
#include "widgets/player/SpotifyPlayerHelper.h"

#include <QImage>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <memory>
#include <optional>

class PlayerWidgetSettings;
class SerialQueue;

// What a player tells its view model; always called on the main thread.
class SpotifyPlayerDelegate : public QRLWeakTarget
{
public:
    virtual void playerControlManagerDidStartPlay() = 0;
    virtual void playerControlManagerDidStopPlay() = 0;
    virtual void playerControlManagerDidChangedActiveTrack() = 0;
    virtual void playerControlUpdate() = 0;
};

// Follows one music player for one player widget. While the player is not
// running it looks for it every 5 s (and at once when its bus name appears);
// while it runs it reads the playing state and the track every 3 s, one
// GetAll each, on the widget's own queue, and estimates the position in
// between. Results come back to the main thread as values; every field here
// is read and written on the main thread only.
class ScriptPlayer : public QObject
{
    Q_OBJECT
public:
    ScriptPlayer(SpotifyPlayerDelegate *delegate, std::shared_ptr<PlayerWidgetSettings> settings,
                 QObject *parent = nullptr);
    ~ScriptPlayer() override;

    void setDelegate(SpotifyPlayerDelegate *delegate) { m_delegate.reset(delegate); }
    std::shared_ptr<PlayerWidgetSettings> settings() const { return m_settings; }

    // 0 = the desktop's other player ("Music"), 1 = Spotify.
    unsigned target() const { return m_target; }
    void setTarget(unsigned target);

    // Reads for the views.
    bool isAvailable() const;
    bool isPlaying() const;
    bool isRepeate() const;
    bool isShuffle() const;
    bool canSeek() const;
    QImage artwork() const;
    // "-" while the player does not run.
    OMBScriptTrack track() const;
    QString title() const;
    QString artist() const;
    // The last position read plus the time since, while playing.
    double currentTime();
    // Never below 0.01.
    double duration() const;

    // Commands, run on the player's queue.
    void playPause();
    void nextTrack();
    void prevTrack();
    void setIsRepeate(bool on);
    void setIsShuffle(bool on);
    // Moves the playing position (players that can seek).
    void seekTo(double seconds);

    // Polls; each kind is queued at most once at a time.
    void updateCurrentState();
    void checkNeedUpdateTrackInfo();

    void refreshTimers();
    void startCheckTimer();
    void checkIfRunned();
    void startUpdateTimer();
    void stopUpdates();
    void updateTarget();
    void wakeUp();

    bool isChecking() const { return m_checkTimer.isActive(); }
    bool isPolling() const { return m_currentTimer.isActive(); }
    // Tests: lets every queued call finish (results still arrive through the event loop).
    void waitForQueue();
    // Tests: the state a poll would leave.
    void setStateForTesting(double currentTime, qint64 msecsSinceRead, bool playing, double duration);

private:
    void applyState(quint64 generation, const PlayerSnapshot &snapshot);
    void applyTrackPoll(quint64 generation, const PlayerSnapshot &snapshot);
    void updateCurrentTrackInfo(const PlayerSnapshot &snapshot);
    void fetchArtwork(const QString &url);
    void namesChanged();

    QRLWeakRef<SpotifyPlayerDelegate> m_delegate;
    std::shared_ptr<PlayerWidgetSettings> m_settings;
    std::unique_ptr<SerialQueue> m_queue;
    SpotifyPlayerHelper m_helper;
    unsigned m_target = 0;
    quint64 m_generation = 0;

    QString m_title;
    QString m_artist;
    QImage m_artwork;
    QString m_lastArtworkURL;
    QString m_trackId;
    double m_duration = 0;
    double m_currentTime = 0;
    std::optional<qint64> m_lastUpdateAt; // monotonic ms of the last poll that read a position above 0
    bool m_isPlaying = false;
    bool m_isRepeate = false;
    bool m_isShuffle = false;
    bool m_canSeek = false;
    OMBScriptTrack m_track{QString(), QImage(), 0};

    bool m_statePollPending = false;
    bool m_trackPollPending = false;
    QTimer m_checkTimer;
    QTimer m_currentTimer;
    QTimer m_metaTimer;
};
