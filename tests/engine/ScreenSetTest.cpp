/*
 * Replaces the real screens with made-up rectangles, then checks the text key built from their
 * arrangement and the watcher that posts when the set of screen sizes changes. The key depends on
 * the outer bounds of all screens together, while the watcher compares sizes and ignores
 * positions. The screen provider is shared by the whole process, so the tests that replace it put
 * back the null provider as their last step.
 */
#include "EngineTestSupport.h"
#include "engine/ScreenSet.h"
#include "engine/ScreenInfoManager.h"
#include "platform/NotificationCenter.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>
#include <limits>

TEST(ScreenSetKey, NumbersAreShortestRoundTripWithPointZero)
{
    // The sum 0.1 + 0.2 needs all 17 digits to read back as the same double, while 1e6 must stay
    // out of exponent form.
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
    // The bounds are joined: x runs from 0 to 1440 + 1920 = 3360, y from -180 to the larger of 900
    // and -180 + 1080, which is also 900.
    EXPECT_EQ(ScreenSet::screenSetKey().toStdString(), "0.0-3360.0 && -180.0-900.0");
    useScreens({QRectF(0, 0, 1512.5, 982)});
    EXPECT_EQ(ScreenSet::screenSetKey().toStdString(), "0.0-1512.5 && 0.0-982.0");
    useScreens({});
    // With no screens the low end is inf and the high end -inf, so the joining hyphen meets a
    // minus sign.
    EXPECT_EQ(ScreenSet::screenSetKey().toStdString(), "inf--inf && inf--inf");
    ScreenGeometry::setProvider(nullptr);
}

TEST(ScreenInfoManager, SizeSetAndRealChangesOnly)
{
    TestEnvironment::resetUserDefaults();
    auto provider = useScreens({QRectF(0, 0, 1920, 1080), QRectF(1920, 0, 1920, 1080), QRectF(-1440, 0, 1440, 900)});
    // Three screens give two entries, because the equal sizes collapse in the set.
    EXPECT_EQ(ScreenInfoManager::getScreenInfo(),
              (QSet<QString>{QStringLiteral("{1920, 1080}"), QStringLiteral("{1440, 900}")}));

    QObject context;
    int posts = 0;
    NotificationCenter::defaultCenter().addObserver(QStringLiteral("qrl_did_update_screen"), &context,
                                                    [&posts](const Notification &) { ++posts; });
    // Built while the three screens are in place, so their two sizes are what the first check
    // compares with.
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
    watcher.checkScreens();
    // The first check posts and keeps the new set; the second finds it equal.
    EXPECT_EQ(posts, 1);
    EXPECT_EQ(watcher.screenSizes(), QSet<QString>{QStringLiteral("{2560, 1440}")});
    ScreenGeometry::setProvider(nullptr);
}
