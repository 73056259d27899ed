#include "widgets/system/common/PaintCache.h"

#include <QPainter>

#include <cmath>

void PaintCache::draw(QPainter &p, const QSizeF &size, const std::function<void(QPainter &)> &paint)
{
    const QTransform device = p.deviceTransform();
    const bool axisAligned = device.type() <= QTransform::TxScale && device.m11() > 0
                             && qFuzzyCompare(device.m11(), device.m22());
    if (!axisAligned || size.isEmpty()) {
        paint(p);
        return;
    }
    const double scale = device.m11();
    if (!m_valid || scale != m_scale || size != m_size) {
        const QSize pixels(int(std::ceil(size.width() * scale)), int(std::ceil(size.height() * scale)));
        if (m_image.size() != pixels)
            m_image = QImage(pixels, QImage::Format_ARGB32_Premultiplied);
        m_image.fill(Qt::transparent);
        QPainter cache(&m_image);
        cache.setRenderHints(p.renderHints());
        cache.scale(scale, scale);
        paint(cache);
        cache.end();
        m_scale = scale;
        m_size = size;
        m_valid = true;
    }
    drawInBands(p, size, scale);
}

void PaintCache::drawInBands(QPainter &p, const QSizeF &size, double scale)
{
    // Qt's raster engine hands a copy of more than about a hundred rows to its
    // thread pool in slices and waits for them; for a picture this small the
    // wake-ups cost more than the copy. Bands of 64 rows stay on this thread.
    // Only a copy that lands pixel for pixel is cut: a scaled one could show
    // seams between the bands.
    constexpr int kBandRows = 64;
    const QTransform device = p.deviceTransform();
    const bool pixelExact = m_image.height() > kBandRows && qFuzzyCompare(size.height() * scale, double(m_image.height()))
                            && qFuzzyCompare(size.width() * scale, double(m_image.width()))
                            && device.dx() == std::round(device.dx()) && device.dy() == std::round(device.dy());
    if (!pixelExact) {
        p.drawImage(QRectF(QPointF(0, 0), size), m_image);
        return;
    }
    for (int row = 0; row < m_image.height(); row += kBandRows) {
        const int rows = std::min(kBandRows, m_image.height() - row);
        const QRectF target(0, row / scale, size.width(), rows / scale);
        p.drawImage(target, m_image, QRectF(0, row, m_image.width(), rows));
    }
}
