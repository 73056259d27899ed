// The tutorial video of an empty "My Widgets": a one-second video loops
// while shown, pauses when hidden, and the view draws its frames (offscreen).
#include "mainwindow/WidgetsView.h"
#include "platform/UserDefaults.h"
#include "platform/media/VideoLoop.h"
#include "support/EventLoop.h"
#include "support/TestEnvironment.h"
#include "support/VideoFrames.h"
#include "uikit/LoopingVideoView.h"

#include <QFile>
#include <QFileInfo>
#include <QPushButton>
#include <QSet>
#include <gtest/gtest.h>

// Four tests around the tutorial view and the player behind it. The first two store a path under
// kVideoPathKey before they build the view, then read the player's state through
// videoView()->player(). The third checks the static lookup that turns a video name into a file on
// disk, and the last passes a set of videos to a shared frame check. The two that need decoded
// frames skip themselves when VideoLoop is unavailable; the others run either way.
TEST(TutorialVideo, LoopsWhileShownAndPausesWhenHidden)
{
    if (!VideoLoop::isAvailable())
        GTEST_SKIP() << "built without Qt Multimedia";
    TestEnvironment::resetUserDefaults();
    UserDefaults::standard().setString(VideoTutorMyWidgets::kVideoPathKey,
                                       TestEnvironment::fixturePath(QStringLiteral("video/one_second.webm")));
    VideoTutorMyWidgets tutor;
    VideoLoop *loop = tutor.videoView()->player();
    EXPECT_TRUE(loop->file().isEmpty()) << "nothing is loaded before the video is shown";
    tutor.resize(600, 500);
    tutor.show();
    // Decoding is asynchronous, so the event loop runs until a frame arrives, for 15 s at most.
    ASSERT_TRUE(TestEventLoop::waitUntil([&]() { return !loop->currentFrame().isNull(); }, 15000));
    EXPECT_TRUE(loop->isPlaying());
    // Past the end it starts again by itself.
    ASSERT_TRUE(TestEventLoop::waitUntil([&]() { return loop->restarts() >= 1; }, 15000));
    EXPECT_TRUE(loop->isPlaying());
    const QImage drawn = tutor.videoView()->grab().toImage();
    EXPECT_FALSE(drawn.isNull());

    tutor.hide();
    // Checked with no wait in between: hiding has to pause, and showing again has to resume,
    // before the call returns.
    EXPECT_FALSE(loop->isPlaying());
    tutor.show();
    EXPECT_TRUE(loop->isPlaying());
}

TEST(TutorialVideo, WithoutAVideoTheAreaStaysEmptyAndTheButtonWorks)
{
    TestEnvironment::resetUserDefaults();
    UserDefaults::standard().setString(VideoTutorMyWidgets::kVideoPathKey, QStringLiteral("/nonexistent/video.webm"));
    VideoTutorMyWidgets tutor;
    int selected = 0;
    tutor.selectWidget = [&selected]() { ++selected; };
    tutor.show();
    EXPECT_FALSE(tutor.videoView()->player()->isPlaying());
    EXPECT_TRUE(tutor.videoView()->player()->currentFrame().isNull());
    // Two clicks must give exactly two callbacks, so the button still works after its first use.
    tutor.selectButton()->click();
    tutor.selectButton()->click();
    EXPECT_EQ(selected, 2);
}

TEST(TutorialVideo, TheBundledVideoIsCopiedOutForTheDecoder)
{
    const QString file = LoopingVideoView::fileForVideo(VideoTutorMyWidgets::kBundledVideo);
    ASSERT_FALSE(file.isEmpty());
    EXPECT_TRUE(QFile::exists(file));
    // Existence alone would let an empty or truncated copy pass.
    EXPECT_GT(QFileInfo(file).size(), 1000);
    EXPECT_EQ(LoopingVideoView::fileForVideo(QStringLiteral(":/videos/none.webm")), QString());
}

TEST(TutorialVideo, FramesMoveOnInTheBundledAndTheTestVideo)
{
    // A stalled decoder shows its first frame for good: the pictures handed
    // out must change while the video plays.
    if (!VideoLoop::isAvailable())
        GTEST_SKIP() << "built without Qt Multimedia";
    VideoFrames::expectFramesMoveOn(VideoFrames::testVideos());
}
