#include "platform/media/VideoLoop.h"

#include "platform/media/VideoPlayback.h"

#include <QCoreApplication>
#include <QDebug>
#include <QFileInfo>
#include <QLibrary>

namespace {

#ifdef QUORLET_HAVE_MULTIMEDIA
// The module that plays videos, opened once and kept for the life of the
// process; null when it is nowhere to be found.
MakeVideoPlayback *videoModule()
{
    static MakeVideoPlayback *const make = []() -> MakeVideoPlayback * {
        QStringList candidates;
        if (QCoreApplication::instance()) {
            const QString appDir = QCoreApplication::applicationDirPath();
            candidates << appDir + QStringLiteral("/quorlet_video.so")
                       << appDir + QStringLiteral("/../lib/quorlet/quorlet_video.so");
        }
#ifdef QUORLET_BUILD_VIDEO_MODULE
        // Tests and benchmarks run from folders of their own.
        candidates << QStringLiteral(QUORLET_BUILD_VIDEO_MODULE);
#endif
        for (const QString &path : std::as_const(candidates)) {
            if (!QFileInfo(path).isFile())
                continue;
            auto *library = new QLibrary(path); // never unloaded
            if (auto *entry = reinterpret_cast<MakeVideoPlayback *>(library->resolve(kMakeVideoPlaybackSymbol)))
                return entry;
            qInfo().noquote() << "[VIDEO] cannot open the video module:" << library->errorString();
            delete library;
        }
        qInfo() << "[VIDEO] no video module: videos do not play";
        return nullptr;
    }();
    return make;
}
#endif

} // namespace

VideoLoop::VideoLoop(QObject *parent)
    : QObject(parent)
{
}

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
    if (startTime >= 0) {
        if (m_lastPosition >= 0 && startTime < m_lastPosition)
            ++m_restarts;
        m_lastPosition = startTime;
    }
    m_frame = frame;
    Q_EMIT frameChanged();
}
