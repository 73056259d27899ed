/*
 * Supplies the desktop picture that an unblended window paints under itself. paint refreshes a
 * stale copy through grab, then draws the requested part of it or the flat colour.
 */
#include "uikit/DesktopBackdrop.h"

#include "platform/x11/CompositorWatch.h"
#include "platform/x11/RootBackground.h"

#include <QDebug>
#include <QGuiApplication>
#include <QPainter>
#include <QWidget>

bool DesktopBackdrop::translucencyAvailable()
{
    if (QGuiApplication::platformName() == QLatin1String("offscreen"))
        return true;
    return CompositorWatch::instance().isActive();
}

bool DesktopBackdrop::grab(const QWidget *window)
{
    // Cleared before the read, so a failed read also counts as done: later paints use the flat
    // colour without asking the root window again until invalidate is called.
    m_stale = false;
    RootBackground &root = RootBackground::instance();
    const double dpr = window->devicePixelRatioF();
    const QPoint origin = window->mapToGlobal(QPoint(0, 0));
    const QRect native(QPoint(qRound(origin.x() * dpr), qRound(origin.y() * dpr)),
                       QSize(qRound(window->width() * dpr), qRound(window->height() * dpr)));
    m_image = root.hasPicture() ? root.grab(native) : QImage();
    if (!m_image.isNull()) {
        m_image.setDevicePixelRatio(dpr);
        return true;
    }
    static bool toldFlat = false;
    if (!toldFlat) {
        toldFlat = true;
        qInfo() << "[WIDGETS] no desktop picture on the root window: windows draw a flat background";
    }
    return false;
}

void DesktopBackdrop::paint(QPainter &painter, const QWidget *window, const QRect &rect, const QColor &flat)
{
    if (m_stale)
        grab(window);
    if (m_image.isNull()) {
        painter.fillRect(rect, flat);
        return;
    }
    const double dpr = m_image.devicePixelRatio();
    // The image is addressed in device pixels: at a ratio of 2, a rect at (10, 20) reads from (20,
    // 40) and spans twice its width and height.
    const QRectF source(rect.x() * dpr, rect.y() * dpr, rect.width() * dpr, rect.height() * dpr);
    painter.drawImage(QRectF(rect), m_image, source);
}
