/*
 * Keeps a main-thread picture of one music player by polling it and reporting to a delegate. Two
 * modes alternate: one timer waits for the player to appear, two others read it while it runs. A
 * poll copies the helper to the serial queue, where the blocking call happens, and posts a
 * snapshot back to the main thread. Each answer carries the generation it was asked under, so one
 * about an earlier target is dropped. Commands share the queue and so keep their order with the
 * polls.
 */
#include "widgets/player/ScriptPlayer.h"

#include "platform/Queues.h"
#include "platform/player/Mpris.h"
#include "platform/system/SystemWake.h"
#include "widgets/player/PlayerArtwork.h"
#include "widgets/player/PlayerWidgetSettings.h"

#include <QElapsedTimer>
#include <cmath>

namespace {
qint64 nowMs()
{
    // The clock starts on first use, so only differences between readings mean anything; wall
    // clock changes do not disturb them.
    static QElapsedTimer clock = [] {
        QElapsedTimer t;
        t.start();
        return t;
    }();
    return clock.elapsed();
}
} // namespace

ScriptPlayer::ScriptPlayer(SpotifyPlayerDelegate *delegate, std::shared_ptr<PlayerWidgetSettings> settings,
                           QObject *parent)
    : QObject(parent), m_delegate(delegate), m_settings(std::move(settings)),
      m_queue(std::make_unique<SerialQueue>(QStringLiteral("pellum_spotify_queue")))
{
    m_target = m_settings && m_settings->isPreferedSpotify() ? 1 : 0;
    m_checkTimer.setInterval(5000);
    m_currentTimer.setInterval(3000);
    m_metaTimer.setInterval(3000);
    connect(&m_checkTimer, &QTimer::timeout, this, &ScriptPlayer::checkIfRunned);
    connect(&m_currentTimer, &QTimer::timeout, this, &ScriptPlayer::updateCurrentState);
    connect(&m_metaTimer, &QTimer::timeout, this, &ScriptPlayer::checkNeedUpdateTrackInfo);
    connect(&MprisNames::shared(), &MprisNames::namesChanged, this, &ScriptPlayer::namesChanged);
    connect(&SystemWake::shared(), &SystemWake::didWake, this,
            [this] { MainQueue::after(2000, [this] { wakeUp(); }, this); });
    // Comes last because it starts timers and may queue the first polls, which need the target and
    // connections above.
    updateTarget();
}

ScriptPlayer::~ScriptPlayer()
{
    stopUpdates();
    // Queued calls hold no pointer to this player; the queue's thread ends here.
    m_queue.reset();
}

void ScriptPlayer::setTarget(unsigned target)
{
    m_target = target;
    if (m_settings)
        m_settings->setIsPreferedSpotify(target == 1);
    updateTarget();
}

void ScriptPlayer::updateTarget()
{
    ++m_generation; // answers about the previous player are dropped
    m_helper.isSpotify = m_target == 1;
    m_helper.musicName = SpotifyPlayerHelper::musicNameSetting();
    m_title.clear();
    m_artist.clear();
    m_artwork = QImage();
    m_lastArtworkURL.clear();
    m_trackId.clear();
    m_isPlaying = m_isRepeate = m_isShuffle = m_canSeek = false;
    m_currentTime = 0;
    m_duration = 0;
    m_lastUpdateAt.reset();
    m_track = OMBScriptTrack(QString(), QImage(), 1.0);
    // Answers still under way belong to the old generation and return before clearing these flags.
    // Left set, they would block all later polls.
    m_statePollPending = m_trackPollPending = false;
    refreshTimers();
}

// The fields can keep their last values after the player quits, so these getters test availability
// first and report off or empty.
bool ScriptPlayer::isAvailable() const { return m_helper.isAvailable(); }
bool ScriptPlayer::isPlaying() const { return isAvailable() && m_isPlaying; }
bool ScriptPlayer::isRepeate() const { return isAvailable() && m_isRepeate; }
bool ScriptPlayer::isShuffle() const { return isAvailable() && m_isShuffle; }
bool ScriptPlayer::canSeek() const { return isAvailable() && m_canSeek; }
QImage ScriptPlayer::artwork() const { return isAvailable() ? m_artwork : QImage(); }
QString ScriptPlayer::title() const { return isAvailable() ? m_title : QString(); }
QString ScriptPlayer::artist() const { return isAvailable() ? m_artist : QString(); }

OMBScriptTrack ScriptPlayer::track() const
{
    if (isAvailable())
        return m_track;
    return OMBScriptTrack(QStringLiteral("-"), QImage(), 0);
}

double ScriptPlayer::duration() const
{
    // A length of 0, not yet known, comes out as 0.01, so a caller can divide by it.
    return std::max(m_duration, 0.01);
}

double ScriptPlayer::currentTime()
{
    double t = m_currentTime;
    // Example: a position of 30.0 read 1500 ms ago gives 31.5 while playing and 30.0 while paused.
    if (m_lastUpdateAt && m_isPlaying)
        t += (nowMs() - *m_lastUpdateAt) / 1000.0;
    // A length of 1 s or less never triggers this. The result is not cut to the length: for a 200
    // s track it can be 200.4 until a poll answers.
    if (m_duration > 1 && t > m_duration) {
        // The track has most likely ended: look for the next one (once).
        checkNeedUpdateTrackInfo();
        updateCurrentState();
    }
    return t;
}

void ScriptPlayer::setStateForTesting(double currentTime, qint64 msecsSinceRead, bool playing, double duration)
{
    m_currentTime = currentTime;
    m_lastUpdateAt = nowMs() - msecsSinceRead;
    m_isPlaying = playing;
    m_duration = duration;
}

void ScriptPlayer::waitForQueue()
{
    m_queue->waitUntilIdle();
}

// --- polls -------------------------------------------------------------------

void ScriptPlayer::updateCurrentState()
{
    // Calls made while a poll is waiting are dropped, so a slow player cannot pile up work.
    if (m_statePollPending)
        return;
    m_statePollPending = true;
    // Copied because the queue's thread must not read this object's fields. The QPointer is tested
    // only back on the main thread, as the player may be gone by then.
    const SpotifyPlayerHelper helper = m_helper;
    const quint64 generation = m_generation;
    QPointer<ScriptPlayer> self(this);
    m_queue->async([helper, generation, self] {
        const PlayerSnapshot snapshot = helper.snapshot();
        MainQueue::async([self, generation, snapshot] {
            if (self)
                self->applyState(generation, snapshot);
        });
    });
}

void ScriptPlayer::applyState(quint64 generation, const PlayerSnapshot &snapshot)
{
    // The pending flag is left alone, since it may already stand for a poll of the new generation.
    if (generation != m_generation)
        return;
    m_statePollPending = false;
    m_currentTime = snapshot.currentTime;
    // Errors arrive with 0 or -1 here, so a failed answer does not switch shuffle and repeat off.
    if (m_currentTime > 0) {
        m_lastUpdateAt = nowMs();
        m_isRepeate = snapshot.isRepeate;
        m_isShuffle = snapshot.isShuffle;
    }
    if (!snapshot.error)
        m_canSeek = snapshot.canSeek;
    const bool playing = snapshot.isPlaying;
    if (auto *d = m_delegate.get())
        d->playerControlUpdate();
    // Compared before the field is overwritten, so start and stop are reported only on a change,
    // with the new state already in place.
    const bool changed = playing != m_isPlaying;
    m_isPlaying = playing;
    if (changed) {
        if (auto *d = m_delegate.get())
            playing ? d->playerControlManagerDidStartPlay() : d->playerControlManagerDidStopPlay();
    }
}

void ScriptPlayer::checkNeedUpdateTrackInfo()
{
    if (!isAvailable()) {
        startCheckTimer();
        return;
    }
    if (m_trackPollPending)
        return;
    m_trackPollPending = true;
    const SpotifyPlayerHelper helper = m_helper;
    const quint64 generation = m_generation;
    QPointer<ScriptPlayer> self(this);
    m_queue->async([helper, generation, self] {
        const PlayerSnapshot snapshot = helper.snapshot();
        MainQueue::async([self, generation, snapshot] {
            if (self)
                self->applyTrackPoll(generation, snapshot);
        });
    });
}

void ScriptPlayer::applyTrackPoll(quint64 generation, const PlayerSnapshot &snapshot)
{
    if (generation != m_generation)
        return;
    m_trackPollPending = false;
    // A failed call alone is not enough, as the player may still own its name. The search restarts
    // only when the name is gone too.
    if (snapshot.error == Mpris::kFailed && !isAvailable()) {
        startCheckTimer();
        return;
    }
    // A timed out answer has no title and counts as changed, but updateCurrentTrackInfo() then
    // keeps the old fields and only tells the delegate. Other errors carry an empty title, which
    // replaces the old one.
    const bool changed = !snapshot.title || *snapshot.title != m_title || snapshot.duration != m_duration
                         || snapshot.artworkURL != m_lastArtworkURL;
    if (changed)
        updateCurrentTrackInfo(snapshot);
}

void ScriptPlayer::updateCurrentTrackInfo(const PlayerSnapshot &snapshot)
{
    if (snapshot.title && snapshot.artist) {
        m_title = *snapshot.title;
        m_artist = *snapshot.artist;
        // Players without artist information show the title alone.
        const QString name = m_artist.isEmpty() ? m_title : QStringLiteral("%1 - %2").arg(m_artist, m_title);
        m_duration = snapshot.duration;
        m_track = OMBScriptTrack(name, QImage(), m_duration);
        m_currentTime = snapshot.currentTime;
        if (m_currentTime > 0)
            m_lastUpdateAt = nowMs();
        m_trackId = snapshot.trackId;
        m_canSeek = snapshot.canSeek;
        // The old cover goes at once so it is not shown beside the new track. Tracks sharing a URL
        // keep the image without another load.
        if (snapshot.artworkURL != m_lastArtworkURL) {
            m_lastArtworkURL = snapshot.artworkURL;
            m_artwork = QImage();
            if (!snapshot.artworkURL.isEmpty())
                fetchArtwork(snapshot.artworkURL);
        }
    }
    if (auto *d = m_delegate.get())
        d->playerControlManagerDidChangedActiveTrack();
}

void ScriptPlayer::fetchArtwork(const QString &url)
{
    // Off the player's queue: a slow download must not hold up polls, nor
    // the closing of the widget, which waits for the queue.
    const quint64 generation = m_generation;
    PlayerArtwork::loadAsync(url, this, [this, generation, url](const QImage &image) {
        // A download can finish late. If cover A is requested and then B, A's image fails the URL
        // test and is dropped.
        if (image.isNull() || generation != m_generation || url != m_lastArtworkURL)
            return;
        m_artwork = image;
        if (auto *d = m_delegate.get())
            d->playerControlManagerDidChangedActiveTrack();
    });
}

// --- timers ------------------------------------------------------------------

void ScriptPlayer::refreshTimers()
{
    if (isAvailable())
        startUpdateTimer();
    else
        startCheckTimer();
}

void ScriptPlayer::startCheckTimer()
{
    // Read before the timers stop, so the quit callbacks fire on the step from polling to checking
    // and not when checking merely restarts.
    const bool wasPolling = m_currentTimer.isActive();
    m_currentTimer.stop();
    m_metaTimer.stop();
    m_checkTimer.start();
    if (wasPolling) {
        // The player quit: show the resting state.
        m_isPlaying = false;
        if (auto *d = m_delegate.get()) {
            d->playerControlManagerDidStopPlay();
            d->playerControlManagerDidChangedActiveTrack();
        }
    }
    checkIfRunned();
}

void ScriptPlayer::checkIfRunned()
{
    // The user may have named another player since.
    m_helper.musicName = SpotifyPlayerHelper::musicNameSetting();
    if (isAvailable())
        startUpdateTimer();
}

void ScriptPlayer::startUpdateTimer()
{
    // The first reads go out now; the timers alone would leave the views without data for 3 s.
    m_checkTimer.stop();
    m_currentTimer.start();
    m_metaTimer.start();
    updateCurrentState();
    checkNeedUpdateTrackInfo();
}

void ScriptPlayer::stopUpdates()
{
    m_checkTimer.stop();
    m_currentTimer.stop();
    m_metaTimer.stop();
}

void ScriptPlayer::namesChanged()
{
    // Acts only when the active timer disagrees with the bus. After stopUpdates() neither branch
    // applies, so a new name does not restart polling.
    if (m_checkTimer.isActive() && isAvailable())
        startUpdateTimer();
    else if (m_currentTimer.isActive() && !isAvailable())
        startCheckTimer();
}

void ScriptPlayer::wakeUp()
{
    m_title.clear(); // the next track poll reloads the track
    refreshTimers();
    updateCurrentState();
}

// --- commands ----------------------------------------------------------------

void ScriptPlayer::playPause()
{
    const SpotifyPlayerHelper helper = m_helper;
    QPointer<ScriptPlayer> self(this);
    // The state poll is requested only after the command has returned. refreshTimers() then
    // changes mode if the player came or went meanwhile.
    m_queue->async([helper, self] {
        helper.playPause();
        MainQueue::async([self] {
            if (!self)
                return;
            self->updateCurrentState();
            self->refreshTimers();
        });
    });
}

void ScriptPlayer::nextTrack()
{
    const SpotifyPlayerHelper helper = m_helper;
    // The queue is serial, so a poll added below runs after this command.
    m_queue->async([helper] { helper.next(); });
    checkNeedUpdateTrackInfo();
    updateCurrentState();
}

void ScriptPlayer::prevTrack()
{
    const SpotifyPlayerHelper helper = m_helper;
    m_queue->async([helper] { helper.prev(); });
    checkNeedUpdateTrackInfo();
    updateCurrentState();
}

void ScriptPlayer::setIsRepeate(bool on)
{
    // Set at once, ahead of the player; the next poll with a position above 0 replaces it with the
    // reported state.
    m_isRepeate = on;
    const SpotifyPlayerHelper helper = m_helper;
    m_queue->async([helper, on] { helper.setIsRepeate(on); });
}

void ScriptPlayer::setIsShuffle(bool on)
{
    m_isShuffle = on;
    const SpotifyPlayerHelper helper = m_helper;
    m_queue->async([helper, on] { helper.setIsShuffle(on); });
}

void ScriptPlayer::seekTo(double seconds)
{
    if (!canSeek() || !std::isfinite(seconds) || seconds < 0)
        return;
    const SpotifyPlayerHelper helper = m_helper;
    const QString trackId = m_trackId;
    m_queue->async([helper, trackId, seconds] { helper.setPosition(trackId, seconds); });
    // The estimate continues from the new place without waiting for a poll: after a seek to 90,
    // two seconds of playing give 92.
    m_currentTime = seconds;
    m_lastUpdateAt = nowMs();
}
