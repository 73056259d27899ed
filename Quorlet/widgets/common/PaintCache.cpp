#include "widgets/common/PaintCache.h"

#include <QPainter>

#include <cmath>

namespace {
constexpr int kTile = 32;
} // namespace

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
    // The picture is drawn on the same pixel grid as a direct drawing: the
    // fraction of a pixel by which the view lands off the grid goes into the
    // picture, and the copy lands on whole pixels.
    const QPointF offset(device.dx() - std::floor(device.dx()), device.dy() - std::floor(device.dy()));
    const bool sameGrid = scale == m_scale && size == m_size && offset == m_offset;
    if (!m_valid || !sameGrid) {
        // Drawn straight onto the painter, the part's shapes blend one by one
        // over what lies beneath: the same pixels as a copy of the picture
        // unless the painter dims or composes the copy itself. A part that
        // lands on another fraction of a pixel at each repaint (a moving dot
        // at a scale of 1.5) is never pictured.
        const bool plainPainter = p.opacity() >= 1.0 && p.compositionMode() == QPainter::CompositionMode_SourceOver;
        if (plainPainter && !(m_drawnDirectly && sameGrid)) {
            m_drawnDirectly = true;
            m_valid = false;
            m_tiles.clear();
            m_scale = scale;
            m_size = size;
            m_offset = offset;
            p.save();
            // What a fresh painter on the picture would start with.
            p.setPen(QPen());
            p.setBrush(Qt::NoBrush);
            paint(p);
            p.restore();
            return;
        }
        const QSize pixels(int(std::ceil(size.width() * scale + offset.x())),
                           int(std::ceil(size.height() * scale + offset.y())));
        QImage full(pixels, QImage::Format_ARGB32_Premultiplied);
        full.fill(Qt::transparent);
        QPainter cache(&full);
        cache.setRenderHints(p.renderHints());
        cache.translate(offset);
        cache.scale(scale, scale);
        paint(cache);
        cache.end();
        // Only the drawn part is kept: a dial's ring or a gauge's arc leaves
        // wide clear margins and a clear middle, and the picture stays in
        // memory all day. Tiles of kTile pixels, each cut to what it draws.
        m_tiles.clear();
        for (int y = 0; y < full.height(); y += kTile) {
            for (int x = 0; x < full.width(); x += kTile) {
                const QRect drawn = drawnBounds(full, QRect(x, y, kTile, kTile) & full.rect());
                if (!drawn.isEmpty())
                    m_tiles.push_back({drawn.topLeft(), full.copy(drawn)});
            }
        }
        m_scale = scale;
        m_size = size;
        m_offset = offset;
        m_valid = true;
    }
    drawTiles(p);
}

qsizetype PaintCache::keptBytes() const
{
    qsizetype bytes = 0;
    for (const Tile &tile : m_tiles)
        bytes += tile.image.sizeInBytes();
    return bytes;
}

QRect PaintCache::drawnBounds(const QImage &image, const QRect &within)
{
    // The smallest rectangle in `within` outside which every pixel is clear.
    const int x0 = within.left();
    const int x1 = within.right();
    int top = within.bottom() + 1, bottom = -1, left = x1 + 1, right = x0 - 1;
    for (int y = within.top(); y <= within.bottom(); ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        int first = x0;
        while (first <= x1 && qAlpha(line[first]) == 0)
            ++first;
        if (first > x1)
            continue;
        int last = x1;
        while (qAlpha(line[last]) == 0)
            --last;
        top = std::min(top, y);
        bottom = y;
        left = std::min(left, first);
        right = std::max(right, last);
    }
    if (bottom < 0)
        return {};
    return QRect(QPoint(left, top), QPoint(right, bottom));
}

void PaintCache::drawTiles(QPainter &p)
{
    // The picture is copied pixel for pixel: under a scaling painter the copy
    // would go through the scaled image path, whose antialiased tile edges
    // land a hair off whole pixels and leave a seam one level lighter. The
    // painter is set to whole device pixels for the copy instead, so the
    // tiles meet without seams. Qt's raster engine hands a copy of more than
    // about a hundred rows to its thread pool in slices and waits for them;
    // for a picture this small the wake-ups cost more than the copy, and a
    // tile is never that tall.
    const QTransform device = p.deviceTransform();
    const QTransform world = p.worldTransform();
    bool invertible = false;
    const QTransform toDevice = device.inverted(&invertible);
    if (!invertible)
        return;
    p.save();
    p.setWorldTransform(QTransform::fromTranslate(std::floor(device.dx()), std::floor(device.dy())) * toDevice * world);
    for (const Tile &tile : m_tiles)
        p.drawImage(tile.at, tile.image);
    p.restore();
}
