#pragma once

#include <QColor>
#include <QImage>
#include <QRect>

class QPainter;
class QWidget;

// What a window of ours shows behind itself where it is clear. With a
// compositing manager that is the desktop, blended by the manager. Without one
// the X server shows the colour channels of a translucent window as painted,
// black where it is clear; such a window paints the desktop picture under
// itself instead (the root window's background pixmap, as conky does), and a
// flat colour where no picture is published.
//
// A window keeps one of these, says when its place changed (invalidate) and
// paints it first in its paintEvent when translucencyAvailable() is false.
class DesktopBackdrop
{
public:
    // Whether windows are blended now: a compositing manager runs (and always
    // on the offscreen platform of tests).
    static bool translucencyAvailable();

    // The picture is read again at the next paint: the window moved or
    // resized, the desktop picture changed, or a compositing manager now
    // blends the window. The old copy (a window's size in pixels) is let go at
    // once: a window blended by a compositor never paints it again.
    void invalidate()
    {
        m_stale = true;
        m_image = QImage();
    }
    // Paints what lies under `window` in its `rect` (window coordinates): the
    // desktop picture, else `flat`. Reads the picture first when stale.
    void paint(QPainter &painter, const QWidget *window, const QRect &rect, const QColor &flat);
    // The desktop picture under the window as last read (device pixels, with
    // the window's device pixel ratio); null when there is none.
    const QImage &image() const { return m_image; }
    // Reads the picture under the window now; false when there is none.
    bool grab(const QWidget *window);

private:
    bool m_stale = true;
    QImage m_image;
};
