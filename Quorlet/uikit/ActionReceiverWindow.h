#pragma once

#include <QObject>
#include <QPointer>
#include <QWidget>
#include <memory>

class QShortcut;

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
//
// Escape also works while another window of the application is active (a
// click on a widget or its editing frame may give that window the focus);
// the arrows only while the receiver itself is, so that text fields of other
// windows keep them.
class ActionReceiverWindow : public QWidget
{
    Q_OBJECT
public:
    explicit ActionReceiverWindow(QObject *target, QWidget *parent = nullptr);

    // Shows the window off every screen, fully transparent, and makes it key.
    void showAndActivate();
    // Delivers one of the three keys to the target (what the shortcuts call).
    void press(unsigned key);
    QShortcut *escapeShortcut() const { return m_escape; }

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    QPointer<QObject> m_target;
    ButtonActionTarget *m_targetInterface = nullptr;
    QShortcut *m_escape = nullptr;
};

// Owns one key receiver window for whoever needs the three keys for a while
// (the router during editing mode, the full-screen previews).
class ActionReceiverWindowController : public QObject
{
    Q_OBJECT
public:
    explicit ActionReceiverWindowController(QObject *target, QObject *parent = nullptr);
    ~ActionReceiverWindowController() override;

    ActionReceiverWindow *window() const { return m_window.get(); }
    // Shows the receiver and makes it the key window.
    void showWindow();
    // Closes the receiver's window; no key reaches the target afterwards.
    void close();

    void escButton() { press(0); }
    void leftButton() { press(1); }
    void rightButton() { press(2); }

private:
    void press(unsigned key);
    std::unique_ptr<ActionReceiverWindow> m_window;
};
