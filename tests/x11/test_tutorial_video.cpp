// The tutorial videos under a real X server: on the xcb platform the
// GStreamer back end of Debian 12's Qt stops the WebM videos after their
// first frame ("Internal data stream error"), which the offscreen tests never
// see. The parent test starts Xvfb and openbox and runs this program again as
// a child on that display, where the frames must move on and the video loop.
#include "mainwindow/WidgetsView.h"
#include "platform/media/VideoLoop.h"
#include "support/TestEnvironment.h"
#include "support/VideoFrames.h"
#include "support/XSession.h"
#include "uikit/LoopingVideoView.h"

#include <QSet>
#include <gtest/gtest.h>

namespace {

bool isVideoChild() { return qEnvironmentVariableIsSet("QUORLET_X11_VIDEO_CHILD"); }

} // namespace

TEST(X11TutorialVideo, UnderXvfbAndOpenbox)
{
    if (isVideoChild())
        GTEST_SKIP() << "child run";
    XSession::Options options;
    options.screen = QStringLiteral("1280x800x24");
    options.childFilter = QStringLiteral("X11TutorialVideoChild.*");
    options.childEnvironment = {{QStringLiteral("QUORLET_X11_VIDEO_CHILD"), QStringLiteral("1")}};
    options.timeoutMs = 120000;
    XSession::runChildTests(options);
}

TEST(X11TutorialVideoChild, FramesMoveOnAndTheVideoLoops)
{
    if (!isVideoChild())
        GTEST_SKIP() << "runs inside the X session of X11TutorialVideo";
    if (!VideoLoop::isAvailable())
        GTEST_SKIP() << "built without Qt Multimedia";
    VideoFrames::expectFramesMoveOn(VideoFrames::testVideos());
    // Past its end a video starts again by itself.
    VideoLoop loop;
    loop.setFile(TestEnvironment::fixturePath(QStringLiteral("video/one_second.webm")));
    loop.play();
    EXPECT_TRUE(XSession::spinUntil([&]() { return loop.restarts() >= 2; }, 20000)) << loop.restarts();
    EXPECT_TRUE(loop.isPlaying());
}
