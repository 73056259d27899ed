#pragma once

#include "uikit/QRLImageView.h"

#include <QListView>
#include <QWidget>

// The base of the app's own titled windows (main, feedback, customisation):
// a press on the window's background, or on any view that lets the press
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
    // Whether the last press started a move (tests, diagnostics).
    int movesStarted() const { return m_moves; }

protected:
    void mousePressEvent(QMouseEvent *event) override;

private:
    friend void startWindowMove(QWidget *from);
    int m_moves = 0;
};

// Asks the window manager to move the window holding `from` with the pointer.
void startWindowMove(QWidget *from);

// A view a press on which moves its window (also inside other controls).
class WindowMovableView : public QWidget
{
    Q_OBJECT
public:
    using QWidget::QWidget;

protected:
    void mousePressEvent(QMouseEvent *event) override;
};

class WindowMovableImageView : public QRLImageView
{
    Q_OBJECT
public:
    using QRLImageView::QRLImageView;

protected:
    void mousePressEvent(QMouseEvent *event) override;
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
