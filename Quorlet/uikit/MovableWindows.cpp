#include "uikit/MovableWindows.h"

#include <QMouseEvent>
#include <QWindow>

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
    if (event->button() == Qt::LeftButton) {
        startWindowMove(this);
        event->accept();
        return;
    }
    QWidget::mousePressEvent(event);
}

void WindowMovableView::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton) {
        startWindowMove(this);
        event->accept();
        return;
    }
    QWidget::mousePressEvent(event);
}

void WindowMovableImageView::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton) {
        startWindowMove(this);
        event->accept();
        return;
    }
    QRLImageView::mousePressEvent(event);
}

void NonMovableCollectionView::mousePressEvent(QMouseEvent *event)
{
    QListView::mousePressEvent(event);
    // Never let the press travel on to the window's background.
    event->accept();
}
