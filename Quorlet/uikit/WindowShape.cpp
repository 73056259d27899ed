/*
 * Masks a window to the shape it draws for as long as no compositor is active. The constructor,
 * the compositor's change signal and the window's show and resize events all end in apply(), which
 * drops the mask, leaves it or computes a new one.
 */
#include "uikit/WindowShape.h"

#include "platform/x11/CompositorWatch.h"

#include <QEvent>
#include <QRegion>
#include <QWidget>

WindowShape::WindowShape(QWidget *window, Shape shape) : QObject(window), m_window(window), m_shape(std::move(shape))
{
    window->installEventFilter(this);
    connect(&CompositorWatch::instance(), &CompositorWatch::activeChanged, this, &WindowShape::apply);
    // Covers a window that is already on screen, for which no show event will follow; a hidden one
    // gets its mask on its next show.
    apply();
}

WindowShape *WindowShape::follow(QWidget *window, Shape shape)
{
    return window ? new WindowShape(window, std::move(shape)) : nullptr;
}

WindowShape *WindowShape::followRounded(QWidget *window, double radius)
{
    return follow(window, [radius](const QSize &size) {
        QPainterPath path;
        path.addRoundedRect(QRectF(QPointF(0, 0), QSizeF(size)), radius, radius);
        return path;
    });
}

void WindowShape::apply()
{
    if (CompositorWatch::instance().isActive()) {
        if (!m_window->mask().isEmpty())
            m_window->clearMask();
        return;
    }
    // A mask is only wanted on screen: the region of a large pill is
    // hundreds of rectangles, and every widget keeps an editing panel that
    // most days is never shown.
    if (!m_window->isVisible() || m_window->width() <= 0 || m_window->height() <= 0)
        return;
    // The curves are flattened to a polygon with whole-pixel corners, since a region has no partly
    // covered pixels.
    const QRegion region(m_shape(m_window->size()).toFillPolygon().toPolygon());
    if (region != m_window->mask())
        m_window->setMask(region);
}

bool WindowShape::isMasked() const
{
    return !m_window->mask().isEmpty();
}

bool WindowShape::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_window && (event->type() == QEvent::Resize || event->type() == QEvent::Show))
        apply();
    else if (watched == m_window && event->type() == QEvent::Hide && !m_window->mask().isEmpty())
        m_window->clearMask();
    // The event is only observed: the window still receives it.
    return QObject::eventFilter(watched, event);
}
