#pragma once

#include "uikit/BaseViewModel.h"
#include "widgets/player/OMBMusicTrack.h"
#include "widgets/player/PlayerContentViewModel.h"
#include "widgets/player/ScriptPlayer.h"

#include <QList>
#include <QTimer>
#include <memory>

class PlayerViewModelDelegate;

// The view model of one player widget. It owns the widget's player and is its
// delegate, ticks the progress display at the player-view rate, and passes
// every player event on as a notification so that the other widgets showing
// the same player refresh at the same moment.
class PlayerViewModel : public BaseViewModel, public SpotifyPlayerDelegate, public PlayerContentViewModel
{
    Q_OBJECT
public:
    // A preview model: no player, no timer, no observers.
    PlayerViewModel();
    // The widget's model on its player (the model takes it over).
    explicit PlayerViewModel(std::unique_ptr<ScriptPlayer> player);
    ~PlayerViewModel() override;

    static const QStringList &notificationNames();

    bool isDemo() const { return m_isDemo; }
    void setIsDemo(bool demo) { m_isDemo = demo; }
    ScriptPlayer *scriptPlayer();

    // Reads for the views.
    bool isPlaying() const;
    bool isShuffleOn() const;
    unsigned songRepeatMode() const override;
    unsigned currentTime() const override;
    unsigned duration() const override;
    float currentPlayingProgress() const override;
    QImage artworkToPlayingTrack() const override;
    QList<OMBScriptTrack> tracksInSelectedPlaylist() const;
    bool isSelectedSpotify() const override { return m_isPreferedSpotify; }
    bool isPreferedSpotify() const override { return m_isPreferedSpotify; }
    bool canSeek() const override;
    unsigned selectedPlaylist() const { return m_selectedPlaylist; }
    bool updateInProgress() const { return false; }

    // Commands.
    void playPause();
    void nextTrack();
    void prevTrack();
    void toogleShuffleState();
    void toogleRepeatState();
    // Seeks to the fraction of the track (players that can seek).
    void setCurrentPlayingProgress(float progress);
    void setIsPreferedSpotify(bool on);
    void setSelectedPlaylist(unsigned playlist);
    void stopUpdates();

    // Player events.
    void playerControlManagerDidStartPlay() override;
    void playerControlManagerDidStopPlay() override;
    void playerControlManagerDidChangedActiveTrack() override;
    void playerControlUpdate() override;
    void playerControlManagerDidChangedShuffleState();
    void playerControlManagerDidChangedRepeatType();
    void playerControlManagerDidUpdatePlaylistsData();

private:
    PlayerViewModelDelegate *playerDelegate() const;
    void runPrivateHandler(const QString &name);
    void post(const QString &name);
    void updatePlayingProgress();

    std::unique_ptr<ScriptPlayer> m_player;
    QTimer m_playingUpdateTimer;
    bool m_isPreferedSpotify = false;
    bool m_isDemo = false;
    unsigned m_selectedPlaylist = 0;
};
