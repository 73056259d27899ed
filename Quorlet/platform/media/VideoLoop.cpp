/*
 * Plays a video through a player made by a separately loaded module and keeps its latest frame.
 * setFile creates the player for the first path that names an existing file; until then play and
 * pause do nothing.
 */
#include "platform/media/VideoLoop.h"

#include "platform/ProgramModule.h"
#include "platform/media/VideoPlayback.h"

#include <QDebug>
#include <QFileInfo>

namespace {

#ifdef QUORLET_HAVE_MULTIMEDIA
// The module that plays videos, opened once and kept for the life of the
// process; null when it is nowhere to be found.
MakeVideoPlayback *videoModule()
{
    // The static is set on the first call only, so a failed lookup is remembered as well and not
    // tried again.
    static MakeVideoPlayback *const make = reinterpret_cast<MakeVideoPlayback *>(ProgramModule::resolve(
        QStringLiteral("quorlet_video.so"), kMakeVideoPlaybackSymbol, "[VIDEO]", "no video module: videos do not play"));
    return make;
}
#endif

} // namespace

VideoLoop::VideoLoop(QObject *parent)
    : QObject(parent)
{
}

// Defined here because deleting m_playback needs the complete VideoPlayback type, which the header
// only declares.
VideoLoop::~VideoLoop() = default;

bool VideoLoop::isAvailable()
{
#ifdef QUORLET_HAVE_MULTIMEDIA
    return videoModule() != nullptr;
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
    if (!m_playback) {
        MakeVideoPlayback *make = videoModule();
        if (!make)
            return;
        m_playback.reset(make([this](const QImage &frame, qint64 startTime) { onFrame(frame, startTime); }));
    }
    m_playback->setFile(path);
#endif
}

void VideoLoop::play()
{
    if (m_playback)
        m_playback->play();
}

void VideoLoop::pause()
{
    if (m_playback)
        m_playback->pause();
}

bool VideoLoop::isPlaying() const { return m_playback && m_playback->isPlaying(); }

void VideoLoop::onFrame(const QImage &frame, qint64 startTime)
{
    // A start time that drops, say from 9000000 to 0, counts as one restart. An unknown (negative)
    // time leaves the last position alone, but its frame is still shown.
    if (startTime >= 0) {
        if (m_lastPosition >= 0 && startTime < m_lastPosition)
            ++m_restarts;
        m_lastPosition = startTime;
    }
    m_frame = frame;
    Q_EMIT frameChanged();
}
