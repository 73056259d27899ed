#pragma once

#include <QObject>
#include <QPointer>
#include <QWidget>

// Receives the three keys of a full-screen mode: Escape 0, left arrow 1, right arrow 2.
class ButtonActionTarget
{
public:
    virtual ~ButtonActionTarget() = default;
    virtual void didPress(unsigned key) = 0;
};

// An invisible window that takes the keyboard while widgets, which never take
// focus, are arranged or previewed, and turns those three keys into calls on
// its target. The target is held weakly: a key after it is gone is ignored.
class ActionReceiverWindow : public QWidget
{
    Q_OBJECT
public:
    explicit ActionReceiverWindow(QObject *target, QWidget *parent = nullptr);

    // Shows the window off every screen, fully transparent, and makes it key.
    void showAndActivate();
    // Delivers one of the three keys to the target (what the shortcuts call).
    void press(unsigned key);

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    QPointer<QObject> m_target;
    ButtonActionTarget *m_targetInterface = nullptr;
};
