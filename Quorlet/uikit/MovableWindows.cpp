#include "uikit/MovableWindows.h"

#include "platform/x11/SystemMove.h"

#include <QApplication>
#include <QMouseEvent>
#include <QWindow>

namespace {

// Counts the move on a MovableWindow and returns the native window to move.
QWindow *windowToMove(QWidget *from)
{
    QWidget *top = from ? from->window() : nullptr;
    if (!top)
        return nullptr;
    if (auto *movable = qobject_cast<MovableWindow *>(top))
        movable->countMove();
    return top->windowHandle();
}

} // namespace

bool WindowMoveGesture::press(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return false;
    m_pressPos = event->globalPosition();
    m_moving.clear();
    return true;
}

void WindowMoveGesture::move(QWidget *from, QMouseEvent *event)
{
    if (!m_pressPos)
        return;
    if (!(event->buttons() & Qt::LeftButton)) {
        // The release went elsewhere (a menu, another window).
        m_pressPos.reset();
        return;
    }
    if ((event->globalPosition() - *m_pressPos).manhattanLength() < QApplication::startDragDistance())
        return;
    const QPointF pressPos = *m_pressPos;
    m_pressPos.reset();
    // From the press, not from here: the spot pressed stays under the pointer.
    QWindow *window = windowToMove(from);
    if (window && SystemMove::start(window, pressPos))
        m_moving = window;
}

void WindowMoveGesture::release()
{
    m_pressPos.reset();
    // The window manager, once it has the pointer, keeps the release: one
    // that reaches us came before it took over, and the move must not stay.
    if (m_moving)
        SystemMove::cancel(m_moving);
    m_moving.clear();
}

void startWindowMove(QWidget *from)
{
    if (QWindow *window = windowToMove(from))
        window->startSystemMove();
}

MovableWindow::MovableWindow(QWidget *parent, Qt::WindowFlags flags) : QWidget(parent, flags | Qt::Window) {}

void MovableWindow::setStyleMask(Qt::WindowFlags flags)
{
    if (!isTitled())
        return;
    const bool visible = isVisible();
    setWindowFlags(flags | Qt::Window);
    if (visible)
        show();
}

void MovableWindow::mousePressEvent(QMouseEvent *event)
{
    // Presses that no child took land here: the window's background.
    if (m_moveGesture.press(event)) {
        event->accept();
        return;
    }
    QWidget::mousePressEvent(event);
}

void MovableWindow::mouseMoveEvent(QMouseEvent *event)
{
    m_moveGesture.move(this, event);
    QWidget::mouseMoveEvent(event);
}

void MovableWindow::mouseReleaseEvent(QMouseEvent *event)
{
    m_moveGesture.release();
    QWidget::mouseReleaseEvent(event);
}

void WindowMovableView::mousePressEvent(QMouseEvent *event)
{
    if (m_moveGesture.press(event)) {
        event->accept();
        return;
    }
    QWidget::mousePressEvent(event);
}

void WindowMovableView::mouseMoveEvent(QMouseEvent *event)
{
    m_moveGesture.move(this, event);
    QWidget::mouseMoveEvent(event);
}

void WindowMovableView::mouseReleaseEvent(QMouseEvent *event)
{
    m_moveGesture.release();
    QWidget::mouseReleaseEvent(event);
}

void WindowMovableImageView::mousePressEvent(QMouseEvent *event)
{
    if (m_moveGesture.press(event)) {
        event->accept();
        return;
    }
    QRLImageView::mousePressEvent(event);
}

void WindowMovableImageView::mouseMoveEvent(QMouseEvent *event)
{
    m_moveGesture.move(this, event);
    QRLImageView::mouseMoveEvent(event);
}

void WindowMovableImageView::mouseReleaseEvent(QMouseEvent *event)
{
    m_moveGesture.release();
    QRLImageView::mouseReleaseEvent(event);
}

void NonMovableCollectionView::mousePressEvent(QMouseEvent *event)
{
    QListView::mousePressEvent(event);
    // Never let the press travel on to the window's background.
    event->accept();
}
