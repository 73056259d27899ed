/*
 * Turns the pointer events of a borderless overlay window into y-up screen points. Enter, left
 * press, left drag, left release and leave go to the drag delegate, while a right press leaves
 * through the rightMouseDown signal. Without a delegate those reports are dropped, but the signal
 * and the entered flag still work. Level and desktop choices are stored and applied at show time,
 * or at once when the window is already prepared.
 */
#include "engine/DragIndicatorWindow.h"

#include "platform/ScreenGeometry.h"

#include <QCursor>
#include <QEnterEvent>
#include <QMouseEvent>
#include <QWindow>

namespace {
// Converts through a rectangle of zero size: its top and bottom edges share one y, so flipping the
// axis gives the point itself whichever edge is taken.
QPointF yUpScreenPoint(const QPointF &qtGlobal)
{
    return ScreenGeometry::fromQt(QRectF(qtGlobal, QSizeF(0, 0))).topLeft();
}
} // namespace

DragIndicatorWindow::DragIndicatorWindow(QWidget *parent) : QWidget(parent)
{
    setWindowFlags(Qt::Window | Qt::FramelessWindowHint | Qt::NoDropShadowWindowHint);
    setAttribute(Qt::WA_ShowWithoutActivating);
    setAttribute(Qt::WA_TranslucentBackground);
}

DragIndicatorWindow::~DragIndicatorWindow() = default;

void DragIndicatorWindow::setFrame(const QRectF &yUpFrame, bool display)
{
    setGeometry(ScreenGeometry::toQt(yUpFrame).toAlignedRect());
    if (display)
        update();
}

QRectF DragIndicatorWindow::frame() const { return ScreenGeometry::fromQt(QRectF(geometry())); }

void DragIndicatorWindow::setAlphaValue(double alpha) { setWindowOpacity(alpha); }

void DragIndicatorWindow::setLevel(WindowLevels::Level level)
{
    m_level = level;
    if (m_prepared && windowHandle())
        WindowLevels::backend().setLevel(windowHandle(), level);
}

void DragIndicatorWindow::setSupportMultipleDesktops(bool on)
{
    m_allDesktops = on;
    if (m_prepared && windowHandle())
        WindowLevels::backend().setOnAllDesktops(windowHandle(), on);
}

void DragIndicatorWindow::setStyleMask(unsigned mask)
{
    // From an initial mask of 1, setStyleMask(9) stores 1 because bit 8 is stripped. Passing 8
    // would store 0, and later masks would then be ignored.
    if (m_styleMask & kTitledStyleMask)
        m_styleMask = mask & ~kResizableStyleMask;
}

void DragIndicatorWindow::enterEvent(QEnterEvent *event)
{
    QWidget::enterEvent(event);
    // A second enter without a leave between them is not reported again.
    if (m_isEntered)
        return;
    const QPointF point = yUpScreenPoint(event->globalPosition());
    qInfo() << "[DragIndicatorWindow] mouse entered";
    // Set before the delegate is called, so isEntered() is already true inside its callback.
    m_isEntered = true;
    if (m_dragDelegate)
        m_dragDelegate->mouseEnteredToDragIndicatorWindowAtPoint(point);
}

void DragIndicatorWindow::leaveEvent(QEvent *)
{
    // A leave event carries no position; the pointer is where the cursor is now.
    const QPointF point = yUpScreenPoint(QPointF(QCursor::pos()));
    // Cleared before the callback for the same reason. Unlike enter, a leave is reported whatever
    // the flag was.
    m_isEntered = false;
    qInfo() << "[DragIndicatorWindow] mouse exited";
    if (m_dragDelegate)
        m_dragDelegate->mouseExitedFromDragIndicatorWindowAtPoint(point);
}

void DragIndicatorWindow::mousePressEvent(QMouseEvent *event)
{
    QWidget::mousePressEvent(event);
    const QPointF point = yUpScreenPoint(event->globalPosition());
    // A right press stops here, so the delegate does not take it for the start of a drag.
    if (event->button() == Qt::RightButton) {
        Q_EMIT rightMouseDown(point);
        return;
    }
    if (event->button() == Qt::LeftButton && m_dragDelegate)
        m_dragDelegate->mouseDownInDragIndicatorWindowAtPoint(point);
}

void DragIndicatorWindow::mouseMoveEvent(QMouseEvent *event)
{
    QWidget::mouseMoveEvent(event);
    // Tests buttons(), the set held down, because button() is NoButton for move events.
    if (!(event->buttons() & Qt::LeftButton))
        return;
    qInfo() << "[DragIndicatorWindow] mouse dragged";
    if (m_dragDelegate)
        m_dragDelegate->mouseDraggedInDragIndicatorWindowAtPoint(yUpScreenPoint(event->globalPosition()));
}

void DragIndicatorWindow::mouseReleaseEvent(QMouseEvent *event)
{
    QWidget::mouseReleaseEvent(event);
    // Only the left button ends a drag; letting go of another one during it is not reported.
    if (event->button() == Qt::LeftButton && m_dragDelegate)
        m_dragDelegate->mouseUpInDragIndicatorWindowAtPoint(yUpScreenPoint(event->globalPosition()));
}

void DragIndicatorWindow::showEvent(QShowEvent *event)
{
    WindowLevels::prepareOnce(this, m_prepared, m_level, m_allDesktops);
    QWidget::showEvent(event);
}
