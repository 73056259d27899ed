#pragma once

#include <QImage>
#include <QString>
#include <functional>

// The player behind VideoLoop. It lives in a module of its own (built from
// platform/media/module) that the program opens when a video first plays:
// Qt Multimedia and the sound and codec libraries under it are then never
// loaded by a run that shows no video, which is nearly every run.
class VideoPlayback
{
public:
    // A decoded frame and its start time in microseconds (negative when unknown).
    using FrameHandler = std::function<void(const QImage &frame, qint64 startTime)>;

    virtual ~VideoPlayback() = default;
    // Silent, played over and over between play() and pause().
    virtual void setFile(const QString &path) = 0;
    virtual void play() = 0;
    virtual void pause() = 0;
    virtual bool isPlaying() const = 0;
};

// The module's one entry point, looked up by this name.
using MakeVideoPlayback = VideoPlayback *(VideoPlayback::FrameHandler onFrame);
inline constexpr const char *kMakeVideoPlaybackSymbol = "quorlet_make_video_playback";
