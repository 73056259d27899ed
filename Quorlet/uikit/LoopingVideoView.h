#pragma once

#include <QWidget>

class VideoLoop;

// A tutorial video area: the video scaled to fit (letterboxed) in a rounded
// frame, looping, silent, and decoding only while the view is shown. With no
// video the area stays empty.
class LoopingVideoView : public QWidget
{
    Q_OBJECT
public:
    explicit LoopingVideoView(QWidget *parent = nullptr);
    ~LoopingVideoView() override;

    // A file path, or a video of the bundle (":/videos/..."), which is copied
    // to the cache folder once so that the decoder can read it.
    void setVideo(const QString &path);
    VideoLoop *player() const { return m_loop; }
    static QString fileForVideo(const QString &path);

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void load();
    VideoLoop *m_loop;
    QString m_video;
    bool m_loaded = false;
};
