#pragma once

#include <QImage>
#include <QObject>
#include <QString>

class QMediaPlayer;
class QVideoFrame;
class QVideoSink;

// A silent video that plays over and over, handing out its frames as
// pictures for a view to draw (so it draws offscreen as well). Decoding runs
// only between play() and pause(). Without Qt Multimedia in the build, or
// for a file it cannot read, there are no frames and nothing plays.
class VideoLoop : public QObject
{
    Q_OBJECT
public:
    explicit VideoLoop(QObject *parent = nullptr);
    ~VideoLoop() override;

    static bool isAvailable();

    void setFile(const QString &path);
    QString file() const { return m_path; }
    void play();
    void pause();
    bool isPlaying() const;
    // The last frame decoded; null before the first.
    QImage currentFrame() const { return m_frame; }
    // How many times playback came back to the start (tests, diagnostics).
    int restarts() const { return m_restarts; }

Q_SIGNALS:
    void frameChanged();

private:
    void onFrame(const QVideoFrame &frame);

    QString m_path;
    QMediaPlayer *m_player = nullptr;
    QVideoSink *m_sink = nullptr;
    QImage m_frame;
    // Between play() and pause(): an ended video starts again.
    bool m_wantsToPlay = false;
    qint64 m_lastPosition = -1;
    int m_restarts = 0;
};
