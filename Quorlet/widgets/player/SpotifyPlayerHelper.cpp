/*
 * Talks MPRIS to one chosen player and turns its loosely typed answers into plain values. Reads go
 * through snapshot(), which fetches all properties in one call, and snapshotFrom(), which maps
 * them without touching the bus. No connection or answer is kept here: the bus name is picked anew
 * for each operation, so a copy follows a player that comes or goes.
 */
#include "widgets/player/SpotifyPlayerHelper.h"

#include "platform/UserDefaults.h"
#include "platform/player/Mpris.h"
#include "platform/text/OutsideText.h"
#include "widgets/player/PlayerArtwork.h"

#include <cmath>
#include <QStringList>
#include <QVariantMap>

namespace {
// Texts from another process are shown as plain text, one line. Trimmed
// first: a right-to-left text comes back inside direction isolates, and the
// spaces around it would be inside them, out of trimmed()'s reach. Trimmed
// again for the spaces a left-out control character leaves at either end.
QString plainLine(const QString &text)
{
    return OutsideText::oneLine(text.trimmed()).trimmed();
}

double microsecondsToSeconds(const QVariant &v)
{
    // MPRIS counts in microseconds: 215000000 becomes 215.0. Missing, non-numeric, negative or
    // non-finite values become 0.
    bool ok = false;
    const double us = v.toDouble(&ok);
    if (!ok || !std::isfinite(us) || us < 0)
        return 0;
    return us / 1e6;
}
} // namespace

QString SpotifyPlayerHelper::musicNameSetting()
{
    return UserDefaults::standard().stringForKey(QStringLiteral("music_player_mpris_name"));
}

QString SpotifyPlayerHelper::busName() const
{
    return MprisNames::shared().pick(isSpotify, musicName);
}

bool SpotifyPlayerHelper::isAvailable() const
{
    return !busName().isEmpty();
}

PlayerSnapshot SpotifyPlayerHelper::snapshotFrom(int error, const QVariantMap &p)
{
    PlayerSnapshot s;
    s.error = error;
    // A timeout leaves title and artist absent, meaning nothing was learned. Other errors give
    // them as present but empty, meaning there is no track.
    if (error) {
        if (error == Mpris::kTimedOut)
            s.currentTime = -1;
        else
            s.title = s.artist = QString();
        return s;
    }
    s.isPlaying = p.value(QStringLiteral("PlaybackStatus")).toString() == QLatin1String("Playing");
    s.isShuffle = p.value(QStringLiteral("Shuffle")).toBool();
    const QString loop = p.value(QStringLiteral("LoopStatus")).toString();
    // Both "Track" and "Playlist" count as repeating; a missing property counts as off.
    s.isRepeate = !loop.isEmpty() && loop != QLatin1String("None");
    s.canSeek = p.value(QStringLiteral("CanSeek")).toBool();
    s.currentTime = microsecondsToSeconds(p.value(QStringLiteral("Position")));
    const QVariantMap meta = p.value(QStringLiteral("Metadata")).toMap();
    s.duration = microsecondsToSeconds(meta.value(QStringLiteral("mpris:length")));
    s.title = plainLine(meta.value(QStringLiteral("xesam:title")).toString());
    const QVariant artists = meta.value(QStringLiteral("xesam:artist"));
    // The standard type is a list, joined as "A, B"; a plain string is accepted too.
    s.artist = plainLine(artists.userType() == QMetaType::QStringList ? artists.toStringList().join(QStringLiteral(", "))
                                                                      : artists.toString());
    // The cut bounds how much text another process can make this one keep and compare.
    s.artworkURL = meta.value(QStringLiteral("mpris:artUrl")).toString().left(4096);
    s.trackId = meta.value(QStringLiteral("mpris:trackid")).toString();
    return s;
}

PlayerSnapshot SpotifyPlayerHelper::snapshot() const
{
    const QString name = busName();
    if (name.isEmpty())
        return snapshotFrom(Mpris::kFailed, {});
    const Mpris::Answer answer = Mpris::getAllPlayerProperties(name);
    return snapshotFrom(answer.error, answer.properties);
}

// Each getter makes its own full read, so two in a row may describe different tracks. Use one
// snapshot() for values that belong together.
bool SpotifyPlayerHelper::isPlaying() const { return isAvailable() && snapshot().isPlaying; }
bool SpotifyPlayerHelper::isRepeate() const { return snapshot().isRepeate; }
bool SpotifyPlayerHelper::isShuffle() const { return snapshot().isShuffle; }
double SpotifyPlayerHelper::duration() const { return isAvailable() ? snapshot().duration : 0; }
double SpotifyPlayerHelper::currentTime() const { return isAvailable() ? snapshot().currentTime : 0; }
std::optional<QString> SpotifyPlayerHelper::title() const { return isAvailable() ? snapshot().title : QString(); }
std::optional<QString> SpotifyPlayerHelper::artist() const { return isAvailable() ? snapshot().artist : QString(); }
QString SpotifyPlayerHelper::artworkURL() const { return isAvailable() ? snapshot().artworkURL : QString(); }

QImage SpotifyPlayerHelper::artworkImage(const QString &url)
{
    return PlayerArtwork::load(url);
}

void SpotifyPlayerHelper::setIsRepeate(bool on) const
{
    const PlayerSnapshot now = snapshot();
    // Writes only on a difference: asking for repeat while the player is on "Track" keeps that
    // mode instead of forcing "Playlist". After an error the present state is unknown, so nothing
    // is written.
    if (now.error || now.isRepeate == on)
        return;
    Mpris::setPlayerProperty(busName(), QStringLiteral("LoopStatus"),
                             on ? QStringLiteral("Playlist") : QStringLiteral("None"));
}

void SpotifyPlayerHelper::setIsShuffle(bool on) const
{
    const PlayerSnapshot now = snapshot();
    if (now.error || now.isShuffle == on)
        return;
    Mpris::setPlayerProperty(busName(), QStringLiteral("Shuffle"), on);
}

void SpotifyPlayerHelper::next() const
{
    if (isAvailable())
        Mpris::callPlayer(busName(), QStringLiteral("Next"));
}

void SpotifyPlayerHelper::prev() const
{
    if (isAvailable())
        Mpris::callPlayer(busName(), QStringLiteral("Previous"));
}

void SpotifyPlayerHelper::playPause() const
{
    Mpris::callPlayer(busName(), QStringLiteral("PlayPause"));
}

void SpotifyPlayerHelper::setPosition(const QString &trackId, double seconds) const
{
    // MPRIS ties a seek to a track id, so a late request does not move a different track. Seconds
    // go out as whole microseconds, 12.5 as 12500000.
    if (trackId.isEmpty() || !std::isfinite(seconds) || seconds < 0)
        return;
    Mpris::setPosition(busName(), trackId, qint64(seconds * 1e6));
}
