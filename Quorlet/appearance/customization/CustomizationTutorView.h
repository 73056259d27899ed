#pragma once

#include <QPointer>
#include <QWidget>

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
// title, the tutorial's area and an OK button. Until the user confirms it
// once ("customizationDidShow"), it covers the window at every opening.
// The tutorial video is not shipped; its area stays empty.
class CustomizationTutorView : public QWidget
{
    Q_OBJECT
public:
    explicit CustomizationTutorView(QWidget *parent = nullptr);
    void setDelegate(CustomizationTutorViewDelegate *delegate) { m_delegate = delegate; }
    CustomizationTutorViewDelegate *delegate() const { return m_delegate; }
    QPushButton *okeyButton() const { return m_okey; }
    QWidget *videoView() const { return m_videoView; }
    void okeyButtonAction();

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    QLabel *m_titleLabel;
    QWidget *m_videoView;
    QPushButton *m_okey;
    CustomizationTutorViewDelegate *m_delegate = nullptr;
};
