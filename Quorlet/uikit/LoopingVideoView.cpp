/*
 * Plays a video through a VideoLoop while the widget is visible and paints its current frame,
 * fitted and with rounded corners. setVideo only notes the path; the file is loaded when the
 * widget is shown, or at once if it already is. Videos in the Qt resources are first copied to the
 * cache folder, and hiding pauses playback.
 */
#include "uikit/LoopingVideoView.h"

#include "platform/LocalFile.h"
#include "platform/media/VideoLoop.h"

#include <QDebug>
#include <QFile>
#include <QFileInfo>
#include <QPainter>
#include <QPainterPath>
#include <QStandardPaths>

LoopingVideoView::LoopingVideoView(QWidget *parent)
    : QWidget(parent)
    , m_loop(new VideoLoop(this))
{
    connect(m_loop, &VideoLoop::frameChanged, this, qOverload<>(&QWidget::update));
}

LoopingVideoView::~LoopingVideoView() = default;

QString LoopingVideoView::fileForVideo(const QString &path)
{
    // A leading colon marks a Qt resource; other paths are used unchanged.
    if (!path.startsWith(QLatin1Char(':')))
        return path;
    QFile resource(path);
    if (!resource.exists())
        return QString();
    // The app's own cache folder: a link there is not written through.
    const QString root = QStandardPaths::writableLocation(QStandardPaths::CacheLocation);
    // Only the file name is kept, so resources in different folders need different names.
    const QString target = root + QStringLiteral("/videos/") + QFileInfo(path).fileName();
    // A missing copy has size 0 and a partial one differs in size, so both are written again.
    if (QFileInfo(target).size() == resource.size())
        return target;
    QString error;
    if (!resource.open(QIODevice::ReadOnly) || !LocalFile::writeFile(root, target, resource.readAll(), &error)) {
        qWarning().noquote() << "[VIDEO] cannot keep" << path << ":" << (error.isEmpty() ? resource.errorString() : error);
        return QString();
    }
    return target;
}

void LoopingVideoView::setVideo(const QString &path)
{
    m_video = path;
    m_loaded = false;
    if (isVisible()) {
        load();
        m_loop->play();
    }
}

void LoopingVideoView::load()
{
    // The player is made when the video is first shown: a tab that never
    // shows its tutorial decodes nothing.
    if (m_loaded || m_video.isEmpty())
        return;
    // Set before the attempt, so a video that can't be prepared is not tried again at each show;
    // setVideo resets it.
    m_loaded = true;
    const QString file = fileForVideo(m_video);
    if (!file.isEmpty())
        m_loop->setFile(file);
}

void LoopingVideoView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // On later shows this returns early, and only play() is repeated.
    load();
    m_loop->play();
}

void LoopingVideoView::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    m_loop->pause();
}

void LoopingVideoView::paintEvent(QPaintEvent *)
{
    const QImage frame = m_loop->currentFrame();
    // Until a frame has arrived, nothing is painted.
    if (frame.isNull())
        return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    // A 1920 x 1080 frame in a 400 x 400 widget is shown at 400 x 225, starting 87.5 from the top.
    const QSizeF shown = QSizeF(frame.size()).scaled(QSizeF(size()), Qt::KeepAspectRatio);
    const QRectF target((width() - shown.width()) / 2, (height() - shown.height()) / 2, shown.width(), shown.height());
    QPainterPath clip;
    // The corners follow the picture and not the widget, so they stay rounded when bars are left
    // beside it.
    clip.addRoundedRect(target, 24, 24);
    p.setClipPath(clip);
    p.drawImage(target, frame);
}
