#pragma once

#include <QImage>
#include <QObject>
#include <QString>
#include <memory>

class VideoPlayback;

// A silent video that plays over and over, handing out its frames as
// pictures for a view to draw (so it draws offscreen as well). Decoding runs
// only between play() and pause(). Without Qt Multimedia in the build (or the
// video module beside the program), or for a file it cannot read, there are
// no frames and nothing plays.
class VideoLoop : public QObject
{
    Q_OBJECT
public:
    explicit VideoLoop(QObject *parent = nullptr);
    ~VideoLoop() override;

    // Opens the video module when it was not open yet.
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
    void onFrame(const QImage &frame, qint64 startTime);

    QString m_path;
    std::unique_ptr<VideoPlayback> m_playback;
    QImage m_frame;
    qint64 m_lastPosition = -1;
    int m_restarts = 0;
};
