/*
 * Tests the music player widget against fake players on a private D-Bus, from picking a bus name
 * and reading one answer up to whole windows that show and control a track. Most tests export a
 * FakeMprisPlayer on the main thread, wait until its name is known, and then either read it
 * through SpotifyPlayerHelper on a second thread or let a ScriptPlayer poll it. Answers come
 * asynchronously, so results are awaited with waitUntil() instead of being read at once. Other
 * tests need no bus and check the settings, the cover loading and colours, and the slider on their
 * own.
 */
#include "FakeMprisPlayer.h"
#include "support/WidgetPictures.h"

#include "engine/BaseWindowControllerScreenDelegate.h"
#include "platform/DistributedNotificationCenter.h"
#include "platform/NotificationCenter.h"
#include "platform/Offline.h"
#include "platform/UserDefaults.h"
#include "platform/player/Mpris.h"
#include "platform/system/SystemWake.h"
#include "platform/text/OutsideText.h"
#include "support/EventLoop.h"
#include "support/FakeHttpServer.h"
#include "support/PrivateBus.h"
#include "support/StallMeter.h"
#include "support/StreamingHttpServer.h"
#include "support/TestEnvironment.h"
#include "uikit/ScaledControls.h"
#include "uikit/ViewModelDelegates.h"
#include "widgets/common/ValueLabel.h"
#include "widgets/player/ColorArtwork.h"
#include "widgets/player/PlayerArtwork.h"
#include "widgets/player/PlayerButton.h"
#include "widgets/player/PlayerSlider.h"
#include "widgets/player/PlayerTitleLabel.h"
#include "widgets/player/PlayerVariants.h"
#include "widgets/player/PlayerViewModel.h"
#include "widgets/player/PlayerWidgetSettings.h"
#include "widgets/player/PlayerWindow.h"
#include "widgets/player/ScriptPlayer.h"
#include "widgets/player/SpotifyPlayerHelper.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QMouseEvent>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusPendingCall>
#include <QFile>
#include <QImageWriter>
#include <QPainter>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <thread>

namespace {

// Runs a blocking call on a thread of its own while the main loop serves the
// fake player, which lives on the main thread.
template<class T>
T offMain(std::function<T()> fn)
{
    // T needs a default value, because the result exists before the worker fills it. The worker
    // writes it before setting the flag and is joined before the return, so the two threads never
    // touch it at the same time.
    T result{};
    std::atomic<bool> done{false};
    std::thread worker([&] {
        result = fn();
        done = true;
    });
    // Runs the main loop while waiting. Blocking here at once would leave the fake player unable
    // to answer, and each call would run into its limit.
    TestEventLoop::waitUntil([&] { return done.load(); }, 10000);
    worker.join();
    return result;
}

// Encodes the picture in memory. The buffer writes straight into the array, which therefore has to
// outlive it.
QByteArray pngBytes(const QImage &image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// A light square in the middle of a dark ground gives the colour analysis a clear background and a
// clear contrast, and its 40 by 40 size is easy to recognise after loading.
QImage twoColourCover()
{
    QImage img(40, 40, QImage::Format_ARGB32);
    img.fill(QColor(0x202040));
    QPainter p(&img);
    p.fillRect(QRect(10, 10, 20, 20), QColor(0xF0D020));
    return img;
}

class MprisTest : public ::testing::Test
{
protected:
    static constexpr int kLimitMs = 1000;
    // 1500 ms is half a second past the limit of 1000, so a delayed answer misses it even if the
    // clock on either side is a little off.
    static constexpr int kLateMs = kLimitMs + 500;

    void SetUp() override
    {
        TestEnvironment::resetUserDefaults();
        // A skip in the setup keeps the test body from running, but TearDown() is still called.
        // That is why it asks for the same condition again.
        if (!PrivateBus::isAvailable())
            GTEST_SKIP() << "dbus-daemon is not installed";
        ASSERT_TRUE(m_bus.start());
        m_client = QDBusConnection::connectToBus(m_bus.address(), QStringLiteral("mpris-client"));
        ASSERT_TRUE(m_client.isConnected());
        // The client connection has to be in place before a name is looked up, or the look-up
        // would go to a bus other than the private one.
        Mpris::setBusForTesting(m_client);
        // An answer in time must be one on a loaded machine too: the limit is
        // widened, and a late answer is delayed past it (kLateMs).
        Mpris::setCallLimitForTesting(kLimitMs);
    }
    void TearDown() override
    {
        if (!PrivateBus::isAvailable())
            return;
        Mpris::setCallLimitForTesting(0);
        // The code under test gives up the connection first; only then is it closed by its name.
        Mpris::resetBusForTesting();
        QDBusConnection::disconnectFromBus(QStringLiteral("mpris-client"));
    }
    bool waitForName(const QString &name, bool present = true)
    {
        // The name list follows the bus through messages, so a name that was just claimed appears
        // a little later. Returns false if the wait runs out; with present set to false it waits
        // for the name to go.
        return TestEventLoop::waitUntil([&] { return MprisNames::shared().names().contains(name) == present; });
    }

    PrivateBus m_bus;
    // Built with an empty name it is an unconnected placeholder until SetUp() assigns the real
    // connection.
    QDBusConnection m_client{QString()};
};

// Counts the callbacks a view model makes, one counter for each kind, so a test can tell a missing
// refresh from a doubled one. General data updates are not counted.
class CountingDelegate : public PlayerViewModelDelegate
{
public:
    int tracks = 0, starts = 0, stops = 0, progress = 0, shuffles = 0, repeats = 0, playlists = 0;
    void playerViewModelDidUpdateData() override {}
    void playerViewModelDidStartPlaying() override { ++starts; }
    void playerViewModelDidStopPlaying() override { ++stops; }
    void playerViewModelDidChangedPlayingProgress() override { ++progress; }
    void playerViewModelDidChangedTrack() override { ++tracks; }
    void playerViewModelDidChangedCurrentPlaylist() override { ++playlists; }
    void playerViewModelDidChangedShuffleState() override { ++shuffles; }
    void playerViewModelDidChangedRepeatModeState() override { ++repeats; }
};

} // namespace

// Name picking is a plain function of its arguments, so it is tested without a bus. A name matches
// as it stands or with an ".instance" ending, which lets "vlc" find "vlc.instance7" while
// "spotifyd" is not taken for Spotify. Without a setting the first other name in sorted order
// wins, so "mpv" comes before "vlc". An empty result means there is no player to follow.
TEST(PlayerNames, WhichPlayerAWidgetFollows)
{
    const QString p = Mpris::prefix();
    const QStringList owned{p + "vlc", p + "spotify.instance4242", p + "mpv"};
    struct Case
    {
        bool spotify;
        QString setting;
        QStringList names;
        QString expected;
    } cases[] = {
        {true, {}, owned, p + "spotify.instance4242"},
        {true, {}, {p + "spotifyd"}, {}}, // another program, not Spotify
        {false, {}, owned, p + "mpv"},    // first other name, sorted
        {false, "vlc", owned, p + "vlc"},
        {false, "vlc", {p + "vlc.instance7"}, p + "vlc.instance7"},
        {false, "rhythmbox", owned, {}},
        {false, {}, {p + "spotify"}, {}},
        {false, {}, {}, {}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(Mpris::pickName(c.spotify, c.setting, c.names), c.expected)
            << c.spotify << " " << c.setting.toStdString();
}

// One client owning thousands of player names: an owner change is a look-up
// in a sorted set, only the first names in order are kept (the ones a widget
// that names no player follows), widgets hear one change per burst, and a
// player that sorts past the flood is found again once the flood is gone.
TEST_F(MprisTest, AFloodOfPlayerNamesIsBoundedWork)
{
    const QString p = Mpris::prefix();
    // This name sorts after all the flood names, since "z" comes after "f". It drops out of a
    // bounded list and must be found again later.
    FakeMprisPlayer late(m_bus.address(), QStringLiteral("fake-late-sorting"));
    ASSERT_TRUE(late.start(p + "zzplayer"));
    ASSERT_TRUE(waitForName(p + "zzplayer"));

    StallMeter stall;
    int changes = 0;
    // The connection below is tied to this object. It is declared after the counter and so goes
    // first, which ends the connection before the counter it writes to is gone.
    QObject context;
    // As every player widget does on a change.
    QObject::connect(&MprisNames::shared(), &MprisNames::namesChanged, &context, [&] {
        ++changes;
        MprisNames::shared().pick(false, QString());
        MprisNames::shared().pick(true, QString());
    });

    QDBusConnection flooder = QDBusConnection::connectToBus(m_bus.address(), QStringLiteral("mpris-flooder"));
    ASSERT_TRUE(flooder.isConnected());
    constexpr int kNames = 4000;
    // Builds a request to the bus daemon itself. RequestName takes a flags number after the name,
    // while ReleaseName takes the name alone, so the extra argument is added for only one of them.
    const auto busCall = [](const char *method, const QString &name) {
        QDBusMessage m = QDBusMessage::createMethodCall("org.freedesktop.DBus", "/org/freedesktop/DBus",
                                                        "org.freedesktop.DBus", method);
        m << name;
        if (QByteArray(method) == "RequestName")
            m << 4u; // do not queue
        return m;
    };
    std::vector<QDBusPendingCall> calls;
    // The numbers are padded to five digits, so the order of the texts is the order of the numbers
    // and "flood.n00000" is sure to come first.
    for (int i = 0; i < kNames; ++i)
        calls.push_back(flooder.asyncCall(busCall("RequestName", p + QStringLiteral("flood.n%1").arg(i, 5, 10, QLatin1Char('0')))));
    // Captures the list by reference, so the same check serves the round of requests and later the
    // round of releases.
    const auto allDone = [&] { return std::all_of(calls.begin(), calls.end(), [](const QDBusPendingCall &c) { return c.isFinished(); }); };
    ASSERT_TRUE(TestEventLoop::waitUntil(allDone, 60000));
    ASSERT_TRUE(TestEventLoop::waitUntil([] { return MprisNames::shared().pick(false, QString()) == Mpris::prefix() + "flood.n00000"; }));
    // The list stops at its bound although 4000 names are owned, and the entries kept behind it
    // stay within twice that bound.
    ASSERT_TRUE(TestEventLoop::waitUntil([] { return MprisNames::shared().names().size() == MprisNames::kMaxNames; }));
    EXPECT_LE(MprisNames::shared().keptEntries(), 2 * MprisNames::kMaxNames);
    EXPECT_TRUE(MprisNames::shared().pick(true, QString()).isEmpty());
    // Names that arrive together are reported together: 4000 new owners may cause fewer than 1000
    // notifications.
    EXPECT_LT(changes, kNames / 4);

    calls.clear();
    for (int i = 0; i < kNames; ++i)
        calls.push_back(flooder.asyncCall(busCall("ReleaseName", p + QStringLiteral("flood.n%1").arg(i, 5, 10, QLatin1Char('0')))));
    ASSERT_TRUE(TestEventLoop::waitUntil(allDone, 60000));
    // The player past the bound comes back with the next reading of the list.
    EXPECT_TRUE(TestEventLoop::waitUntil([] { return MprisNames::shared().pick(false, QString()) == Mpris::prefix() + "zzplayer"; }));
    // Asking for the player by name gives the same result as taking the first one, and the flood
    // leaves no entries behind.
    EXPECT_EQ(MprisNames::shared().pick(false, QStringLiteral("zzplayer")), p + "zzplayer");
    EXPECT_LE(MprisNames::shared().keptEntries(), 2);
    QDBusConnection::disconnectFromBus(QStringLiteral("mpris-flooder"));
    // Measures the longest time the main loop was held up over the whole flood, which is what a
    // user would notice as a frozen desktop.
    EXPECT_LT(stall.longestMs(), 1500);
}

// Feeds the conversion from bus properties to a snapshot with hand-made maps, so units, joined
// artists and odd texts are checked without a player or a delay.
TEST(PlayerAnswers, PropertiesMapToValues)
{
    const QVariantMap meta{{"xesam:title", "Song"}, {"xesam:artist", QStringList{"A", "B"}},
                           {"mpris:length", qlonglong(900'000)}, {"mpris:artUrl", "file:///tmp/a.png"},
                           {"mpris:trackid", "/org/mpris/track/9"}};
    const QVariantMap props{{"PlaybackStatus", "Playing"}, {"Shuffle", true}, {"LoopStatus", "Track"},
                            {"Position", qlonglong(42'500'000)}, {"CanSeek", true}, {"Metadata", meta}};
    // The first argument is the error of the call; 0 means that an answer came and its properties
    // count.
    PlayerSnapshot s = SpotifyPlayerHelper::snapshotFrom(0, props);
    EXPECT_TRUE(s.isPlaying);
    EXPECT_TRUE(s.isShuffle);
    EXPECT_TRUE(s.isRepeate); // any loop status but "None"
    EXPECT_TRUE(s.canSeek);
    // Microseconds become seconds: 900,000 gives 0.9, and 42,500,000 gives 42.5.
    EXPECT_DOUBLE_EQ(s.duration, 0.9);
    EXPECT_DOUBLE_EQ(s.currentTime, 42.5);
    EXPECT_EQ(s.title, QString("Song"));
    EXPECT_EQ(s.artist, QString("A, B"));
    EXPECT_EQ(s.artworkURL, QString("file:///tmp/a.png"));
    EXPECT_EQ(s.trackId, QString("/org/mpris/track/9"));

    // Paused, no loop, control characters in the title shown as spaces.
    s = SpotifyPlayerHelper::snapshotFrom(0, {{"PlaybackStatus", "Paused"}, {"LoopStatus", "None"},
                                              {"Metadata", QVariantMap{{"xesam:title", "a\nb\x1b"}}}});
    EXPECT_FALSE(s.isPlaying);
    EXPECT_FALSE(s.isRepeate);
    // The line break becomes a space between the letters. The control character at the end leaves
    // nothing behind, because outer spaces are removed.
    EXPECT_EQ(s.title, QString("a b"));

    // The spaces around a right-to-left title or artist go, though its
    // one-line form wraps it in direction isolates.
    const QString hebrew = QString::fromUtf8("\u05e9\u05dc\u05d5\u05dd");
    s = SpotifyPlayerHelper::snapshotFrom(
        0, {{"Metadata", QVariantMap{{"xesam:title", " " + hebrew + " "}, {"xesam:artist", "\t" + hebrew + "\n"}}}});
    EXPECT_EQ(s.title, OutsideText::oneLine(hebrew));
    EXPECT_EQ(s.artist, OutsideText::oneLine(hebrew));

    // A timed-out answer: position -1 and no title; a failure: empty texts.
    s = SpotifyPlayerHelper::snapshotFrom(Mpris::kTimedOut, {});
    EXPECT_EQ(s.currentTime, -1);
    EXPECT_FALSE(s.title.has_value());
    s = SpotifyPlayerHelper::snapshotFrom(Mpris::kFailed, {});
    EXPECT_EQ(s.currentTime, 0);
    EXPECT_EQ(s.title, QString());
}

// Covers one whole exchange with a player: a snapshot in time, a snapshot that comes too late, a
// helper without a player, and the commands.
TEST_F(MprisTest, OneGetAllReadsThePlayerAndSlowAnswersTimeOut)
{
    FakeMprisPlayer fake(m_bus.address(), QStringLiteral("fake-spotify"));
    fake.setTrack(QStringLiteral("Feeling Good"), {QStringLiteral("Nina Simone")}, 200'000'000);
    ASSERT_TRUE(fake.start(Mpris::spotifyBusName()));
    ASSERT_TRUE(waitForName(Mpris::spotifyBusName()));

    SpotifyPlayerHelper helper;
    helper.isSpotify = true;
    PlayerSnapshot s = offMain<PlayerSnapshot>([&] { return helper.snapshot(); });
    EXPECT_EQ(s.error, 0);
    // The fake counts reads of the playback status, which happen once in each GetAll. The single
    // count shows that all properties came from one call.
    EXPECT_EQ(fake.getAllCount.load(), 1);
    EXPECT_TRUE(s.isPlaying);
    EXPECT_EQ(s.title, QString("Feeling Good"));
    EXPECT_EQ(s.artist, QString("Nina Simone"));
    EXPECT_DOUBLE_EQ(s.duration, 200);
    EXPECT_DOUBLE_EQ(s.currentTime, 42);

    // Setting the delay before the call makes the same player miss the limit. The position of -1
    // and the missing title keep this apart from a player that reports an empty track.
    fake.delayMs = kLateMs;
    s = offMain<PlayerSnapshot>([&] { return helper.snapshot(); });
    EXPECT_EQ(s.error, Mpris::kTimedOut);
    EXPECT_EQ(s.currentTime, -1);
    EXPECT_FALSE(s.title.has_value());
    fake.delayMs = 0;

    // Music follows the other player; none runs, so nothing is asked.
    SpotifyPlayerHelper music;
    EXPECT_FALSE(music.isAvailable());
    s = offMain<PlayerSnapshot>([&] { return music.snapshot(); });
    EXPECT_EQ(s.error, Mpris::kFailed);

    // Commands reach the player; shuffle is set only when it differs.
    offMain<int>([&] {
        helper.playPause();
        helper.next();
        helper.prev();
        helper.setIsShuffle(true);
        helper.setIsRepeate(true);
        helper.setPosition(QStringLiteral("/track/1"), 12.5);
        return 0;
    });
    // The counters are read as soon as the worker has ended, so the commands must have been
    // delivered before their calls returned.
    EXPECT_EQ(fake.playPauseCount.load(), 1);
    EXPECT_EQ(fake.nextCount.load(), 1);
    EXPECT_EQ(fake.previousCount.load(), 1);
    EXPECT_TRUE(fake.shuffle);
    // Turning repeat on asks for the whole playlist, not for the single track.
    EXPECT_EQ(fake.loopStatus, QString("Playlist"));
    // 12.5 seconds are sent as 12,500,000 microseconds.
    EXPECT_EQ(fake.lastSetPosition, 12'500'000);
}

// Any program may own an MPRIS name and put any type under any key of its
// metadata. Values of another shape are no data; the rest of the track is
// still read, and the app lives on.
TEST_F(MprisTest, MetadataOfAnyShapeIsReadByItsOwnTypes)
{
    // Qt can put a nested container into a message only after its type has been registered.
    // Without these calls the odd values would never reach the reader.
    qDBusRegisterMetaType<QList<QStringList>>();
    qDBusRegisterMetaType<QMap<QString, QString>>();
    qDBusRegisterMetaType<QList<QVariantMap>>();
    const QVariant nestedLists = QVariant::fromValue(QList<QStringList>{{"a", "b"}, {"c"}});
    const QVariant textMap = QVariant::fromValue(QMap<QString, QString>{{"k", "v"}});
    // Each case replaces or adds one metadata key and names the title and artist that should still
    // come out. A bad value empties its own field and leaves the other one intact.
    struct Case
    {
        const char *what;
        QString key;
        QVariant value;
        QString title;  // expected
        QString artist; // expected
    };
    const std::vector<Case> cases = {
        {"artist as ai", "xesam:artist", QVariant::fromValue(QList<int>{1, 2}), "Song", ""},
        {"artist as aas", "xesam:artist", nestedLists, "Song", ""},
        {"artist as a{ss}", "xesam:artist", textMap, "Song", ""},
        {"title as a{ss}", "xesam:title", textMap, "", "Artist"},
        {"title as aas", "xesam:title", nestedLists, "", "Artist"},
        {"another key as a{ss}", "xesam:comment", textMap, "Song", "Artist"},
        {"another key as aa{sv}", "xesam:comment",
         QVariant::fromValue(QList<QVariantMap>{{{"x", 1}}, {{"y", QStringList{"z"}}}}), "Song", "Artist"},
        {"length as text", "mpris:length", QString("long"), "Song", "Artist"},
    };
    FakeMprisPlayer fake(m_bus.address(), QStringLiteral("fake-odd"));
    ASSERT_TRUE(fake.start(Mpris::spotifyBusName()));
    ASSERT_TRUE(waitForName(Mpris::spotifyBusName()));
    SpotifyPlayerHelper helper;
    helper.isSpotify = true;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // setTrack() writes the whole map anew, so the odd value of the case before is gone when
        // the next one goes in.
        fake.setTrack(QStringLiteral("Song"), {QStringLiteral("Artist")}, 200'000'000);
        fake.metadata.insert(c.key, c.value);
        const PlayerSnapshot s = offMain<PlayerSnapshot>([&] { return helper.snapshot(); });
        EXPECT_EQ(s.error, 0);
        EXPECT_EQ(s.title, c.title);
        EXPECT_EQ(s.artist, c.artist);
    }

    // The whole Metadata property, or the answer itself, of another shape.
    const QVariantMap hostile{{"xesam:title", textMap}, {"xesam:artist", nestedLists}};
    // Here both known keys have the wrong shape at once. The call still counts as a success, and
    // the playback state, which lies outside the metadata, is read as usual.
    fake.metadata = hostile;
    const PlayerSnapshot s = offMain<PlayerSnapshot>([&] { return helper.snapshot(); });
    EXPECT_EQ(s.error, 0);
    EXPECT_EQ(s.title, QString());
    EXPECT_TRUE(s.isPlaying);
}

// A title of megabytes is never kept: in time or not, it is no data.
TEST_F(MprisTest, HugeTitleIsNotKept)
{
    FakeMprisPlayer fake(m_bus.address(), QStringLiteral("fake-huge"));
    // Ten million letters and more may or may not cross the bus within the limit, so the test has
    // to accept either outcome.
    fake.setTrack(QString(10 * 1024 * 1024, QLatin1Char('t')), {QStringLiteral("Artist")}, 200'000'000);
    ASSERT_TRUE(fake.start(Mpris::spotifyBusName()));
    ASSERT_TRUE(waitForName(Mpris::spotifyBusName()));
    SpotifyPlayerHelper helper;
    helper.isSpotify = true;
    const PlayerSnapshot s = offMain<PlayerSnapshot>([&] { return helper.snapshot(); });
    // value_or() joins the two permitted results: no title after a timeout, and an empty one after
    // an answer in time.
    EXPECT_TRUE(s.title.value_or(QString()).isEmpty()) << s.title->size();
    // The bound itself is checked directly: a text of 20,000 characters is turned into no value,
    // while a short one passes unchanged.
    EXPECT_FALSE(Mpris::plainValue(QString(20'000, QLatin1Char('t'))).isValid());
    EXPECT_EQ(Mpris::plainValue(QStringLiteral("Song")).toString(), QString("Song"));
}

// Texts within the bound of a bus answer may still be a letter with
// thousands of accents or a name with direction controls: the widgets get
// their one-line form.
TEST_F(MprisTest, TitlesAndArtistsComeInTheirOneLineForm)
{
    FakeMprisPlayer fake(m_bus.address(), QStringLiteral("fake-accents"));
    // 16,001 characters stay below the bound on values, so this title is not simply dropped and
    // really reaches the shortening of its accents.
    fake.setTrack("a" + QString(16000, QChar(0x0301)), {QString::fromUtf8("\u202Eevil\u202C.exe"), "B\nC"},
                  200'000'000);
    ASSERT_TRUE(fake.start(Mpris::spotifyBusName()));
    ASSERT_TRUE(waitForName(Mpris::spotifyBusName()));
    SpotifyPlayerHelper helper;
    helper.isSpotify = true;
    const PlayerSnapshot s = offMain<PlayerSnapshot>([&] { return helper.snapshot(); });
    EXPECT_EQ(s.error, 0);
    EXPECT_EQ(s.title, "a" + QString(OutsideText::kMaxMarks, QChar(0x0301)));
    // The direction controls are gone from the first artist, the line break in the second has
    // become a space, and the two are joined with a comma.
    EXPECT_EQ(s.artist, QString("evil.exe, B C"));
}

// A player that keeps missing the limit is left alone for a while instead of
// being asked twice every three seconds, and is asked again after it.
TEST_F(MprisTest, SlowPlayersAreAskedLessOften)
{
    FakeMprisPlayer fake(m_bus.address(), QStringLiteral("fake-slow-quiet"));
    fake.setTrack(QStringLiteral("Song"), {QStringLiteral("Artist")}, 200'000'000);
    ASSERT_TRUE(fake.start(Mpris::spotifyBusName()));
    ASSERT_TRUE(waitForName(Mpris::spotifyBusName()));
    SpotifyPlayerHelper helper;
    helper.isSpotify = true;
    fake.delayMs = kLateMs;
    PlayerSnapshot s;
    // Three misses in a row are what it takes. Each of them still reaches the player, as the count
    // of 3 afterwards shows.
    for (int i = 0; i < 3; ++i) {
        s = offMain<PlayerSnapshot>([&] { return helper.snapshot(); });
        EXPECT_EQ(s.error, Mpris::kTimedOut);
    }
    EXPECT_EQ(fake.getAllCount.load(), 3);
    fake.delayMs = 0;
    // Left alone now: not asked, no data.
    s = offMain<PlayerSnapshot>([&] { return helper.snapshot(); });
    // The error is now a plain failure and not a timeout, and the count stays at 3, so the answer
    // was given without waiting for the player.
    EXPECT_EQ(s.error, Mpris::kFailed);
    EXPECT_EQ(s.title, QString());
    EXPECT_EQ(fake.getAllCount.load(), 3);
    // Commands still reach it.
    offMain<int>([&] {
        helper.playPause();
        return 0;
    });
    EXPECT_EQ(fake.playPauseCount.load(), 1);
    // A while later it is asked again, and its answer in time is read.
    for (int i = 0; i < 200 && s.error != 0; ++i) {
        TestEventLoop::spin(50);
        s = offMain<PlayerSnapshot>([&] { return helper.snapshot(); });
    }
    EXPECT_EQ(s.error, 0);
    EXPECT_EQ(s.title, QString("Song"));
    EXPECT_EQ(fake.getAllCount.load(), 4);
}

// Two misses and then an answer in time: the count starts over.
TEST_F(MprisTest, AnAnswerInTimeEndsTheCountOfMisses)
{
    FakeMprisPlayer fake(m_bus.address(), QStringLiteral("fake-slow"));
    fake.setTrack(QStringLiteral("Song"), {QStringLiteral("Artist")}, 200'000'000);
    ASSERT_TRUE(fake.start(Mpris::spotifyBusName()));
    ASSERT_TRUE(waitForName(Mpris::spotifyBusName()));
    SpotifyPlayerHelper helper;
    helper.isSpotify = true;
    // Four misses in all, but never three in a row. If the answer in the middle did not reset the
    // count, the player would be left alone before the end and the total of 6 requests would not
    // be reached.
    for (int delay : {kLateMs, kLateMs, 0, kLateMs, kLateMs, 0}) {
        fake.delayMs = delay;
        const PlayerSnapshot s = offMain<PlayerSnapshot>([&] { return helper.snapshot(); });
        EXPECT_EQ(s.error, delay ? Mpris::kTimedOut : 0) << delay;
    }
    EXPECT_EQ(fake.getAllCount.load(), 6);
}

// Without an owner for the name, a read has to fail rather than wait for a service to come up.
TEST_F(MprisTest, NothingIsStartedForANameWithoutOwner)
{
    // The bus may offer to start a service; auto-start is off on every call.
    SpotifyPlayerHelper helper;
    helper.isSpotify = true;
    const int error = offMain<int>([] { return Mpris::getAllPlayerProperties(Mpris::spotifyBusName()).error; });
    EXPECT_EQ(error, Mpris::kFailed);
    EXPECT_FALSE(helper.isAvailable());
}

// Follows a player through its life: absent, started, then gone. ScriptPlayer has two modes for
// this, checking for a name while there is none and polling once it exists.
TEST_F(MprisTest, PlayerStartedLateIsPolledAndOneThatQuitsIsCheckedFor)
{
    auto settings = std::make_shared<PlayerWidgetSettings>(true);
    ScriptPlayer player(nullptr, settings);
    EXPECT_TRUE(player.isChecking());
    // A dash is the name of an empty track, shown whenever there is no player to ask.
    EXPECT_EQ(player.track().name(), QString("-"));

    FakeMprisPlayer fake(m_bus.address(), QStringLiteral("fake-late"));
    fake.setTrack(QStringLiteral("Song"), {QStringLiteral("Artist")}, 200'000'000);
    ASSERT_TRUE(fake.start(Mpris::spotifyBusName()));
    EXPECT_TRUE(TestEventLoop::waitUntil([&] { return player.isPolling(); }, 6000));
    EXPECT_TRUE(TestEventLoop::waitUntil([&] { return player.track().name() == QLatin1String("Artist - Song"); }));
    EXPECT_TRUE(player.isPlaying());
    EXPECT_GE(fake.getAllCount.load(), 1);

    // Giving up the name while the widget runs must lead back to checking, and the old title and
    // playing state must not stay on show.
    fake.quit();
    EXPECT_TRUE(TestEventLoop::waitUntil([&] { return player.isChecking(); }, 4000));
    EXPECT_EQ(player.track().name(), QString("-"));
    EXPECT_FALSE(player.isPlaying());
}

// Once the estimated position has passed the end, a new track is probably playing, so reading the
// time asks the player again. Reading it often must not pile up requests.
TEST_F(MprisTest, PositionPastTheEndQueuesOnePollOfEachKind)
{
    FakeMprisPlayer fake(m_bus.address(), QStringLiteral("fake-end"));
    fake.setTrack(QStringLiteral("Song"), {QStringLiteral("Artist")}, 200'000'000);
    ASSERT_TRUE(fake.start(Mpris::spotifyBusName()));
    ASSERT_TRUE(waitForName(Mpris::spotifyBusName()));
    ScriptPlayer player(nullptr, std::make_shared<PlayerWidgetSettings>(true));
    ASSERT_TRUE(TestEventLoop::waitUntil([&] { return player.track().name() == QLatin1String("Artist - Song"); }));
    // Stops the regular polls and gives those already under way time to finish, so that the count
    // taken next changes only through the calls below.
    player.stopUpdates();
    TestEventLoop::spin(200);
    const int before = fake.getAllCount.load();
    // The position, 201, lies past the length of 200, so each of the ten reads sees a track that
    // should be over.
    player.setStateForTesting(201, 0, true, 200);
    for (int i = 0; i < 10; ++i)
        (void)player.currentTime();
    player.waitForQueue();
    TestEventLoop::spin(200);
    // Two requests for ten reads: one for the state and one for the track. Further reads find both
    // already queued.
    EXPECT_EQ(fake.getAllCount.load() - before, 2);
}

// Between polls the position is estimated from the last known one and the time since then.
TEST(PlayerEstimate, PositionRunsOnWhilePlaying)
{
    TestEnvironment::resetUserDefaults();
    ScriptPlayer player(nullptr, nullptr);
    // 42 seconds known 1500 ms ago give 43.5 while playing. The tolerance covers the time the test
    // itself takes; a paused track has none to cover and stays at exactly 42.
    player.setStateForTesting(42, 1500, true, 300);
    EXPECT_NEAR(player.currentTime(), 43.5, 0.25);
    player.setStateForTesting(42, 1500, false, 300);
    EXPECT_DOUBLE_EQ(player.currentTime(), 42);
    // Without a track the length is 0.01 and not 0, so a share of it can still be computed.
    EXPECT_DOUBLE_EQ(ScriptPlayer(nullptr, nullptr).duration(), 0.01);
}

// Checks where the choice of player comes from, which stored forms are accepted, and that a save
// is announced only when the value really changes.
TEST(PlayerSettings, StoredSourceAndSavesOnlyOnChange)
{
    TestEnvironment::resetUserDefaults();
    EXPECT_FALSE(PlayerWidgetSettings().isPreferedSpotify());
    UserDefaults::standard().setBool(QStringLiteral("OBKPreferedPlayerIsSpotify"), true);
    PlayerWidgetSettings settings;
    EXPECT_EQ(settings.toJson(), QJsonObject({{"isPreferedSpotify", true}}));
    // The value has to be a real boolean. The number 1 and a missing key are both refused, and the
    // caller gets no settings object instead of a guessed one.
    EXPECT_FALSE(PlayerWidgetSettings::fromJson(QJsonObject{{"isPreferedSpotify", 1}}));
    EXPECT_FALSE(PlayerWidgetSettings::fromJson(QJsonObject{}));
    EXPECT_FALSE(PlayerWidgetSettings::fromJson(QJsonObject{{"isPreferedSpotify", false}})->isPreferedSpotify());

    int saves = 0;
    QObject context;
    NotificationCenter::defaultCenter().addObserver(QStringLiteral("need_update_widgets"), &context,
                                                    [&](const Notification &) { ++saves; });
    // Setting the value it already has announces nothing; the different value after it announces
    // exactly one save.
    settings.setIsPreferedSpotify(true);
    EXPECT_EQ(saves, 0);
    settings.setIsPreferedSpotify(false);
    EXPECT_EQ(saves, 1);
    // A player made on these settings writes its source back without a save.
    ScriptPlayer player(nullptr, std::make_shared<PlayerWidgetSettings>(false));
    EXPECT_EQ(saves, 1);
}

// Widgets that follow the same player tell each other about changes. The test counts the calls to
// see that the news arrives and that it does not run in a circle.
TEST(PlayerViewModels, ATrackChangeRefreshesTheWidgetsOfTheSamePlayer)
{
    TestEnvironment::resetUserDefaults();
    // The first two models follow Spotify and the third the other player, so the third shows
    // whether news spreads too far.
    auto make = [](bool spotify) {
        return std::make_unique<PlayerViewModel>(
            std::make_unique<ScriptPlayer>(nullptr, std::make_shared<PlayerWidgetSettings>(spotify)));
    };
    auto spotify1 = make(true), spotify2 = make(true), music = make(false);
    CountingDelegate d1, d2, d3;
    spotify1->setDelegate(&d1);
    spotify2->setDelegate(&d2);
    music->setDelegate(&d3);
    EXPECT_TRUE(spotify1->isSelectedSpotify());
    EXPECT_FALSE(music->isSelectedSpotify());

    spotify1->playerControlManagerDidChangedActiveTrack();
    EXPECT_EQ(d1.tracks, 1); // its own handler, not its own notification again
    EXPECT_EQ(d2.tracks, 1);
    EXPECT_EQ(d3.tracks, 0);

    // One state poll: repeat and shuffle refresh in both Spotify widgets
    // (each once from the poll's own notifications and once more when the
    // other widget re-runs its handlers); the chain ends there.
    spotify2->playerControlUpdate();
    EXPECT_EQ(d1.repeats, 2);
    EXPECT_EQ(d1.shuffles, 2);
    EXPECT_EQ(d2.repeats, 2);
    // Adding both counters needs only one check: neither kind of refresh may reach the widget of
    // the other player.
    EXPECT_EQ(d3.repeats + d3.shuffles, 0);

    // Without a player: resting values, no player made for a demo.
    PlayerViewModel demo;
    demo.setIsDemo(true);
    EXPECT_FALSE(demo.scriptPlayer());
    EXPECT_FALSE(demo.isPlaying());
    EXPECT_EQ(demo.currentTime(), 0u);
    EXPECT_TRUE(demo.tracksInSelectedPlaylist().isEmpty());
}

// Loads covers from files and from local servers. The sources that must give no picture each fail
// for one reason: size, kind of file, scheme or content.
TEST(PlayerArtworkLoading, FilesAndDownloads)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString png = dir.filePath(QStringLiteral("cover.png"));
    QFile f(png);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(pngBytes(twoColourCover()));
    f.close();
    const QString big = dir.filePath(QStringLiteral("big.png"));
    QFile b(big);
    ASSERT_TRUE(b.open(QIODevice::WriteOnly));
    b.write(pngBytes(twoColourCover()));
    // Enlarging the file leaves the valid picture at its start and puts the size one byte past the
    // bound. Only the size can then be the reason for the refusal.
    b.resize(PlayerArtwork::kMaxBytes + 1);
    b.close();

    EXPECT_EQ(PlayerArtwork::load(QUrl::fromLocalFile(png).toString()).size(), QSize(40, 40));
    // A device file never ends, so it has to be refused rather than read until memory runs out.
    // The directory below is refused as well.
    EXPECT_TRUE(PlayerArtwork::load(QStringLiteral("file:///dev/zero")).isNull());
    EXPECT_TRUE(PlayerArtwork::load(QUrl::fromLocalFile(big).toString()).isNull());
    EXPECT_TRUE(PlayerArtwork::load(QUrl::fromLocalFile(dir.path()).toString()).isNull());
    EXPECT_TRUE(PlayerArtwork::load(QStringLiteral("ftp://127.0.0.1/a.png")).isNull());
    EXPECT_TRUE(PlayerArtwork::decode("not a picture").isNull());

    FakeHttpServer server;
    ASSERT_TRUE(server.start());
    FakeHttpServer::Response cover;
    cover.body = pngBytes(twoColourCover());
    server.setResponse(QStringLiteral("/cover.png"), cover);
    FakeHttpServer::Response huge;
    huge.body = QByteArray(PlayerArtwork::kMaxBytes + 1024, 'x');
    server.setResponse(QStringLiteral("/huge.png"), huge);
    const QString url = server.url(QStringLiteral("/cover.png")).toString();
    // The server answers from the main loop, so the blocking download runs on the worker thread.
    EXPECT_EQ(offMain<QImage>([&] { return PlayerArtwork::load(url, 5000); }).size(), QSize(40, 40));
    EXPECT_EQ(server.requestCount(QStringLiteral("/cover.png")), 1);
    const QString hugeUrl = server.url(QStringLiteral("/huge.png")).toString();
    EXPECT_TRUE(offMain<QImage>([&] { return PlayerArtwork::load(hugeUrl, 2000); }).isNull());

    // A cover without end (any process on the bus may name one), chunked or
    // ended only by the close: cut at the bound, its connection closed.
    for (const bool chunked : {true, false}) {
        // The endless answer begins with a valid picture. A loader that showed what it had
        // received so far would return one, and the test would notice.
        StreamingHttpServer flood(StreamingHttpServer::endlessFlood(pngBytes(twoColourCover()), chunked));
        ASSERT_TRUE(flood.start());
        const qint64 before = peakResidentBytes(true);
        const QString floodUrl = flood.url(QStringLiteral("/art.png")).toString();
        EXPECT_TRUE(offMain<QImage>([&] { return PlayerArtwork::load(floodUrl, 3000); }).isNull()) << chunked;
        // An empty result alone is not enough. The connection must be closed too, or the server
        // would go on sending.
        EXPECT_TRUE(TestEventLoop::waitUntil([&] { return flood.openConnections() == 0; })) << chunked;
        // Peak memory may grow by the permitted size plus 16 MiB for everything else, which shows
        // that the data was not gathered beyond the bound.
        EXPECT_LT(peakResidentBytes() - before, PlayerArtwork::kMaxBytes + 16LL * 1024 * 1024) << chunked;
    }

    // Offline, an address off this machine is not even tried.
    Offline::overrideForTesting(1);
    EXPECT_TRUE(PlayerArtwork::load(QStringLiteral("http://cover.example.invalid/cover.png"), 5000).isNull());
    // The override holds for the whole process, so it is taken back before other tests load
    // anything.
    Offline::overrideForTesting(-1);
}

// Runs the colour choice on pictures with too little in them and then on one with a clear answer.
TEST(PlayerArtworkColours, EdgeCasesAndACover)
{
    // Empty and one-pixel pictures: defaults, no division by zero.
    ProminentColors c = getProminentColors(QImage());
    EXPECT_EQ(c.background, QColor(Qt::white));
    EXPECT_EQ(c.primary, QColor(Qt::black));
    QImage one(1, 1, QImage::Format_ARGB32);
    one.fill(QColor(0x336699));
    c = getProminentColors(one);
    // The single pixel has no surroundings to compare with, so its own colour becomes the
    // background.
    EXPECT_EQ(c.background.rgb(), QColor(0x336699).rgb());

    QImage black(20, 20, QImage::Format_ARGB32);
    black.fill(Qt::black);
    c = getProminentColors(black);
    EXPECT_EQ(c.background.rgb(), QColor(Qt::black).rgb());
    EXPECT_EQ(c.primary, QColor(Qt::white)); // nothing stands out: white on dark

    // A 32-bit picture is BGRA in memory: blue must stay blue.
    QImage cover(30, 30, QImage::Format_ARGB32);
    cover.fill(QColor(0x0000C0));
    QPainter p(&cover);
    p.fillRect(QRect(8, 8, 14, 14), QColor(0xFFE000));
    // The painter has to finish before the picture is read, so that everything drawn is in it.
    p.end();
    c = getProminentColors(cover);
    // If red and blue were swapped, this ground would come back as 0xC00000.
    EXPECT_EQ(c.background.rgb(), QColor(0x0000C0).rgb());
    // The yellow square is 1.0 red, about 0.88 green and 0 blue. The bounds leave room for a
    // colour that is averaged or adjusted a little.
    EXPECT_GT(c.primary.redF(), 0.8);
    EXPECT_GT(c.primary.greenF(), 0.7);
    EXPECT_LT(c.primary.blueF(), 0.3);
}

// The whole chain on the fake player: each variant's window shows the track,
// its time and its cover, and its buttons reach the player.
TEST_F(MprisTest, EveryVariantShowsAndControlsThePlayer)
{
    QTemporaryDir dir;
    const QString coverPath = dir.filePath(QStringLiteral("cover.png"));
    QFile file(coverPath);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(pngBytes(twoColourCover()));
    file.close();

    FakeMprisPlayer fake(m_bus.address(), QStringLiteral("fake-windows"));
    fake.setTrack(QStringLiteral("Song"), {QStringLiteral("Artist")}, 200'000'000,
                  QUrl::fromLocalFile(coverPath).toString());
    ASSERT_TRUE(fake.start(Mpris::spotifyBusName()));
    ASSERT_TRUE(waitForName(Mpris::spotifyBusName()));

    WidgetPictures::installFonts();
    NullScreenDelegate screen;
    for (const QString &nib : PlayerLayouts::table().names()) {
        SCOPED_TRACE(nib.toStdString());
        // The fake is shared by all layouts, and the click further down toggles its state, so it
        // is set to playing again for each one.
        fake.playbackStatus = QStringLiteral("Playing");
        auto settings = std::make_shared<PlayerWidgetSettings>(true);
        auto model = std::make_unique<PlayerViewModel>(std::make_unique<ScriptPlayer>(nullptr, settings));
        // The window takes over the model, so a plain pointer is kept for the checks. It is valid
        // only as long as the window exists.
        PlayerViewModel *vm = model.get();
        PlayerWindow window(nib, std::move(model), &screen);
        ASSERT_TRUE(window.setUp());
        window.updateAppereance();
        PlayerContentView *view = window.playerContentView();
        ASSERT_TRUE(view);
        // The cover comes with the track poll, the playing state and the
        // position with the state poll: the two answers arrive in either order.
        EXPECT_TRUE(TestEventLoop::waitUntil([&] {
            // All conditions have to hold in the same moment. The slider's bound follows from the
            // track: 42 of 200 seconds is 0.21, just above 0.2.
            return !vm->artworkToPlayingTrack().isNull() && vm->isPlaying() && vm->currentTime() >= 42u
                   && view->playingSlider->sliderEnabled() && view->playingSlider->currentValue() > 0.2;
        }, 15000));
        EXPECT_FALSE(vm->artworkToPlayingTrack().isNull());
        const auto titles = view->findChildren<PlayerTitleLabel *>();
        // Not every layout has a title label, so the text is checked only where there is one.
        if (!titles.isEmpty()) {
            EXPECT_EQ(titles.first()->text(), QString("Artist - Song"));
        }
        EXPECT_TRUE(vm->isPlaying());
        EXPECT_GE(vm->currentTime(), 42u);
        EXPECT_TRUE(view->playingSlider->sliderEnabled()); // the fake can seek
        EXPECT_GT(view->playingSlider->currentValue(), 0.2);

        // A drag on the slider seeks when it is let go: half of 200 s.
        PlayerSlider *slider = view->playingSlider;
        const QPointF half(slider->width() / 2.0, slider->height() / 2.0);
        QMouseEvent press(QEvent::MouseButtonPress, half, slider->mapToGlobal(half), Qt::LeftButton, Qt::LeftButton,
                          Qt::NoModifier);
        QMouseEvent release(QEvent::MouseButtonRelease, half, slider->mapToGlobal(half), Qt::LeftButton,
                            Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(slider, &press);
        // While the button is held the slider is locked, so a poll that arrives during the drag
        // does not pull the knob away from the pointer.
        EXPECT_TRUE(window.playerSliderLocked());
        QCoreApplication::sendEvent(slider, &release);
        EXPECT_FALSE(window.playerSliderLocked());
        EXPECT_TRUE(TestEventLoop::waitUntil([&] { return fake.setPositionCount.load() > 0; }));
        // Half of 200 seconds is 100,000,000 microseconds. Two seconds of tolerance allow for the
        // knob's geometry.
        EXPECT_NEAR(double(fake.lastSetPosition), 100e6, 2e6);
        // Cleared for the next layout, whose wait would otherwise end at once on the old count.
        fake.setPositionCount = 0;

        // This counter runs on through all layouts, so the click is measured against its value
        // just before.
        const int presses = fake.playPauseCount.load();
        view->playButton->click();
        EXPECT_TRUE(TestEventLoop::waitUntil([&] { return fake.playPauseCount.load() == presses + 1; }));
        // Only layouts that show their source have this menu; the cast gives null for the others.
        if (auto *source = qobject_cast<PlayerSourceContentView *>(view)) {
            EXPECT_EQ(source->sourceTitle(), QString("Spotify"));
            ASSERT_TRUE(source->sourceButton);
            // The source menu's "Music" entry: the widget, its settings and the
            // default for new widgets switch to the other player.
            source->selectAppleMusic();
            EXPECT_FALSE(settings->isPreferedSpotify());
            EXPECT_FALSE(UserDefaults::standard().boolForKey(QStringLiteral("OBKPreferedPlayerIsSpotify")));
            // The title follows the switch a moment later, so it is awaited, while the settings
            // above have already changed.
            EXPECT_TRUE(TestEventLoop::waitUntil([&] { return source->sourceTitle() == QLatin1String("Music"); }));
            EXPECT_FALSE(vm->isPlaying()); // no other player runs
        }
        window.close();
    }
}

// When the player quits, the widget rests: no position or length in the
// time texts, the slider at the start and disabled, shuffle and repeat off.
TEST_F(MprisTest, AWidgetRestsWhenItsPlayerQuits)
{
    // Shuffle and repeat dim themselves with the painter (PlayerButton), not
    // with the layer's alpha.
    const auto dimming = [](ScaledButton *button) {
        auto *b = qobject_cast<PlayerButton *>(button);
        // -1 fits neither 1.0 nor 0.5, so a button of another type makes the wait fail instead of
        // passing unnoticed.
        return b ? b->alphaValue() : -1.0;
    };
    FakeMprisPlayer fake(m_bus.address(), QStringLiteral("fake-quits"));
    fake.setTrack(QStringLiteral("Song"), {QStringLiteral("Artist")}, 200'000'000);
    fake.playbackStatus = QStringLiteral("Playing");
    fake.shuffle = true;
    fake.loopStatus = QStringLiteral("Playlist");
    ASSERT_TRUE(fake.start(Mpris::spotifyBusName()));
    ASSERT_TRUE(waitForName(Mpris::spotifyBusName()));

    WidgetPictures::installFonts();
    NullScreenDelegate screen;
    auto settings = std::make_shared<PlayerWidgetSettings>(true);
    auto model = std::make_unique<PlayerViewModel>(std::make_unique<ScriptPlayer>(nullptr, settings));
    PlayerWindow window(QStringLiteral("PlayerWindow5"), std::move(model), &screen);
    ASSERT_TRUE(window.setUp());
    window.updateAppereance();
    auto *view = qobject_cast<PlayerTimeContentView *>(window.playerContentView());
    ASSERT_TRUE(view);
    const QString zero = PlayerContentView::trackTimeText(0);
    // The widget has to show a playing track with both buttons lit first. Without this wait the
    // resting state could be the one from the start, and the test would prove nothing.
    ASSERT_TRUE(TestEventLoop::waitUntil([&] {
        return view->durationLabel->text() == PlayerContentView::trackTimeText(200)
               && view->currentTimeLabel->text() != zero && dimming(view->shuffleButton) == 1.0
               && dimming(view->repeatButton) == 1.0;
    }, 8000));
    EXPECT_TRUE(view->playingSlider->sliderEnabled());

    fake.quit();
    // All parts are checked together, since they rest only after the loss of the name has been
    // noticed. If the wait runs out, the message lists the value of each part.
    EXPECT_TRUE(TestEventLoop::waitUntil([&] {
        return view->durationLabel->text() == zero && view->currentTimeLabel->text() == zero
               && view->playingSlider->currentValue() == 0 && !view->playingSlider->sliderEnabled()
               && dimming(view->shuffleButton) == 0.5 && dimming(view->repeatButton) == 0.5;
    }, 8000)) << view->currentTimeLabel->text().toStdString() << " / " << view->durationLabel->text().toStdString()
              << " slider " << view->playingSlider->currentValue() << " shuffle " << dimming(view->shuffleButton)
              << " repeat " << dimming(view->repeatButton);
    window.close();
}

// Opens each layout with no player to follow. It must come up with a dash as its title and a
// slider that cannot be dragged.
TEST(PlayerWindows, WithoutAPlayerTheyShowADash)
{
    TestEnvironment::resetUserDefaults();
    WidgetPictures::installFonts();
    NullScreenDelegate screen;
    for (const QString &nib : PlayerLayouts::table().names()) {
        SCOPED_TRACE(nib.toStdString());
        auto model = std::make_unique<PlayerViewModel>(
            std::make_unique<ScriptPlayer>(nullptr, std::make_shared<PlayerWidgetSettings>(false)));
        PlayerWindow window(nib, std::move(model), &screen);
        ASSERT_TRUE(window.setUp());
        window.updateAppereance();
        for (PlayerTitleLabel *label : window.playerContentView()->findChildren<PlayerTitleLabel *>())
            EXPECT_EQ(label->text(), QString("-"));
        EXPECT_FALSE(window.playerContentView()->playingSlider->sliderEnabled());
        window.close();
    }
}

namespace {
// Counts the three stages of a drag, so the test can see that each is reported as often as it
// should be.
class SliderWatcher : public PlayerSliderDelegate
{
public:
    int starts = 0, changes = 0, ends = 0;
    void playerSliderDidStartUserInteraction() override { ++starts; }
    void playerSliderDidChangedValueWithUserInteraction() override { ++changes; }
    void playerSliderDidEndUserInteraction() override { ++ends; }
};
} // namespace

// Checks the slider alone: the range of its values, its colours, and a drag with real mouse
// events.
TEST(PlayerSliders, ValuesKnobAndMouse)
{
    PlayerSlider slider;
    slider.resize(200, 10);
    // Values are held between 0 and 1. NaN needs its own care, since each comparison with it is
    // false and a simple range check would let it through.
    for (const auto &[given, shown] : {std::pair{1.4, 1.0}, {-0.2, 0.0}, {0.25, 0.25}, {qQNaN(), 0.0}}) {
        slider.setCurrentValue(given);
        EXPECT_DOUBLE_EQ(slider.currentValue(), shown) << given;
    }
    slider.setHideKnob(true);
    slider.setHideKnob(false);
    // Hiding the knob is final: a later request to show it changes nothing.
    EXPECT_TRUE(slider.hideKnob());

    // The track keeps its colour when only the shape colour changes.
    slider.setShapeColorWithBackground(QColor(1, 2, 3), QColor(200, 0, 0), std::nullopt);
    slider.setShapeColor(QColor(0, 200, 0));
    EXPECT_EQ(slider.trackColor(), QColor(1, 2, 3));
    EXPECT_EQ(slider.fillColor(), QColor(0, 200, 0));

    SliderWatcher watcher;
    slider.setDelegate(&watcher);
    auto send = [&](QEvent::Type type, double x) {
        // The buttons argument tells what is still held after the event, so it is empty for the
        // release and holds the left button otherwise.
        QMouseEvent e(type, QPointF(x, 5), slider.mapToGlobal(QPointF(x, 5)), Qt::LeftButton,
                      type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(&slider, &e);
    };
    slider.setCurrentValue(0);
    send(QEvent::MouseButtonPress, 100);
    send(QEvent::MouseMove, 150);
    send(QEvent::MouseButtonRelease, 150);
    EXPECT_DOUBLE_EQ(slider.currentValue(), 0.0); // not enabled: display only
    EXPECT_EQ(watcher.starts + watcher.changes + watcher.ends, 0);

    slider.setSliderEnabled(true);
    send(QEvent::MouseButtonPress, 100);
    // The value is the share of the width: 100 of 200 gives 0.5, and 150 gives 0.75 after the
    // move.
    EXPECT_DOUBLE_EQ(slider.currentValue(), 0.5);
    send(QEvent::MouseMove, 150);
    EXPECT_DOUBLE_EQ(slider.currentValue(), 0.75);
    send(QEvent::MouseButtonRelease, 150);
    EXPECT_EQ(watcher.starts, 1);
    // The press moves the value too but is reported as the start only, so the single move makes
    // the single change.
    EXPECT_EQ(watcher.changes, 1);
    EXPECT_EQ(watcher.ends, 1);

    PlayerSlider8New gradient;
    EXPECT_TRUE(gradient.isGradient());
    // A plain shape colour replaces the gradient the slider was made with.
    gradient.setShapeColorWithBackground(Qt::black, Qt::yellow, std::nullopt);
    EXPECT_FALSE(gradient.isGradient());
}

// A player that the bus could start from its .service file is never started.
TEST(PlayerActivation, NoPlayerIsStarted)
{
    if (!PrivateBus::isAvailable())
        GTEST_SKIP() << "dbus-daemon is not installed";
    QTemporaryDir dir;
    // Writes a service file that lets the bus start a program for a name. The program only creates
    // a marker file, so the file's existence tells whether the bus started it.
    auto service = [&](const QString &name, const QString &marker) {
        QFile f(dir.filePath(name + QStringLiteral(".service")));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QStringLiteral("[D-BUS Service]\nName=%1\nExec=/usr/bin/touch %2\n").arg(name, marker).toUtf8());
    };
    const QString spotifyMarker = dir.filePath(QStringLiteral("spotify-started"));
    const QString controlMarker = dir.filePath(QStringLiteral("control-started"));
    service(Mpris::spotifyBusName(), spotifyMarker);
    service(QStringLiteral("org.quorlet.ActivationControl"), controlMarker);
    PrivateBus bus;
    // The directory is given before the start, so the daemon knows both services when it comes up.
    bus.setServiceDirectory(dir.path());
    ASSERT_TRUE(bus.start());
    QDBusConnection client = QDBusConnection::connectToBus(bus.address(), QStringLiteral("activation-client"));
    ASSERT_TRUE(client.isConnected());
    Mpris::setBusForTesting(client);

    SpotifyPlayerHelper helper;
    helper.isSpotify = true;
    // Tries both ways to a player, the direct calls here and the full ScriptPlayer below, as
    // either could make the bus start the service.
    offMain<int>([] {
        Mpris::getAllPlayerProperties(Mpris::spotifyBusName());
        Mpris::callPlayer(Mpris::spotifyBusName(), QStringLiteral("PlayPause"));
        return 0;
    });
    ScriptPlayer player(nullptr, std::make_shared<PlayerWidgetSettings>(true));
    player.playPause();
    player.waitForQueue();

    // The bus does start services on request: an ordinary call starts the control one.
    QDBusMessage ping = QDBusMessage::createMethodCall(QStringLiteral("org.quorlet.ActivationControl"),
                                                       QStringLiteral("/"), QStringLiteral("org.freedesktop.DBus.Peer"),
                                                       QStringLiteral("Ping"));
    // The control program ends without claiming its name, so no answer is expected. Only its
    // marker matters.
    client.asyncCall(ping, 2000);
    EXPECT_TRUE(TestEventLoop::waitUntil([&] { return QFile::exists(controlMarker); }, 5000));
    // Checked last on purpose: by now the bus has shown that it starts services, so a missing
    // marker means that no call asked for this one.
    EXPECT_FALSE(QFile::exists(spotifyMarker));

    Mpris::resetBusForTesting();
    QDBusConnection::disconnectFromBus(QStringLiteral("activation-client"));
}

namespace {
// Counts only track changes and ignores the other callbacks, since a reload shows up as another
// track change.
class TrackCounter : public SpotifyPlayerDelegate
{
public:
    int tracks = 0;
    void playerControlManagerDidStartPlay() override {}
    void playerControlManagerDidStopPlay() override {}
    void playerControlManagerDidChangedActiveTrack() override { ++tracks; }
    void playerControlUpdate() override {}
};
} // namespace

// Waking the machine reloads the track, even when its title is unchanged.
TEST_F(MprisTest, WakeReloadsTheTrack)
{
    FakeMprisPlayer fake(m_bus.address(), QStringLiteral("fake-wake"));
    fake.setTrack(QStringLiteral("Song"), {QStringLiteral("Artist")}, 200'000'000);
    ASSERT_TRUE(fake.start(Mpris::spotifyBusName()));
    ASSERT_TRUE(waitForName(Mpris::spotifyBusName()));
    TrackCounter counter;
    ScriptPlayer player(&counter, std::make_shared<PlayerWidgetSettings>(true));
    ASSERT_TRUE(TestEventLoop::waitUntil([&] { return counter.tracks > 0; }));
    // Stops the polls and lets calls under way finish before the counter is cleared. A change seen
    // afterwards can then come only from the wake.
    player.stopUpdates();
    TestEventLoop::spin(100);
    counter.tracks = 0;
    SystemWake::shared().reportWake(QStringLiteral("test"));
    EXPECT_TRUE(TestEventLoop::waitUntil([&] { return counter.tracks > 0; }, 6000));
    // The wake also has to bring back the polling that was stopped above.
    EXPECT_TRUE(player.isPolling());
    EXPECT_EQ(player.track().name(), QString("Artist - Song"));
}

// The cover of a track is fetched once, however often the track is polled.
TEST_F(MprisTest, ArtworkIsFetchedOncePerAddress)
{
    FakeHttpServer server;
    ASSERT_TRUE(server.start());
    FakeHttpServer::Response cover;
    cover.body = pngBytes(twoColourCover());
    server.setResponse(QStringLiteral("/cover.png"), cover);

    FakeMprisPlayer fake(m_bus.address(), QStringLiteral("fake-art"));
    fake.setTrack(QStringLiteral("Song"), {QStringLiteral("Artist")}, 200'000'000,
                  server.url(QStringLiteral("/cover.png")).toString());
    ASSERT_TRUE(fake.start(Mpris::spotifyBusName()));
    ASSERT_TRUE(waitForName(Mpris::spotifyBusName()));
    ScriptPlayer player(nullptr, std::make_shared<PlayerWidgetSettings>(true));
    ASSERT_TRUE(TestEventLoop::waitUntil([&] { return !player.artwork().isNull(); }));
    // Each round asks for track and state and waits for the answers, so a second download would
    // have had four chances to happen.
    for (int i = 0; i < 4; ++i) {
        player.checkNeedUpdateTrackInfo();
        player.updateCurrentState();
        player.waitForQueue();
        TestEventLoop::spin(50);
    }
    EXPECT_EQ(server.requestCount(QStringLiteral("/cover.png")), 1);

    // A missing cover is not asked for again at every poll either.
    fake.setTrack(QStringLiteral("Other"), {QStringLiteral("Artist")}, 200'000'000,
                  server.url(QStringLiteral("/missing.png")).toString());
    // The check is repeated inside the wait because the polled name changes only after an answer
    // has come in.
    ASSERT_TRUE(TestEventLoop::waitUntil([&] {
        player.checkNeedUpdateTrackInfo();
        return player.track().name() == QLatin1String("Artist - Other");
    }));
    for (int i = 0; i < 4; ++i) {
        player.checkNeedUpdateTrackInfo();
        player.waitForQueue();
        TestEventLoop::spin(50);
    }
    player.waitForQueue();
    // The failed address is remembered like a loaded one, so it is asked for only once.
    EXPECT_EQ(server.requestCount(QStringLiteral("/missing.png")), 1);
}

// The session bus restarts under a running player (a new daemon at the same
// address, as when the desktop's bus is restarted): the widget finds the
// player on the new bus, and the app's bus name is held again.
TEST(PlayerSessionBus, ThePlayerAndTheAppsNameComeBackWhenTheBusRestarts)
{
    TestEnvironment::resetUserDefaults();
    if (!PrivateBus::isAvailable())
        GTEST_SKIP() << "dbus-daemon is not installed";
    // This test replaces the session bus as a whole instead of handing over one connection, since
    // the app's own name has to be claimed on it too.
    AppSessionBus bus;
    ASSERT_TRUE(bus.start());
    Mpris::setCallLimitForTesting(1000);
    // Runs at each way out of the test, including the early return of a failed assertion, so the
    // limit does not stay changed for others.
    auto cleanUp = qScopeGuard([] { Mpris::setCallLimitForTesting(0); });
    DistributedNotificationCenter &center = DistributedNotificationCenter::defaultCenter();
    const QString appName = QStringLiteral("org.quorlet.RestartTest");
    ASSERT_TRUE(center.registerName(appName));

    ScriptPlayer player(nullptr, std::make_shared<PlayerWidgetSettings>(true));
    {
        // The block ends the old player before the new bus starts, so its connection is closed and
        // cannot be mistaken for the one made later.
        FakeMprisPlayer fake(bus.address(), QStringLiteral("fake-before-restart"));
        fake.setTrack(QStringLiteral("Song"), {QStringLiteral("Artist")}, 200'000'000);
        ASSERT_TRUE(fake.start(Mpris::spotifyBusName()));
        ASSERT_TRUE(TestEventLoop::waitUntil([&] { return player.track().name() == QLatin1String("Artist - Song"); }));
        bus.stop();
        // The dash shows that the loss was noticed. Otherwise the old title might simply have
        // stayed until the new one came.
        EXPECT_TRUE(TestEventLoop::waitUntil([&] { return player.track().name() == QLatin1String("-"); }));
    }
    ASSERT_TRUE(bus.start());
    FakeMprisPlayer back(bus.address(), QStringLiteral("fake-after-restart"));
    // Another title and artist make sure that the name seen next was read from the new bus and not
    // kept from before.
    back.setTrack(QStringLiteral("Other"), {QStringLiteral("Band")}, 100'000'000);
    ASSERT_TRUE(back.start(Mpris::spotifyBusName()));
    EXPECT_TRUE(TestEventLoop::waitUntil([&] { return player.track().name() == QLatin1String("Band - Other"); }, 20000))
        << player.track().name().toStdString();
    EXPECT_TRUE(TestEventLoop::waitUntil([&] {
        // The check for an empty name comes first: without a connection both sides could be empty
        // and would compare as equal.
        return !center.uniqueName().isEmpty() && center.ownerOf(appName) == center.uniqueName();
    })) << "the app's name was not claimed again";
}
