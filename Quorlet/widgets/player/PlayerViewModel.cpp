/*
 * Reads playback state from one ScriptPlayer, forwards commands to it and turns its events into
 * delegate calls. Without a player the reads give false, zero or empty values and the transport
 * commands do nothing. An event first reaches this model's own delegate, then goes out through
 * NotificationCenter, where other models with the same source flag run the same handler.
 * Separately, a timer drives the progress display until stopUpdates() is called or a tick finds no
 * delegate.
 */
#include "widgets/player/PlayerViewModel.h"

#include "measurement/UpdateFrequencyManager.h"
#include "platform/NotificationCenter.h"
#include "platform/Queues.h"
#include "platform/UserDefaults.h"
#include "platform/system/SystemWake.h"
#include "uikit/ViewModelDelegates.h"

#include <cmath>

namespace {
// These strings serve twice: as notification names and as the keys runPrivateHandler() dispatches
// on. A new event needs an entry in notificationNames() and a branch there, or other models will
// not react to it.
const QString kUpdate = QStringLiteral("playerControlUpdate");
const QString kTrack = QStringLiteral("playerControlManagerDidChangedActiveTrack");
const QString kRepeat = QStringLiteral("playerControlManagerDidChangedRepeatType");
const QString kShuffle = QStringLiteral("playerControlManagerDidChangedShuffleState");
const QString kStart = QStringLiteral("playerControlManagerDidStartPlay");
const QString kStop = QStringLiteral("playerControlManagerDidStopPlay");
const QString kPlaylists = QStringLiteral("playerControlManagerDidUpdatePlaylistsData");
} // namespace

const QStringList &PlayerViewModel::notificationNames()
{
    static const QStringList names{kUpdate, kTrack, kRepeat, kShuffle, kStart, kStop, kPlaylists};
    return names;
}

PlayerViewModel::PlayerViewModel() = default;

PlayerViewModel::PlayerViewModel(std::unique_ptr<ScriptPlayer> player) : m_player(std::move(player))
{
    if (m_player)
        m_player->setDelegate(this);
    m_playingUpdateTimer.setInterval(UpdateFrequencyManager::timerIntervalMsecFor(UpdateFrequencyManager::PlayerView));
    connect(&m_playingUpdateTimer, &QTimer::timeout, this, &PlayerViewModel::updatePlayingProgress);
    m_playingUpdateTimer.start();
    // Assigned directly, not through setIsPreferedSpotify(), so construction neither writes the
    // stored preference nor queues a refresh.
    m_isPreferedSpotify = m_player && m_player->target() == 1;
    for (const QString &name : notificationNames()) {
        NotificationCenter::defaultCenter().addObserver(
            name, this,
            [this, name](const Notification &n) {
                // Skips senders that are not player models, this model itself, since post() has
                // already run its handler, and models following the other source.
                auto *other = qobject_cast<PlayerViewModel *>(n.object);
                if (!other || other == this || other->isPreferedSpotify() != isPreferedSpotify())
                    return;
                runPrivateHandler(name);
            },
            NotificationCenter::Delivery::MainThread);
    }
}

PlayerViewModel::~PlayerViewModel()
{
    // Observers go first so that no notification reaches a model being torn down. The delegate is
    // cleared because m_player is destroyed only after this body, and must not call back into it.
    NotificationCenter::defaultCenter().removeObserver(this);
    stopUpdates();
    if (m_player)
        m_player->setDelegate(nullptr);
}

ScriptPlayer *PlayerViewModel::scriptPlayer()
{
    // Creates the player on first use for a model built without one, unless it is a demo. This
    // path starts neither the progress timer nor the observers; those belong to the other
    // constructor.
    if (!m_player && !m_isDemo) {
        m_player = std::make_unique<ScriptPlayer>(this, nullptr);
        setIsPreferedSpotify(m_player->target() == 1);
    }
    return m_player.get();
}

PlayerViewModelDelegate *PlayerViewModel::playerDelegate() const
{
    return delegateAs<PlayerViewModelDelegate>();
}

bool PlayerViewModel::isPlaying() const { return m_player && m_player->isPlaying(); }
bool PlayerViewModel::isShuffleOn() const { return m_player && m_player->isShuffle(); }
// The player knows only on and off, so the result is 2 or 0 and never 1.
unsigned PlayerViewModel::songRepeatMode() const { return m_player && m_player->isRepeate() ? 2 : 0; }
bool PlayerViewModel::canSeek() const { return m_player && m_player->canSeek(); }

// A player that quit has no track: its last position and length are not shown.
unsigned PlayerViewModel::currentTime() const
{
    if (!m_player || !m_player->isAvailable())
        return 0;
    const double t = m_player->currentTime();
    // Drops the fraction, so 61.9 gives 61. Negative, NaN and infinite values become 0, because
    // converting them to unsigned is undefined.
    return t > 0 && std::isfinite(t) ? unsigned(t) : 0;
}

unsigned PlayerViewModel::duration() const
{
    if (!m_player || !m_player->isAvailable())
        return 0;
    const double d = m_player->duration();
    return d > 0 && std::isfinite(d) ? unsigned(d) : 0;
}

float PlayerViewModel::currentPlayingProgress() const
{
    if (!m_player || !m_player->isAvailable())
        return 0;
    // The divisor is at least 1, so a length of 0 cannot divide by zero. Position 30 of 120 gives
    // 0.25.
    return float(m_player->currentTime() / std::max(m_player->duration(), 1.0));
}

QImage PlayerViewModel::artworkToPlayingTrack() const
{
    return m_player ? m_player->artwork() : QImage();
}

QList<OMBScriptTrack> PlayerViewModel::tracksInSelectedPlaylist() const
{
    if (!m_player)
        return {};
    // Holds just the current track, whatever m_selectedPlaylist says.
    return {m_player->track()};
}

void PlayerViewModel::playPause()
{
    if (m_player)
        m_player->playPause();
}

void PlayerViewModel::nextTrack()
{
    if (m_player)
        m_player->nextTrack();
}

void PlayerViewModel::prevTrack()
{
    if (m_player)
        m_player->prevTrack();
}

void PlayerViewModel::toogleShuffleState()
{
    if (m_player)
        m_player->setIsShuffle(!m_player->isShuffle());
    // Called even without a player, so the view redraws its button from isShuffleOn().
    if (auto *d = playerDelegate())
        d->playerViewModelDidChangedShuffleState();
}

void PlayerViewModel::toogleRepeatState()
{
    if (m_player)
        m_player->setIsRepeate(!m_player->isRepeate());
    if (auto *d = playerDelegate())
        d->playerViewModelDidChangedRepeatModeState();
}

void PlayerViewModel::setCurrentPlayingProgress(float progress)
{
    // NaN has to be rejected here, since std::clamp would let it through.
    if (!m_player || !std::isfinite(progress))
        return;
    // With a duration of 240, 0.25 seeks to 60, and 1.5 is clamped to 1 and seeks to 240.
    const double fraction = std::clamp(double(progress), 0.0, 1.0);
    m_player->seekTo(fraction * m_player->duration());
}

void PlayerViewModel::setIsPreferedSpotify(bool on)
{
    m_isPreferedSpotify = on;
    UserDefaults::standard().setBool(QStringLiteral("OBKPreferedPlayerIsSpotify"), on);
    if (m_player)
        m_player->setTarget(on ? 1 : 0);
    // The refresh is queued, so the model may be gone when it runs; the QPointer detects that. The
    // delegate is looked up at that time too, not captured now.
    QPointer<PlayerViewModel> self(this);
    MainQueue::async(
        [self] {
            if (!self)
                return;
            auto *d = self->playerDelegate();
            if (!d)
                return;
            self->isPlaying() ? d->playerViewModelDidStartPlaying() : d->playerViewModelDidStopPlaying();
            d->playerViewModelDidChangedCurrentPlaylist();
            d->playerViewModelDidChangedTrack();
            d->playerViewModelDidChangedCurrentPlaylist();
        },
        this);
}

void PlayerViewModel::setSelectedPlaylist(unsigned playlist)
{
    m_selectedPlaylist = playlist;
    if (auto *d = playerDelegate())
        d->playerViewModelDidChangedCurrentPlaylist();
}

// Observers stay registered, so events from other models still reach the delegate until
// destruction.
void PlayerViewModel::stopUpdates()
{
    if (m_player)
        m_player->stopUpdates();
    m_playingUpdateTimer.stop();
}

void PlayerViewModel::updatePlayingProgress()
{
    // This ticks anyway: let it notice a wake from the clocks as well.
    SystemWake::shared().noteTick();
    auto *d = playerDelegate();
    // Nothing in this class restarts the timer, so the delegate has to be set before the first
    // tick.
    if (!d) {
        m_playingUpdateTimer.stop();
        return;
    }
    d->playerViewModelDidChangedPlayingProgress();
}

// --- player events -----------------------------------------------------------

void PlayerViewModel::runPrivateHandler(const QString &name)
{
    // Expands into a repeat and a shuffle event, each posted in turn. Those two end at the
    // delegate and post nothing further, which keeps models from echoing each other endlessly.
    if (name == kUpdate) {
        playerControlManagerDidChangedRepeatType();
        playerControlManagerDidChangedShuffleState();
        return;
    }
    auto *d = playerDelegate();
    if (!d)
        return;
    if (name == kTrack)
        d->playerViewModelDidChangedTrack();
    else if (name == kRepeat)
        d->playerViewModelDidChangedRepeatModeState();
    else if (name == kShuffle)
        d->playerViewModelDidChangedShuffleState();
    else if (name == kStart)
        d->playerViewModelDidStartPlaying();
    else if (name == kStop)
        d->playerViewModelDidStopPlaying();
    else if (name == kPlaylists)
        d->playerViewModelDidUpdateData();
}

void PlayerViewModel::post(const QString &name)
{
    // The own delegate is served first, and directly, because the observer ignores notifications
    // sent by this model.
    runPrivateHandler(name);
    NotificationCenter::defaultCenter().post(name, this);
}

void PlayerViewModel::playerControlManagerDidStartPlay() { post(kStart); }
void PlayerViewModel::playerControlManagerDidStopPlay() { post(kStop); }
void PlayerViewModel::playerControlManagerDidChangedActiveTrack() { post(kTrack); }
void PlayerViewModel::playerControlUpdate() { post(kUpdate); }
void PlayerViewModel::playerControlManagerDidChangedShuffleState() { post(kShuffle); }
void PlayerViewModel::playerControlManagerDidChangedRepeatType() { post(kRepeat); }
void PlayerViewModel::playerControlManagerDidUpdatePlaylistsData() { post(kPlaylists); }
