#pragma once

#include <QImage>
#include <QString>
#include <optional>

// Everything one poll learns from a player, read from a single GetAll.
struct PlayerSnapshot
{
    int error = 0; // 0, 408 (no answer in time) or 988 (no player, or a failed call)
    bool isPlaying = false;
    bool isShuffle = false;
    bool isRepeate = false;
    bool canSeek = false;
    double duration = 0;    // seconds
    double currentTime = 0; // seconds; -1 when the answer timed out
    std::optional<QString> title;  // none when the answer timed out
    std::optional<QString> artist; // artists joined by ", "
    QString artworkURL;
    QString trackId;
};

// Answers and commands for the player a widget follows: Spotify's own MPRIS
// name when isSpotify, else the desktop's other player (the setting
// "music_player_mpris_name", or the first other MPRIS name). Every operation
// but isAvailable blocks for at most 100 ms per call; call them from a
// player's queue, never from the main thread.
class SpotifyPlayerHelper
{
public:
    bool isSpotify = false;
    // The setting "music_player_mpris_name", read on the main thread by the
    // owner (settings are not read from the player's queue).
    QString musicName;
    static QString musicNameSetting();

    // The bus name followed now; empty when the player does not run.
    QString busName() const;
    // True when the name has an owner (no round trip).
    bool isAvailable() const;

    // One GetAll, mapped as the single operations below map it.
    PlayerSnapshot snapshot() const;
    static PlayerSnapshot snapshotFrom(int error, const QVariantMap &properties);

    bool isPlaying() const;
    bool isRepeate() const;
    bool isShuffle() const;
    void setIsRepeate(bool on) const;
    void setIsShuffle(bool on) const;
    double duration() const;
    double currentTime() const;
    std::optional<QString> title() const;
    std::optional<QString> artist() const;
    QString artworkURL() const;
    // The cover at the URL (file or http(s)); null when there is none.
    static QImage artworkImage(const QString &url);

    void next() const;
    void prev() const;
    void playPause() const;
    // Moves to `seconds` into the track (players that can seek).
    void setPosition(const QString &trackId, double seconds) const;
};
