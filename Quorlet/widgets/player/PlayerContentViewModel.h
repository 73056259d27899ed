#pragma once

#include <QImage>

// What the player content views read. Implemented by the widget's view model
// and by the fixed preview model.
class PlayerContentViewModel
{
public:
    virtual ~PlayerContentViewModel() = default;
    virtual float currentPlayingProgress() const = 0;
    // The widget follows Spotify.
    virtual bool isSelectedSpotify() const = 0;
    // 0 off, 1 repeat one, 2 repeat all.
    virtual unsigned songRepeatMode() const = 0;
    virtual QImage artworkToPlayingTrack() const = 0;
    virtual unsigned currentTime() const = 0;
    virtual unsigned duration() const = 0;
    virtual bool isPreferedSpotify() const = 0;
    // The player takes a new position (the slider is enabled only then).
    virtual bool canSeek() const = 0;
};

// Sample values for previews.
class MockPlayerContentViewModel : public PlayerContentViewModel
{
public:
    float progress = 0.5f;
    bool selectedSpotify = false;
    unsigned repeatMode = 2;
    QImage artwork;
    unsigned time = 50;
    unsigned length = 100;
    bool preferedSpotify = false;
    bool seekable = true;

    float currentPlayingProgress() const override { return progress; }
    bool isSelectedSpotify() const override { return selectedSpotify; }
    unsigned songRepeatMode() const override { return repeatMode; }
    QImage artworkToPlayingTrack() const override { return artwork; }
    unsigned currentTime() const override { return time; }
    unsigned duration() const override { return length; }
    bool isPreferedSpotify() const override { return preferedSpotify; }
    bool canSeek() const override { return seekable; }
};
