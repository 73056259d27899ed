#pragma once

#include <QImage>
#include <QPointF>
#include <QRect>
#include <QSizeF>
#include <functional>
#include <vector>

class QPainter;

// A picture of a view's slow-changing part, kept at the resolution it lands on
// the screen (the widget window's scale times the device pixel ratio), so a
// repaint that is not about that part costs one image copy instead of running
// the rasteriser again. Gauges repaint many times a second while their needle
// moves; their tracks and arcs change once a second at most.
//
// The owner calls invalidate() whenever what the part shows changes. The first
// paint after a change draws directly (unless the painter dims or composes the
// copy): a label whose text changes every second repaints once per change, and
// a picture made for one copy costs more than the drawing. The picture is made
// when a second repaint shows the same part on the same pixel grid.
class PaintCache
{
public:
    void invalidate()
    {
        m_valid = false;
        m_drawnDirectly = false;
    }
    bool isValid() const { return m_valid; }

    // Draws the part into `p` over (0, 0, size); `paint` redraws it, in the
    // view's own coordinates, when the cache is stale or the scale changed.
    // Painters with a rotation or shear are drawn to directly.
    void draw(QPainter &p, const QSizeF &size, const std::function<void(QPainter &)> &paint);

    // The bytes of picture held now.
    qsizetype keptBytes() const;

private:
    void drawTiles(QPainter &p);
    static QRect drawnBounds(const QImage &image, const QRect &within);

    // The drawn part only, in tiles: a dial's ring or a gauge's arc leaves a
    // clear middle and clear corners, and those tiles are not kept.
    struct Tile
    {
        QPoint at; // where it lies in the view's device pixels
        QImage image;
    };
    std::vector<Tile> m_tiles;
    QSizeF m_size;
    double m_scale = 0;
    QPointF m_offset; // where the view lands within its first device pixel
    bool m_valid = false;
    bool m_drawnDirectly = false; // since the last invalidate(), on the grid above
};
