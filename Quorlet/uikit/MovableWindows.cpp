#include "uikit/MovableWindows.h"

#include <QApplication>
#include <QMouseEvent>
#include <QWindow>

bool WindowMoveGesture::press(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return false;
    m_pressPos = event->globalPosition();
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
    m_pressPos.reset();
    startWindowMove(from);
}

void startWindowMove(QWidget *from)
{
    QWidget *top = from ? from->window() : nullptr;
    if (!top)
        return;
    if (auto *movable = qobject_cast<MovableWindow *>(top))
        ++movable->m_moves;
    if (QWindow *handle = top->windowHandle())
        handle->startSystemMove();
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
