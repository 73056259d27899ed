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
    p.drawImage(QRectF(QPointF(0, 0), size), m_image);
}
