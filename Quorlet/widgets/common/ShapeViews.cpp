/*
 * Paints four small decorative widgets with QPainter: a shape in one of four styles, a background
 * panel, a thermometer and a crossed circle. Setters store a value and call update(), which only
 * schedules a repaint, so several changes in a row can end in one paintEvent() that reads the
 * latest state. The constructors let what lies behind show through and pass mouse events to it.
 * The panel alone keeps its painting in a PaintCache, so its setters must also invalidate that
 * cache, or an outdated picture could be shown.
 */
#include "widgets/common/ShapeViews.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>

ShapeView::ShapeView(Style style, QWidget *parent)
    : QWidget(parent), m_style(style)
{
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void ShapeView::setShapeColor(const QColor &color)
{
    if (color == m_color)
        return;
    m_color = color;
    update();
}

void ShapeView::setAlphaValue(double alpha)
{
    // Clamping comes before the comparison, so with alpha already at 1.0 a call with 1.7 becomes
    // 1.0 and causes no repaint.
    alpha = std::clamp(alpha, 0.0, 1.0);
    if (alpha == m_alpha)
        return;
    m_alpha = alpha;
    update();
}

void ShapeView::setCornerRadius(double radius)
{
    m_radius = radius;
    update();
}

void ShapeView::setBorderWidth(double width)
{
    if (width == m_borderWidth)
        return;
    m_borderWidth = width;
    update();
}

void ShapeView::setPictureOpacity(double opacity)
{
    opacity = std::clamp(opacity, 0.0, 1.0);
    if (opacity == m_pictureOpacity)
        return;
    m_pictureOpacity = opacity;
    update();
}

void ShapeView::paintEvent(QPaintEvent *)
{
    if (m_color.alpha() == 0 || m_alpha <= 0 || m_pictureOpacity <= 0)
        return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The two opacities multiply, and the colour's own alpha acts on top: 0.5 and 0.5 draw an
    // opaque colour at 0.25.
    p.setOpacity(m_alpha * m_pictureOpacity);
    const QRectF r = rect();
    switch (m_style) {
    case Style::Fill:
        p.setPen(Qt::NoPen);
        p.setBrush(m_color);
        p.drawRoundedRect(r, m_radius, m_radius);
        break;
    case Style::Border: {
        // A pen is centred on its path, so without this inset the outer half of the stroke would
        // be cut off at the widget's edge. With width 2 in a 100 by 40 widget the path runs from
        // (1, 1) to (99, 39).
        const double half = m_borderWidth / 2.0;
        p.setPen(QPen(m_color, m_borderWidth));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(r.adjusted(half, half, -half, -half), m_radius, m_radius);
        break;
    }
    case Style::HLine:
        p.setPen(Qt::NoPen);
        p.setBrush(m_color);
        // Centred vertically: height 11 and thickness 1 put the top of the line at 5.
        p.drawRect(QRectF(0, (r.height() - m_borderWidth) / 2.0, r.width(), m_borderWidth));
        break;
    case Style::Underline: {
        // The band is 3 pixels high, or the full height of a lower widget, and half of that as
        // radius rounds its ends. Height 20 gives a band from 17 to 20 with radius 1.5.
        const double h = std::min(r.height(), 3.0);
        p.setPen(Qt::NoPen);
        p.setBrush(m_color);
        p.drawRoundedRect(QRectF(0, r.height() - h, r.width(), h), h / 2.0, h / 2.0);
        break;
    }
    }
}

BackgroundPanel::BackgroundPanel(QWidget *parent)
    : QWidget(parent)
{
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void BackgroundPanel::customizeBackgroundWithColor(const QColor &fill, const QColor &stroke, double corner)
{
    m_fill = fill;
    m_stroke = stroke;
    m_corner = corner;
    m_picture.invalidate();
    update();
}

void BackgroundPanel::setAlphaValue(double alpha)
{
    m_alpha = std::clamp(alpha, 0.0, 1.0);
    m_picture.invalidate();
    update();
}

void BackgroundPanel::paintEvent(QPaintEvent *)
{
    // A visible fill or a visible stroke is enough to paint; only when both are fully transparent
    // is the panel skipped.
    if ((m_fill.alpha() == 0 && m_stroke.alpha() == 0) || m_alpha <= 0)
        return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    m_picture.draw(p, size(), [this](QPainter &q) {
        // The opacity is set on the picture's own painter, so it becomes part of the cached
        // picture; that is why setAlphaValue() invalidates it.
        q.setOpacity(m_alpha);
        // One pixel is half of the 2-wide stroke, which keeps the whole stroke inside the widget.
        const QRectF r = QRectF(rect()).adjusted(1, 1, -1, -1);
        q.setPen(m_stroke.alpha() > 0 ? QPen(m_stroke, 2.0) : QPen(Qt::NoPen));
        q.setBrush(m_fill);
        q.drawRoundedRect(r, m_corner, m_corner);
    });
}

ThermometerView::ThermometerView(QWidget *parent)
    : QWidget(parent)
{
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void ThermometerView::setFill(double fraction)
{
    fraction = std::clamp(fraction, 0.0, 1.0);
    if (fraction == m_fill)
        return;
    m_fill = fraction;
    update();
}

namespace {
// The thermometer outline: a tube with a bulb at the bottom.
void thermometerShape(QPainterPath &path, const QRectF &r)
{
    // For a 20 by 100 area the bulb is 20 across and the tube 10 wide. The tube ends at 88 and the
    // bulb starts at 80, so they overlap and join without a gap.
    const double bulb = std::min(r.width(), r.height() * 0.42);
    const double tube = bulb * 0.5;
    const double cx = r.center().x();
    path.addRoundedRect(QRectF(cx - tube / 2.0, r.top(), tube, r.height() - bulb * 0.6), tube / 2.0, tube / 2.0);
    path.addEllipse(QRectF(cx - bulb / 2.0, r.bottom() - bulb, bulb, bulb));
    // The default odd-even rule would leave a hole where the tube and the bulb overlap.
    path.setFillRule(Qt::WindingFill);
}
} // namespace

void ThermometerView::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    thermometerShape(shape, QRectF(rect()).adjusted(1, 1, -1, -1));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 255, 255, 46));
    // The pale shape is drawn at full height first, so the part above the fill level still shows
    // as empty glass.
    p.drawPath(shape.simplified());
    if (m_fill <= 0)
        return;
    // The coloured picture shows over the bottom `fill` of the height.
    const double h = height() * m_fill;
    // At height 100 and fill 0.25 the clip covers 75 to 100, so only the lowest quarter is
    // coloured.
    p.setClipRect(QRectF(0, height() - h, width(), h));
    // The gradient spans the whole widget from bottom to top, not just the filled part, so a given
    // height keeps its colour while the level moves.
    QLinearGradient g(0, height(), 0, 0);
    g.setColorAt(0.0, QColor(0xFF, 0xC3, 0x00));
    g.setColorAt(0.6, QColor(0xFF, 0x7A, 0x00));
    g.setColorAt(1.0, QColor(0xFF, 0x2D, 0x1E));
    p.setBrush(g);
    p.drawPath(shape.simplified());
}

NoSensorBadge::NoSensorBadge(QWidget *parent)
    : QWidget(parent)
{
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setToolTip(tr("No temperature sensor"));
}

void NoSensorBadge::setWhite(bool white)
{
    if (white == m_white)
        return;
    m_white = white;
    update();
}

void NoSensorBadge::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The largest centred circle with a margin of one pixel: 30 by 20 gives diameter 18 at left 6,
    // top 1.
    const double d = std::min(width(), height()) - 2.0;
    const QRectF circle((width() - d) / 2.0, (height() - d) / 2.0, d, d);
    const QColor ink = m_white ? QColor(255, 255, 255, 150) : QColor(0, 0, 0, 140);
    // The line grows with the badge but stays at least 1 wide: diameter 18 gives 1.8, diameter 8
    // gives 1.
    p.setPen(QPen(ink, std::max(1.0, d / 10.0)));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(circle);
    // A slash through the circle: "no sensor".
    const double inset = d * 0.28;
    // Each end lies 0.22 of the diameter from the centre on both axes, about 0.31 along the slash,
    // so it stops short of the ring at 0.5.
    p.drawLine(QPointF(circle.left() + inset, circle.bottom() - inset),
               QPointF(circle.right() - inset, circle.top() + inset));
}
