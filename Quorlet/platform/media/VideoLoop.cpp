#include "platform/media/VideoLoop.h"

#include <QDebug>
#include <QFileInfo>
#include <QUrl>

#ifdef QUORLET_HAVE_MULTIMEDIA
#include <QLibraryInfo>
#include <QMediaPlayer>
#include <QVideoFrame>
#include <QVideoSink>
#endif

#ifdef QUORLET_HAVE_MULTIMEDIA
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
} // namespace
#endif

VideoLoop::VideoLoop(QObject *parent)
    : QObject(parent)
{
}

VideoLoop::~VideoLoop()
{
#ifdef QUORLET_HAVE_MULTIMEDIA
    // No stop() first: on a paused player it seeks back and waits for the
    // pipeline, up to a second on the main thread, which held up every repaint
    // queued behind the closing window (a widget kept an undone look that long).
    // Deleting the player releases the pipeline at once. The sink goes quiet
    // first, as this object is already half gone.
    if (m_sink)
        disconnect(m_sink, nullptr, this, nullptr);
    delete m_player;
    m_player = nullptr;
#endif
}

bool VideoLoop::isAvailable()
{
#ifdef QUORLET_HAVE_MULTIMEDIA
    return true;
#else
    return false;
#endif
}

void VideoLoop::setFile(const QString &path)
{
    m_path = path;
#ifdef QUORLET_HAVE_MULTIMEDIA
    if (!QFileInfo(path).isFile()) {
        qInfo().noquote() << "[VIDEO] no video at" << path;
        return;
    }
    if (!m_player) {
        // No audio output: the video plays silently.
        preferFfmpegBackend();
        m_player = new QMediaPlayer(this);
        m_sink = new QVideoSink(this);
        m_player->setVideoSink(m_sink);
        m_player->setLoops(QMediaPlayer::Infinite);
        connect(m_sink, &QVideoSink::videoFrameChanged, this, &VideoLoop::onFrame);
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
#endif
}

void VideoLoop::play()
{
#ifdef QUORLET_HAVE_MULTIMEDIA
    if (m_player && !m_player->source().isEmpty()) {
        m_wantsToPlay = true;
        m_player->play();
    }
#endif
}

void VideoLoop::pause()
{
#ifdef QUORLET_HAVE_MULTIMEDIA
    m_wantsToPlay = false;
    if (m_player)
        m_player->pause();
#endif
}

bool VideoLoop::isPlaying() const
{
#ifdef QUORLET_HAVE_MULTIMEDIA
    return m_player && m_player->playbackState() == QMediaPlayer::PlayingState;
#else
    return false;
#endif
}

void VideoLoop::onFrame(const QVideoFrame &frame)
{
#ifdef QUORLET_HAVE_MULTIMEDIA
    if (!frame.isValid())
        return;
    const qint64 position = frame.startTime();
    if (position >= 0) {
        if (m_lastPosition >= 0 && position < m_lastPosition)
            ++m_restarts;
        m_lastPosition = position;
    }
    m_frame = frame.toImage();
    Q_EMIT frameChanged();
#else
    Q_UNUSED(frame);
#endif
}
