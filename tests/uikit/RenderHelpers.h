#pragma once

#include <QImage>
#include <QWidget>

// Offscreen renders of a view, on a transparent canvas, at a device pixel ratio.
// Only the views' own drawing: a top-level widget would otherwise paint its
// window background first.
inline QImage renderView(QWidget *view, qreal dpr = 1.0,
                         QWidget::RenderFlags flags = QWidget::DrawChildren)
{
    QImage img(view->size() * dpr, QImage::Format_ARGB32_Premultiplied);
    img.setDevicePixelRatio(dpr);
    img.fill(Qt::transparent);
    view->render(&img, QPoint(), QRegion(), flags);
    return img;
}

// The pixel at a point given in view points (not device pixels).
inline QColor pixelAt(const QImage &img, double x, double y)
{
    const qreal dpr = img.devicePixelRatio();
    return img.pixelColor(int(x * dpr), int(y * dpr));
}

inline int opaquePixelCount(const QImage &img, int minAlpha = 1)
{
    int n = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if (qAlpha(img.pixel(x, y)) >= minAlpha)
                ++n;
    return n;
}

inline bool near(const QColor &a, const QColor &b, int tolerance = 3)
{
    return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance
           && std::abs(a.blue() - b.blue()) <= tolerance && std::abs(a.alpha() - b.alpha()) <= tolerance;
}
