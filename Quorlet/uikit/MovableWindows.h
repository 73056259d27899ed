#pragma once

#include "uikit/QRLImageView.h"

#include <QListView>
#include <QPointF>
#include <QPointer>
#include <QWidget>
#include <QWindow>
#include <optional>

class QMouseEvent;

// A press on a movable surface becomes a window move only once the pointer
// has travelled the drag distance with the button down. A click alone (a
// touchpad tap sends press and release within milliseconds) must not start a
// move: the window manager would take the pointer after the release and keep
// the window on it until the next click, which it then eats.
class WindowMoveGesture
{
public:
    // Takes a left-button press; false for other buttons.
    bool press(QMouseEvent *event);
    // Starts the move of `from`'s window when the pointer has gone far enough.
    void move(QWidget *from, QMouseEvent *event);
    void release();

private:
    std::optional<QPointF> m_pressPos;
    // The window whose move this press started, until the button goes up.
    QPointer<QWindow> m_moving;
};

// The base of the app's own titled windows (main, feedback, customisation):
// a drag from the window's background, or from any view that lets the press
// through, moves the window (through the window manager, so it snaps and
// keeps to the screens as the desktop does it). Controls that take presses
// (buttons, fields, lists) keep them.
class MovableWindow : public QWidget
{
    Q_OBJECT
public:
    explicit MovableWindow(QWidget *parent = nullptr, Qt::WindowFlags flags = Qt::Window);

    bool isMovableByWindowBackground() const { return true; }
    // A frameless window keeps its flags: only a titled window takes new ones.
    void setStyleMask(Qt::WindowFlags flags);
    bool isTitled() const { return !(windowFlags() & Qt::FramelessWindowHint); }
    // How many drags started a move (tests, diagnostics).
    int movesStarted() const { return m_moves; }
    void countMove() { ++m_moves; }

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    int m_moves = 0;
    WindowMoveGesture m_moveGesture;
};

// Asks the window manager to move the window holding `from` with the pointer.
void startWindowMove(QWidget *from);

// A view a drag from which moves its window (also inside other controls).
class WindowMovableView : public QWidget
{
    Q_OBJECT
public:
    using QWidget::QWidget;

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    WindowMoveGesture m_moveGesture;
};

class WindowMovableImageView : public QRLImageView
{
    Q_OBJECT
public:
    using QRLImageView::QRLImageView;

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    WindowMoveGesture m_moveGesture;
};

// A list whose presses never move the window, also on its empty parts, so an
// item can be dragged out of it.
class NonMovableCollectionView : public QListView
{
    Q_OBJECT
public:
    using QListView::QListView;

protected:
    void mousePressEvent(QMouseEvent *event) override;
};
