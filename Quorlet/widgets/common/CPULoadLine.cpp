/*
 * Draws vertical load bars. Setters store the new state and schedule a repaint; painting then lays
 * down the track and puts the fill on top, asking the virtual fillRect and fillColor for its shape
 * and colour. CPULoadLine2 overrides both and the painting itself to add an inset, a frame and a
 * two-colour switch, while CPULoadLine3 changes just the corner radius.
 */
#include "widgets/common/CPULoadLine.h"

#include "uikit/ColorHex.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace {
// The default progress colour of the first CPU variant. A look that still
// carries it keeps the load gradient; any other look colour replaces it.
bool isReferenceAmber(const QColor &c)
{
    const QColor rgb = c.toRgb();
    // The green tolerance is wider so that a colour rounded to 8 bits still matches: 195/255 is
    // about 0.7647 and passes, while 194/255, about 0.7608, does not.
    return std::abs(rgb.redF() - 1.0f) < 1e-4f && std::abs(rgb.greenF() - 0.7650543f) < 2e-3f
           && std::abs(rgb.blueF()) < 1e-4f && std::abs(rgb.alphaF() - 1.0f) < 1e-4f;
}
} // namespace

CPULoadLine::CPULoadLine(QWidget *parent)
    : QWidget(parent), m_minColor(colorWithHexRGB(0xD5FF00)), m_maxColor(colorWithHexRGB(0xFF1200))
{
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void CPULoadLine::setLoadValue(double load)
{
    if (!(load > 0)) // also NaN
        load = 0;
    load = std::min(load, 1.0);
    if (load == m_load)
        return;
    m_load = load;
    update();
}

void CPULoadLine::setMinColor(const QColor &color)
{
    if (color == m_minColor)
        return;
    m_minColor = color;
    update();
}

void CPULoadLine::setMaxColor(const QColor &color)
{
    if (color == m_maxColor)
        return;
    m_maxColor = color;
    update();
}

void CPULoadLine::setShapeLineColor(const QColor &color)
{
    m_shapeLineColor = color;
    update();
}

void CPULoadLine::setTrackColor(const QColor &color)
{
    if (color == m_track)
        return;
    m_track = color;
    update();
}

void CPULoadLine::setCornerRadius(double radius)
{
    m_radius = radius;
    update();
}

void CPULoadLine::setShapeColorWithBackground(const QColor &background, const QColor &progres,
                                              const std::optional<QColor> &)
{
    m_shapeLineColor = progres;
    m_track = background;
    update();
}

// The gradient applies while no look colour is set or the look carries the default amber.
// Otherwise the look colour is used whatever the load.
QColor CPULoadLine::fillColor() const
{
    if (m_shapeLineColor && !isReferenceAmber(*m_shapeLineColor))
        return *m_shapeLineColor;
    return colorBetween(m_minColor, m_maxColor, static_cast<float>(m_load));
}

// Widget y grows downwards, so the top moves up with the load: height 40 at load 0.25 gives a fill
// 10 high starting at y = 30.
QRectF CPULoadLine::fillRect() const
{
    const double h = m_load * height();
    return QRectF(0, height() - h, width(), h);
}

void CPULoadLine::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    const double r = std::min({m_radius, width() / 2.0, height() / 2.0});
    if (m_track.alpha() > 0) {
        p.setBrush(m_track);
        p.drawRoundedRect(rect(), r, r);
    }
    const QRectF fill = fillRect();
    if (fill.height() <= 0)
        return;
    p.setBrush(fillColor());
    // At low loads the fill is flatter than the bar, so its radius shrinks too: a fill 1 high gets
    // at most 0.5.
    const double fr = std::min(r, fill.height() / 2.0);
    p.drawRoundedRect(fill, fr, fr);
}

CPULoadLine2::CPULoadLine2(QWidget *parent)
    : CPULoadLine(parent)
{
    m_minColor = colorWithHexRGB(0xAAAAAA);
    m_maxColor = colorWithHexRGB(0x994A00);
    m_radius = 0;
}

void CPULoadLine2::setShapeColor(const QColor &color)
{
    setMaxColor(color);
}

void CPULoadLine2::setBorderColor(const std::optional<QColor> &color)
{
    m_border = color;
    update();
}

void CPULoadLine2::setBorderWidth(double width)
{
    if (width == m_borderWidth)
        return;
    m_borderWidth = width;
    update();
}

// Load 0.9 itself already shows the critical colour. The look's progress colour is not consulted,
// so setShapeColorWithBackground changes just the track here.
QColor CPULoadLine2::fillColor() const
{
    return m_load < 0.9 ? m_minColor : m_maxColor;
}

// Leaves 3 points free on each side: height 46 has 40 inside, so load 0.5 fills from y = 23 to 43.
// Very small widgets get an empty fill instead of a negative size.
QRectF CPULoadLine2::fillRect() const
{
    const double inner = std::max(0.0, height() - 6.0);
    const double h = m_load * inner;
    return QRectF(3, 3 + inner - h, std::max(0.0, width() - 6.0), h);
}

void CPULoadLine2::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    if (m_track.alpha() > 0) {
        p.setPen(Qt::NoPen);
        p.setBrush(m_track);
        p.drawRect(rect());
    }
    if (m_border && m_border->alpha() > 0 && m_borderWidth > 0) {
        // A pen is centred on its path, so the rectangle moves in by half the width to keep the
        // whole stroke inside the widget: a border of 2 is inset by 1.
        const double half = m_borderWidth / 2.0;
        p.setPen(QPen(*m_border, m_borderWidth));
        p.setBrush(Qt::NoBrush);
        p.drawRect(QRectF(rect()).adjusted(half, half, -half, -half));
    }
    const QRectF fill = fillRect();
    if (fill.height() <= 0)
        return;
    p.setPen(Qt::NoPen);
    p.setBrush(fillColor());
    p.drawRect(fill);
}

CPULoadLine3::CPULoadLine3(QWidget *parent)
    : CPULoadLine(parent)
{
    m_radius = 1;
}
