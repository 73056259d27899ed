#pragma once

#include <QPointer>
#include <QWidget>

class LoopingVideoView;
class QLabel;
class QPushButton;
class CustomizationTutorView;

class CustomizationTutorViewDelegate
{
public:
    virtual ~CustomizationTutorViewDelegate() = default;
    virtual void tutorViewDidPressOk(CustomizationTutorView *view) = 0;
};

// The first-use overlay of the customisation window: a dimming layer with a
// title, a looping tutorial video and an OK button. Until the user confirms it
// once ("customizationDidShow"), it covers the window at every opening. The
// video is the user's own file when the setting names one, else the bundled
// one; it plays, silently, only while the overlay is on screen. Without a
// video its area stays empty.
class CustomizationTutorView : public QWidget
{
    Q_OBJECT
public:
    static inline const QString kVideoPathKey = QStringLiteral("customization_tutorial_video_path");
    static inline const QString kBundledVideo = QStringLiteral(":/videos/tutorCustomization.webm");

    explicit CustomizationTutorView(QWidget *parent = nullptr);
    void setDelegate(CustomizationTutorViewDelegate *delegate) { m_delegate = delegate; }
    CustomizationTutorViewDelegate *delegate() const { return m_delegate; }
    QPushButton *okeyButton() const { return m_okey; }
    LoopingVideoView *videoView() const { return m_videoView; }
    QWidget *titleLabel() const;
    void okeyButtonAction();
    // The part of the overlay where the title, the video and OK lie (the
    // window's preview area, which is empty while the overlay shows); the rest
    // is only dimmed, so nothing lies over the panel rows. The whole overlay
    // when unset.
    void setContentArea(const QRect &area);
    QRect contentArea() const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    void layOut();

    QRect m_contentArea;
    QLabel *m_titleLabel;
    LoopingVideoView *m_videoView;
    QPushButton *m_okey;
    CustomizationTutorViewDelegate *m_delegate = nullptr;
};
