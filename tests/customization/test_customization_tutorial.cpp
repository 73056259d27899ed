// The customisation window's first-use overlay: its tutorial video (the
// user's file from the setting, else the bundled one) loops while the overlay
// is on screen and stops when the overlay, or the window holding it, is
// hidden or minimised; without a video the area stays empty and OK still works.
#include "customization/CustomizationTutorView.h"
#include "platform/UserDefaults.h"
#include "platform/media/VideoLoop.h"
#include "support/EventLoop.h"
#include "support/TestEnvironment.h"
#include "uikit/LoopingVideoView.h"

#include <QFile>
#include <QFileInfo>
#include <QPushButton>
#include <gtest/gtest.h>

namespace {

class OkCounter : public CustomizationTutorViewDelegate
{
public:
    void tutorViewDidPressOk(CustomizationTutorView *) override { ++presses; }
    int presses = 0;
};

TEST(CustomizationTutorial, PlaysOnlyWhileTheOverlayIsOnScreen)
{
    if (!VideoLoop::isAvailable())
        GTEST_SKIP() << "built without Qt Multimedia";
    TestEnvironment::resetUserDefaults();
    UserDefaults::standard().setString(CustomizationTutorView::kVideoPathKey,
                                       TestEnvironment::fixturePath(QStringLiteral("video/one_second.webm")));
    // The overlay covers a window, as in the customisation window.
    QWidget window;
    window.resize(640, 520);
    auto *tutor = new CustomizationTutorView(&window);
    tutor->setGeometry(window.rect());
    VideoLoop *loop = tutor->videoView()->player();
    EXPECT_TRUE(loop->file().isEmpty()) << "nothing is decoded before the overlay is shown";

    window.show();
    ASSERT_TRUE(TestEventLoop::waitUntil([&]() { return !loop->currentFrame().isNull(); }, 15000));
    EXPECT_TRUE(loop->isPlaying());
    ASSERT_TRUE(TestEventLoop::waitUntil([&]() { return loop->restarts() >= 1; }, 15000)) << "it loops";
    EXPECT_FALSE(tutor->videoView()->grab().toImage().isNull());

    // The window closed or minimised: nothing decodes; back on screen: it plays.
    window.hide();
    EXPECT_FALSE(loop->isPlaying());
    window.show();
    EXPECT_TRUE(loop->isPlaying());
    window.showMinimized();
    EXPECT_FALSE(loop->isPlaying());
    window.showNormal();
    EXPECT_TRUE(loop->isPlaying());

    // OK hides the overlay for good: the video stops with it.
    tutor->hide();
    EXPECT_FALSE(loop->isPlaying());
    EXPECT_TRUE(window.isVisible());
}

TEST(CustomizationTutorial, WithoutAVideoTheAreaStaysEmptyAndOkWorks)
{
    TestEnvironment::resetUserDefaults();
    UserDefaults::standard().setString(CustomizationTutorView::kVideoPathKey,
                                       QStringLiteral("/nonexistent/tutorCustomization.webm"));
    CustomizationTutorView tutor;
    OkCounter delegate;
    tutor.resize(640, 520);
    tutor.show();
    TestEventLoop::spin(100);
    EXPECT_FALSE(tutor.videoView()->player()->isPlaying());
    EXPECT_TRUE(tutor.videoView()->player()->currentFrame().isNull());
    tutor.okeyButton()->click();
    EXPECT_EQ(delegate.presses, 0) << "no delegate, nothing happens";
    tutor.setDelegate(&delegate);
    tutor.okeyButton()->click();
    EXPECT_EQ(delegate.presses, 1);
}

TEST(CustomizationTutorial, TheBundledVideoIsTheDefault)
{
    TestEnvironment::resetUserDefaults();
    const QString file = LoopingVideoView::fileForVideo(CustomizationTutorView::kBundledVideo);
    ASSERT_FALSE(file.isEmpty());
    EXPECT_GT(QFileInfo(file).size(), 1000);
    if (!VideoLoop::isAvailable())
        return;
    CustomizationTutorView tutor;
    tutor.resize(640, 520);
    tutor.show();
    EXPECT_EQ(tutor.videoView()->player()->file(), file);
    tutor.hide();
}

} // namespace
