// The video module: Qt Multimedia's player behind VideoLoop, opened by the
// program when a video first plays (see VideoPlayback.h).
#include "platform/media/VideoPlayback.h"

#include <QDebug>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QMediaPlayer>
#include <QObject>
#include <QUrl>
#include <QVideoFrame>
#include <QVideoSink>

namespace {

// Debian 12's Qt 6.4 picks its GStreamer back end first, whose pipeline stops
// on our WebM (VP8) videos after the first frame on X11 ("Internal data stream
// error"); its FFmpeg back end, shipped in the same package, plays them (it
// logs that it found no hardware decoder and decodes in software). The
// back end is chosen when the first player is made; a user's own choice
// (QT_MEDIA_BACKEND) stands.
void preferFfmpegBackend()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    if (qEnvironmentVariableIsSet("QT_MEDIA_BACKEND"))
        return;
    const QString plugin = QLibraryInfo::path(QLibraryInfo::PluginsPath)
        + QStringLiteral("/multimedia/libffmpegmediaplugin.so");
    if (QFileInfo::exists(plugin))
        qputenv("QT_MEDIA_BACKEND", "ffmpeg");
}

class MultimediaPlayback : public QObject, public VideoPlayback
{
public:
    explicit MultimediaPlayback(FrameHandler onFrame) : m_onFrame(std::move(onFrame)) {}

    ~MultimediaPlayback() override
    {
        // No stop() first: on a paused player it seeks back and waits for the
        // pipeline, up to a second on the main thread, which held up every repaint
        // queued behind the closing window (a widget kept an undone look that long).
        // Deleting the player releases the pipeline at once. The sink goes quiet
        // first, as the loop that owns this is already half gone.
        if (m_sink)
            disconnect(m_sink, nullptr, this, nullptr);
        delete m_player;
        m_player = nullptr;
    }

    void setFile(const QString &path) override
    {
        if (!m_player) {
            // No audio output: the video plays silently.
            preferFfmpegBackend();
            m_player = new QMediaPlayer(this);
            m_sink = new QVideoSink(this);
            m_player->setVideoSink(m_sink);
            m_player->setLoops(QMediaPlayer::Infinite);
            connect(m_sink, &QVideoSink::videoFrameChanged, this, [this](const QVideoFrame &frame) {
                if (frame.isValid())
                    m_onFrame(frame.toImage(), frame.startTime());
            });
            connect(m_player, &QMediaPlayer::errorOccurred, this, [](QMediaPlayer::Error, const QString &text) {
                qInfo().noquote() << "[VIDEO] cannot play the video:" << text;
            });
            // The FFmpeg back end of Qt 6.4 drops its endless loop now and then
            // (on a busy machine nearly always): it ends the media and stops.
            // A video meant to play starts again from its first frame.
            connect(m_player, &QMediaPlayer::mediaStatusChanged, this, [this](QMediaPlayer::MediaStatus status) {
                if (status == QMediaPlayer::EndOfMedia && m_wantsToPlay
                    && m_player->playbackState() != QMediaPlayer::PlayingState) {
                    m_player->setPosition(0);
                    m_player->play();
                }
            });
        }
        m_player->setSource(QUrl::fromLocalFile(path));
    }

    void play() override
    {
        if (m_player && !m_player->source().isEmpty()) {
            m_wantsToPlay = true;
            m_player->play();
        }
    }

    void pause() override
    {
        m_wantsToPlay = false;
        if (m_player)
            m_player->pause();
    }

    bool isPlaying() const override { return m_player && m_player->playbackState() == QMediaPlayer::PlayingState; }

private:
    FrameHandler m_onFrame;
    QMediaPlayer *m_player = nullptr;
    QVideoSink *m_sink = nullptr;
    // Between play() and pause(): an ended video starts again.
    bool m_wantsToPlay = false;
};

} // namespace

extern "C" __attribute__((visibility("default"))) VideoPlayback *
quorlet_make_video_playback(VideoPlayback::FrameHandler onFrame)
{
    return new MultimediaPlayback(std::move(onFrame));
}
