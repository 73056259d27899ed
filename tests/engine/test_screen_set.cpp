/*
 * Checks the text key made from a screen arrangement, the move of stray frames onto the nearest
 * screen, and the reports of screen sizes. Tests that need screens install them with useScreens,
 * where a later call replaces the arrangement of an earlier one, and then ask the code under test.
 * The provider is shared state that outlives a test, so those tests end by setting it to null.
 * Frames are in y-up points, so a top edge is y plus height.
 */
#include "support/EngineTestSupport.h"
#include "engine/ScreenSet.h"
#include "engine/ScreenInfoManager.h"
#include "platform/NotificationCenter.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>
#include <limits>

TEST(ScreenSetKey, NumbersAreShortestRoundTripWithPointZero)
{
    // 0.1 + 0.2 needs 17 significant digits to read back as the same double, and 1e6 must not turn
    // into exponent form. Infinities get no point-zero.
    const struct { double value; const char *text; } cases[] = {
        {0.0, "0.0"}, {1440.0, "1440.0"}, {-1920.0, "-1920.0"}, {1512.5, "1512.5"},
        {0.1 + 0.2, "0.30000000000000004"}, {1e6, "1000000.0"},
        {std::numeric_limits<double>::infinity(), "inf"}, {-std::numeric_limits<double>::infinity(), "-inf"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(ScreenSet::keyNumber(c.value).toStdString(), c.text) << c.value;
}

TEST(ScreenSetKey, KeysOfScreenArrangements)
{
    useScreens({QRectF(0, 0, 1440, 900)});
    EXPECT_EQ(ScreenSet::screenSetKey().toStdString(), "0.0-1440.0 && 0.0-900.0");
    // A 1920 x 1080 screen to the right whose bottom edge is at y = -180.
    useScreens({QRectF(0, 0, 1440, 900), QRectF(1440, -180, 1920, 1080)});
    // The key takes the outer edges of both screens together: x runs to 1440 + 1920 = 3360, and y
    // from -180 to 900, where both top edges lie.
    EXPECT_EQ(ScreenSet::screenSetKey().toStdString(), "0.0-3360.0 && -180.0-900.0");
    useScreens({QRectF(0, 0, 1512.5, 982)});
    EXPECT_EQ(ScreenSet::screenSetKey().toStdString(), "0.0-1512.5 && 0.0-982.0");
    useScreens({});
    // With no screens the lower edge is inf and the upper one -inf, so the first hyphen is the
    // separator and the second a minus sign.
    EXPECT_EQ(ScreenSet::screenSetKey().toStdString(), "inf--inf && inf--inf");
    ScreenGeometry::setProvider(nullptr);
}

// Two screens: 1440 x 900 at the origin and 1920 x 1080 to its right, bottom
// edge at y = -180 (y-up points).
TEST(ScreenSetNearest, FramesOnNoScreenComeWholeOntoTheNearestOne)
{
    useScreens({QRectF(0, 0, 1440, 900), QRectF(1440, -180, 1920, 1080)});
    // A stray frame is clamped to the edges of its screen: x = 5000 becomes 3360 - 264 = 3096, and
    // y = 2000 becomes 900 - 40 = 860. The frame above both is 50 points from the main screen but
    // also 176 points left of the second. A frame too large to fit keeps its left and top edges on
    // the screen, so y = 900 - 1000 = -100.
    const struct { QRectF stored; QRectF shown; const char *what; } cases[] = {
        {QRectF(100, 100, 264, 40), QRectF(100, 100, 264, 40), "on a screen"},
        {QRectF(-200, 100, 264, 40), QRectF(-200, 100, 264, 40), "partly on a screen stays"},
        {QRectF(1300, 800, 264, 40), QRectF(1300, 800, 264, 40), "across both screens stays"},
        {QRectF(-900, 300, 264, 40), QRectF(0, 300, 264, 40), "left of the main screen"},
        {QRectF(500, 2000, 264, 40), QRectF(500, 860, 264, 40), "above the main screen"},
        {QRectF(5000, -1000, 264, 40), QRectF(3096, -180, 264, 40), "below right of the second"},
        {QRectF(1000, 950, 264, 40), QRectF(1000, 860, 264, 40), "above both: the main screen is nearer"},
        {QRectF(-3000, 300, 2000, 1000), QRectF(0, -100, 2000, 1000), "larger than the screen: top-left on it"},
        {QRectF(), QRectF(), "no frame"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(ScreenSet::frameOnNearestScreen(c.stored), c.shown) << c.what;
    ScreenGeometry::setProvider(nullptr);
}

TEST(ScreenInfoManager, SizeSetAndRealChangesOnly)
{
    TestEnvironment::resetUserDefaults();
    auto provider = useScreens({QRectF(0, 0, 1920, 1080), QRectF(1920, 0, 1920, 1080), QRectF(-1440, 0, 1440, 900)});
    // Two of the three screens share a size, so the set holds two entries.
    EXPECT_EQ(ScreenInfoManager::getScreenInfo(),
              (QSet<QString>{QStringLiteral("{1920, 1080}"), QStringLiteral("{1440, 900}")}));

    QObject context;
    int posts = 0;
    NotificationCenter::defaultCenter().addObserver(QStringLiteral("qrl_did_update_screen"), &context,
                                                    [&posts](const Notification &) { ++posts; });
    // Created while the first arrangement is installed; the checks below expect no post as long as
    // the set of sizes stays the same.
    ScreenInfoManager watcher;
    // Moving a screen, or adding one of a size already present, is no change.
    useScreens({QRectF(0, 0, 1920, 1080), QRectF(0, 1080, 1920, 1080), QRectF(-1440, 0, 1440, 900)});
    watcher.checkScreens();
    useScreens({QRectF(0, 0, 1920, 1080), QRectF(0, 1080, 1920, 1080), QRectF(-1440, 0, 1440, 900),
                QRectF(1920, 0, 1920, 1080)});
    watcher.checkScreens();
    EXPECT_EQ(posts, 0);
    // A new size is; the next check of the same burst stays silent.
    useScreens({QRectF(0, 0, 2560, 1440)});
    watcher.checkScreens();
    // The check before this one has already taken over the new set, so this one finds no
    // difference.
    watcher.checkScreens();
    EXPECT_EQ(posts, 1);
    EXPECT_EQ(watcher.screenSizes(), QSet<QString>{QStringLiteral("{2560, 1440}")});
    ScreenGeometry::setProvider(nullptr);
}

TEST(ScreenInfoManager, ScreenInfoEventsSkipScreensWithoutPhysicalSize)
{
    using R = ScreenInfoManager::ScreenReport;
    const QList<QVariantMap> events = ScreenInfoManager::screenInfoEvents(
        {R{QSizeF(2560, 1440), QSizeF(597, 336), 2.0, QStringLiteral("DELL U2718Q")},
         R{QSizeF(1920, 1080), QSizeF(0, 0), 1.0, QString()},
         R{QSizeF(1440, 900), QSizeF(286, 179), 1.0, QString()}});
    // The loop below indexes both events, so a wrong count has to stop the test here.
    ASSERT_EQ(events.size(), 2);
    // The diagonal comes from the physical size in millimetres: 597 x 336 gives about 685.06 mm,
    // or 26.97 inches, which is rounded to 27.0 in one field and cut to 26 in the other.
    const struct { int number; const char *resolution, *diagonal, *diagonalInt, *physical, *retina; } expected[] = {
        {1, "{2560, 1440}", "27.0", "26", "{597, 336}", "yes"},
        {2, "{1440, 900}", "13.3", "13", "{286, 179}", "no"},
    };
    for (int i = 0; i < 2; ++i) {
        const QVariantMap &e = events[i];
        // The count includes the skipped screen, while screen_number runs on without a gap over
        // the reported ones.
        EXPECT_EQ(e.value("screen_count").toInt(), 3);
        EXPECT_EQ(e.value("screen_number").toInt(), expected[i].number);
        EXPECT_EQ(e.value("resolution").toString(), QString::fromLatin1(expected[i].resolution));
        EXPECT_EQ(e.value("screenDiagonal").toString(), QString::fromLatin1(expected[i].diagonal));
        EXPECT_EQ(e.value("screenDiagonalInt").toString(), QString::fromLatin1(expected[i].diagonalInt));
        EXPECT_EQ(e.value("screenPhysicalSize").toString(), QString::fromLatin1(expected[i].physical));
        EXPECT_EQ(e.value("isRetina").toString(), QString::fromLatin1(expected[i].retina));
    }
    EXPECT_EQ(events[0].value("description").toString(), QStringLiteral("DELL U2718Q"));
    // A screen without a name gets no description key at all, rather than an empty one.
    EXPECT_FALSE(events[1].contains("description"));
}
