/*
 * Draws the vertical gauge, the tick strip and the fan mark of the fan content views. The setters
 * only store state and ask for a repaint, which happens later from the stored values. FANLine and
 * FanGlyphView paint themselves completely and clamp their alpha while painting, whereas
 * FanTickStrip leaves the drawing to its base class and only limits how much of it is seen.
 */
#include "widgets/fan/FanViews.h"

#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cmath>

// --- gauge

FANLine::FANLine(QWidget *parent) : QWidget(parent)
{
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void FANLine::setIsWhite(bool on)
{
    if (m_isWhite == on)
        return;
    m_isWhite = on;
    update();
}

void FANLine::setPercent(float percent)
{
    // NaN is unequal to itself, so without the second test a repeated NaN would ask for a repaint
    // each time.
    const bool same = m_percent == percent || (std::isnan(m_percent) && std::isnan(percent));
    m_percent = percent;
    if (!same)
        update();
}

void FANLine::setFillColor(const QColor &color)
{
    if (m_fillColor == color)
        return;
    m_fillColor = color;
    update();
}

void FANLine::setColor(const QColor &color)
{
    if (m_color == color)
        return;
    m_color = color;
    update();
}

QColor FANLine::trackColor() const
{
    QColor c = m_color;
    // Replaces whatever alpha the stored colour had.
    c.setAlphaF(m_isWhite ? 0.1f : 0.4f);
    return c;
}

void FANLine::setShapeColorWithBackground(const QColor &background, const QColor &progres,
                                          const std::optional<QColor> &border)
{
    m_fillColor = progres;
    // Without a border colour both the outer frame and the box around the level marker are left
    // out.
    m_borderColor = border;
    m_lookBackground = background;
    update();
}

void FANLine::setAlphaValue(double alpha)
{
    if (m_alpha == alpha)
        return;
    m_alpha = alpha;
    update();
}

// Turns the share into a distance from the top: at height 78 a share of 0.75 gives 78 - 58.5 =
// 19.5. A negative share has no level, so neither fill nor marker is drawn. Shares above 1 are not
// limited here and give a level above the top edge.
std::optional<double> FANLine::levelY() const
{
    if (m_percent < 0)
        return std::nullopt;
    const double y = double(m_percent) * height(); // y-up
    return height() - (std::isnan(y) ? double(height()) : y);
}

void FANLine::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setOpacity(std::clamp(m_alpha, 0.0, 1.0));
    const double W = width(), H = height();
    const QRectF inner(2, 2, W - 4, H - 4);
    p.setPen(Qt::NoPen);
    p.setBrush(trackColor());
    p.drawRoundedRect(inner, 2, 2);
    const std::optional<double> level = levelY();
    if (level) {
        const double top = *level;
        if (m_fillColor && m_fillColor->alpha() > 0) {
            // The clip must end with the fill. It starts at top - 2, and the marker reaches up to
            // top - 4, so without the restore its upper half would be cut off.
            p.save();
            // The mask lies in the fill's own frame: from its bottom up to the level.
            p.setClipRect(QRectF(0, top - 2, W, H));
            p.setBrush(*m_fillColor);
            p.drawRoundedRect(inner, 2, 2);
            p.restore();
        }
        p.fillRect(QRectF(2, top - 4, W - 4, 4), Qt::white);
    }
    if (m_borderColor && m_borderColor->alpha() > 0) {
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(*m_borderColor, 2));
        p.drawRoundedRect(QRectF(1, 1, W - 2, H - 2), 4, 4);
        // The pen is 2 wide and centred on a rectangle 1 point outside the marker, so its inner
        // edge just touches the marker.
        if (level)
            p.drawRect(QRectF(1, *level - 5, W - 2, 6));
    }
}

// --- tick strip

FanTickStrip::FanTickStrip(QWidget *parent) : TintShapeImageView(parent)
{
    setImageScaling(QRLImageScaling::AxesIndependently);
}

void FanTickStrip::setMaskWidth(double share)
{
    // The finite test comes first because clamp lets NaN through. Infinity becomes 0 as well, not
    // 1.
    const double s = std::isfinite(share) ? std::clamp(share, 0.0, 1.0) : 0.0;
    if (m_mask == s)
        return;
    m_mask = s;
    update();
}

QImage FanTickStrip::ticks(const QSize &size)
{
    // Three pixels for each point; the scale below lets the drawing go on in points. A strip of
    // 220 by 20 gives an image of 660 by 60.
    const int px = 3;
    QImage image(size * px, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(px, px);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    // 3-point ticks with 3-point gaps, spread so the last tick ends at the edge.
    const double tick = 3, gap = 3;
    // For a width of 220, 223 / 6 gives 37 ticks. The step is then 217 / 36, about 6.03, so the
    // last tick starts at 217 and ends at 220. At least one tick is drawn, and a single one takes
    // step 0 to avoid dividing by zero.
    const int count = std::max(1, int((size.width() + gap) / (tick + gap)));
    const double step = count > 1 ? (size.width() - tick) / (count - 1) : 0;
    for (int i = 0; i < count; ++i)
        p.drawRoundedRect(QRectF(i * step, 0, tick, size.height()), 1, 1);
    return image;
}

void FanTickStrip::drawContent(QPainter &painter)
{
    if (m_mask <= 0)
        return;
    painter.save();
    // Clipping hides the rest of the strip without squeezing it, so the ticks keep their places;
    // the edge may cut through a tick.
    painter.setClipRect(QRectF(0, 0, width() * m_mask, height()));
    TintShapeImageView::drawContent(painter);
    painter.restore();
}

// --- fan mark

FanGlyphView::FanGlyphView(QWidget *parent) : QWidget(parent)
{
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void FanGlyphView::setShapeColor(const QColor &color)
{
    if (m_color == color)
        return;
    m_color = color;
    update();
}

void FanGlyphView::setAlphaValue(double alpha)
{
    if (m_alpha == alpha)
        return;
    m_alpha = alpha;
    update();
}

void FanGlyphView::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setOpacity(std::clamp(m_alpha, 0.0, 1.0));
    // The shorter side keeps the mark round in any frame. After the scaling the origin is the
    // centre and 1 is the radius.
    const double side = std::min(width(), height());
    p.translate(width() / 2.0, height() / 2.0);
    p.scale(side / 2.0, side / 2.0);
    // One blade: a teardrop from the hub sweeping round; three of them.
    QPainterPath blade;
    blade.moveTo(0, -0.18);
    blade.cubicTo(0.10, -0.70, 0.55, -1.0, 0.75, -0.62);
    blade.cubicTo(0.88, -0.36, 0.50, -0.20, 0.16, -0.08);
    blade.closeSubpath();
    p.setPen(Qt::NoPen);
    p.setBrush(m_color);
    for (int i = 0; i < 3; ++i) {
        p.drawPath(blade);
        // The turns add up to 360 degrees, which brings the painter back to its first orientation.
        p.rotate(120);
    }
    // The radius 0.2 covers the inner ends of the blades, which lie about 0.18 from the centre.
    p.drawEllipse(QPointF(0, 0), 0.2, 0.2);
    QPen ring(m_color, 0.1);
    p.setPen(ring);
    p.setBrush(Qt::NoBrush);
    // Half the pen's width reaches outwards: 0.94 + 0.05 = 0.99, just inside the unit circle.
    p.drawEllipse(QPointF(0, 0), 0.94, 0.94);
}
