/*
 * Paints an upright rounded bar inside a track, and small glyphs scaled from a 24-unit grid. The
 * bar's fraction and width are stored by updateProgress(), turned into a rectangle by layoutBar()
 * and painted from that rectangle; a resize repeats the layout from the stored values. Colour,
 * radius and border setters return early on an equal value, so they request a repaint only for a
 * real change.
 */
#include "widgets/common/NetworkSpeedLine.h"

#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cmath>

NetworkSpeedLine::NetworkSpeedLine(QWidget *parent) : QWidget(parent)
{
    setAttribute(Qt::WA_TranslucentBackground);
    // Clicks pass through to whatever lies beneath the bar.
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void NetworkSpeedLine::setColor(const QColor &color)
{
    if (m_color == color)
        return;
    m_color = color;
    update();
}

void NetworkSpeedLine::setBackgroundFillColor(const QColor &color)
{
    if (m_background == color)
        return;
    m_background = color;
    update();
}

void NetworkSpeedLine::setLineLayerCornerRadius(double radius)
{
    if (m_lineRadius == radius)
        return;
    m_lineRadius = radius;
    update();
}

void NetworkSpeedLine::setTrackCornerRadius(double radius)
{
    if (m_trackRadius == radius)
        return;
    m_trackRadius = radius;
    update();
}

void NetworkSpeedLine::setBorderWidth(double width)
{
    if (m_borderWidth == width)
        return;
    m_borderWidth = width;
    update();
}

void NetworkSpeedLine::setBorderColor(const QColor &color)
{
    if (m_borderColor == color)
        return;
    m_borderColor = color;
    update();
}

void NetworkSpeedLine::updateProgress(double fraction, double lineWidth)
{
    // NaN would survive the clamp and never equal the stored fraction, so a value that is not
    // finite counts as 0.
    const double p = std::isfinite(fraction) ? std::clamp(fraction, 0.0, 1.0) : 0.0;
    // A null bar still goes to layout, even when both values match the stored ones.
    if (p == m_fraction && lineWidth == m_lineWidth && !m_bar.isNull())
        return;
    m_fraction = p;
    m_lineWidth = lineWidth;
    layoutBar();
}

void NetworkSpeedLine::layoutBar()
{
    const double H = height(), W = width(), w = m_lineWidth;
    const double margin = (W - w) / 2;
    // The side margin is also taken off both ends. For W 10, H 50, w 6 and fraction 0.5, the
    // margin is 2, the length (50 - 4) * 0.5 = 23 and the bar's top 50 - 2 - 23 = 25. The max
    // covers a view shorter than its two margins.
    const double length = std::max(0.0, (H - (W - w)) * m_fraction);
    // Grows up from the bottom margin.
    const QRectF bar(W / 2 - w / 2, H - margin - length, w, length);
    if (bar == m_bar)
        return;
    m_bar = bar;
    update();
}

void NetworkSpeedLine::resizeEvent(QResizeEvent *)
{
    layoutBar();
}

void NetworkSpeedLine::setShapeColor(const QColor &color)
{
    setColor(color);
    // A single colour belongs to the bar alone, so any earlier track fill is cleared.
    setBackgroundFillColor(Qt::transparent);
}

void NetworkSpeedLine::setShapeColorWithBackground(const QColor &background, const QColor &progres,
                                                   const std::optional<QColor> &)
{
    setColor(progres);
    setBackgroundFillColor(background);
}

void NetworkSpeedLine::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF track = QRectF(rect());
    if (m_background.alpha() > 0 || (m_borderWidth > 0 && m_borderColor.alpha() > 0)) {
        // A pen straddles its path, so insetting by half its width keeps the outline inside the
        // widget.
        const double half = m_borderWidth / 2;
        const QRectF r = track.adjusted(half, half, -half, -half);
        const double radius = std::min({m_trackRadius, r.width() / 2, r.height() / 2});
        p.setPen(m_borderWidth > 0 && m_borderColor.isValid() ? QPen(m_borderColor, m_borderWidth) : QPen(Qt::NoPen));
        p.setBrush(m_background);
        p.drawRoundedRect(r, radius, radius);
    }
    if (m_bar.height() > 0 && m_bar.width() > 0 && m_color.alpha() > 0) {
        // A short bar limits its own rounding: with height 3 the radius is at most 1.5.
        const double radius = std::min({m_lineRadius, m_bar.width() / 2, m_bar.height() / 2});
        p.setPen(Qt::NoPen);
        p.setBrush(m_color);
        p.drawRoundedRect(m_bar, radius, radius);
    }
}

// --- glyphs

NetworkGlyphView::NetworkGlyphView(Glyph glyph, QWidget *parent) : QWidget(parent), m_glyph(glyph)
{
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    if (glyph == Glyph::NoInternet)
        m_imageName = QStringLiteral("NoInternet");
}

void NetworkGlyphView::setShapeColor(const QColor &color)
{
    if (m_color == color)
        return;
    m_color = color;
    update();
}

void NetworkGlyphView::setAlphaValue(double alpha)
{
    if (m_alpha == alpha)
        return;
    m_alpha = alpha;
    update();
}

void NetworkGlyphView::setImageName(const QString &name)
{
    // An unlisted name gets the translucent white, and the repaint comes from setShapeColor() when
    // the colour differs.
    m_imageName = name;
    if (name == QLatin1String("NoInternet_black"))
        setShapeColor(QColor(0, 0, 0, 200));
    else if (name == QLatin1String("NoInternet_gold"))
        setShapeColor(QColor(0xFE, 0xC6, 0x7E));
    else
        setShapeColor(QColor(255, 255, 255, 220));
}

void NetworkGlyphView::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setOpacity(m_alpha);
    // The glyph fills the largest centred square: a 48 x 30 view gives s 30, a shift of 9 to the
    // right and a scale of 1.25.
    const double s = std::min(width(), height());
    p.translate((width() - s) / 2, (height() - s) / 2);
    p.scale(s / 24.0, s / 24.0);
    if (m_glyph == Glyph::NoInternet) {
        // Three arcs of a wireless sign and a dot, crossed out.
        QPen pen(m_color, 2.2, Qt::SolidLine, Qt::RoundCap);
        p.setPen(pen);
        p.setBrush(Qt::NoBrush);
        // The arcs share the dot's centre (12, 18). Qt counts angles in sixteenths of a degree, so
        // each spans 90 degrees centred on straight up.
        for (double r : {10.0, 6.8, 3.6})
            p.drawArc(QRectF(12 - r, 18 - r, 2 * r, 2 * r), 45 * 16, 90 * 16);
        p.setPen(Qt::NoPen);
        p.setBrush(m_color);
        p.drawEllipse(QPointF(12, 18), 1.6, 1.6);
        p.setPen(pen);
        p.drawLine(QPointF(4, 3), QPointF(20, 21));
        return;
    }
    // An arrow along a short shaft, pointing down (received) or up (sent).
    if (m_glyph == Glyph::ArrowUp) {
        // Together these map y to 24 - y, so the arrow tip at 19.5 lands at 4.5 and one drawing
        // serves both directions.
        p.translate(0, 24);
        p.scale(1, -1);
    }
    QPen pen(m_color, 2.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    p.drawLine(QPointF(12, 4), QPointF(12, 19));
    QPainterPath head;
    head.moveTo(5.5, 13);
    head.lineTo(12, 19.5);
    head.lineTo(18.5, 13);
    p.drawPath(head);
}
