#pragma once

#include "mainwindow/WidgetsView.h"
#include "platform/media/VideoLoop.h"
#include "support/EventLoop.h"
#include "support/TestEnvironment.h"
#include "uikit/LoopingVideoView.h"

#include <QSet>
#include <QStringList>
#include <gtest/gtest.h>

namespace VideoFrames {

// The test fixture's one-second video and the bundled tutorial.
inline QStringList testVideos()
{
    return {TestEnvironment::fixturePath(QStringLiteral("video/one_second.webm")),
            LoopingVideoView::fileForVideo(VideoTutorMyWidgets::kBundledVideo)};
}

// Plays each video and expects its pictures to change: a stalled decoder shows
// its first frame for good. The bound is wide: on a loaded machine the decoder
// drops frames, and the wait ends as soon as enough have changed.
inline void expectFramesMoveOn(const QStringList &videos)
{
    for (const QString &video : videos) {
        SCOPED_TRACE(video.toStdString());
        ASSERT_FALSE(video.isEmpty());
        VideoLoop loop;
        QSet<size_t> distinct;
        QObject::connect(&loop, &VideoLoop::frameChanged, &loop, [&]() {
            const QImage frame = loop.currentFrame().convertToFormat(QImage::Format_RGB32);
            if (!frame.isNull())
                distinct.insert(qHash(QByteArrayView(reinterpret_cast<const char *>(frame.constBits()),
                                                     frame.sizeInBytes())));
        });
        loop.setFile(video);
        loop.play();
        EXPECT_TRUE(TestEventLoop::waitUntil([&]() { return distinct.size() >= 5; }, 60000)) << distinct.size();
        loop.pause();
    }
}

} // namespace VideoFrames
