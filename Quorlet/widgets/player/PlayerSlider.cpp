/*
 * Draws a horizontal progress bar and turns mouse drags into a value from 0 to 1. Mouse positions
 * become fractions of the width and pass through setCurrentValue, which clamps them before the
 * paint code scales them back to pixels. While the slider is enabled, the delegate hears of the
 * start, the moves and the end of a drag, but the calls carry no value, so it has to read the
 * slider itself. Variants 7 and 8 replace the drawing and the three-colour setter.
 */
#include "widgets/player/PlayerSlider.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <cmath>

PlayerSlider::PlayerSlider(QWidget *parent) : QWidget(parent)
{
    setAttribute(Qt::WA_TranslucentBackground);
}

// Works one way: once hidden, the knob stays hidden, and passing false only repaints.
void PlayerSlider::setHideKnob(bool on)
{
    if (on)
        m_hideKnob = true;
    update();
}

void PlayerSlider::setHideBackground(bool on)
{
    m_hideBackground = on;
    update();
}

// Zero, negative, infinite and NaN heights are dropped and the old height stays. Only the base
// drawing uses it; variant 7 fills its height and variant 8 has a fixed line.
void PlayerSlider::setLineHeight(double height)
{
    if (!std::isfinite(height) || height <= 0 || height == m_lineHeight)
        return;
    m_lineHeight = height;
    update();
}

void PlayerSlider::setCurrentValue(double value)
{
    // Has to come before the clamp, which would let NaN through. Infinity also becomes 0 here, not
    // 1.
    if (!std::isfinite(value))
        value = 0;
    value = std::clamp(value, 0.0, 1.0);
    const double moved = std::abs(value - m_value) * width();
    m_value = value;
    // Below a tenth of a point nothing visible moves: no repaint.
    if (moved >= 0.1)
        update();
}

void PlayerSlider::setColor(const QColor &color)
{
    m_color = color;
    m_track = color;
    // The track gets half of the colour's own alpha, so a colour at 0.8 gives a track at 0.4.
    m_track.setAlphaF(color.alphaF() * 0.5f);
    m_fill = m_knob = color;
    update();
}

// Leaves the track colour alone, so a background set earlier survives.
void PlayerSlider::setShapeColor(const QColor &color)
{
    m_color = color;
    m_fill = m_knob = color;
    update();
}

void PlayerSlider::setShapeColorWithBackground(const QColor &background, const QColor &progres,
                                               const std::optional<QColor> &border)
{
    m_color = progres;
    m_track = background;
    m_fill = m_knob = progres;
    // The base drawing ignores the border; variant 7 strokes it.
    m_border = border;
    update();
}

void PlayerSlider::setShadowColor(const QColor &color)
{
    m_shadow = color;
    update();
}

void PlayerSlider::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const double w = width();
    // Centres the line: a view 20 high with a line of 4 starts it at 8.
    const double y = height() / 2.0 - m_lineHeight / 2.0;
    const double r = std::min(m_lineHeight / 2.0, 2.0);
    if (m_shadow.isValid() && m_shadow.alpha() > 0) {
        QColor glow = m_shadow;
        glow.setAlphaF(glow.alphaF() * 0.35f);
        p.setPen(Qt::NoPen);
        p.setBrush(glow);
        // One point taller than the line on either side and painted first, so it shows as a rim
        // around the played part.
        p.drawRoundedRect(QRectF(0, y - 1, m_value * w, m_lineHeight + 2), r + 1, r + 1);
    }
    p.setPen(Qt::NoPen);
    if (!m_hideBackground) {
        p.setBrush(m_track);
        p.drawRoundedRect(QRectF(0, y, w, m_lineHeight), r, r);
    }
    p.setBrush(m_fill);
    p.drawRoundedRect(QRectF(0, y, m_value * w, m_lineHeight), r, r);
    if (!m_hideKnob) {
        // A short upright mark at the played end, half the view high plus the line.
        const double kh = m_lineHeight + height() / 2.0;
        p.setBrush(m_knob);
        p.drawRoundedRect(QRectF(m_value * w - 2, height() / 2.0 - kh / 2.0, 4, kh), 1, 1);
    }
}

// The result is not limited: at width 200, x 250 gives 1.25, which setCurrentValue cuts to 1. A
// view without width gives 0 instead of dividing by zero.
double PlayerSlider::valueAt(double x) const
{
    return width() > 0 ? x / width() : 0;
}

void PlayerSlider::mousePressEvent(QMouseEvent *event)
{
    if (!m_enabled) {
        event->ignore();
        return;
    }
    // Told before the value moves, so the old position can still be read. A press sends no change
    // call, so a plain click reports only start and end.
    if (auto *d = m_delegate.get())
        d->playerSliderDidStartUserInteraction();
    setCurrentValue(valueAt(event->position().x()));
    event->accept();
}

void PlayerSlider::mouseMoveEvent(QMouseEvent *event)
{
    if (!m_enabled) {
        event->ignore();
        return;
    }
    // The value is set before the delegate is told, so it reads the new position.
    setCurrentValue(valueAt(event->position().x()));
    if (auto *d = m_delegate.get())
        d->playerSliderDidChangedValueWithUserInteraction();
}

void PlayerSlider::mouseReleaseEvent(QMouseEvent *event)
{
    if (!m_enabled) {
        event->ignore();
        return;
    }
    if (auto *d = m_delegate.get())
        d->playerSliderDidEndUserInteraction();
}

// --- variant 7 -----------------------------------------------------------------

void PlayerSlider7::setShapeColorWithBackground(const QColor &background, const QColor &progres,
                                                const std::optional<QColor> &border)
{
    PlayerSlider::setShapeColorWithBackground(background, progres, border);
    // Must follow the base call, which paints the knob in the progress colour.
    m_knob = Qt::white;
    update();
}

void PlayerSlider7::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The border pen is 2 wide and centred on the outline; this inset keeps its outer half inside
    // the view.
    const QRectF bounds = QRectF(rect()).adjusted(1, 1, -1, -1);
    const double r = bounds.height() / 2.0;
    QPainterPath clip;
    clip.addRoundedRect(bounds, r, r);
    p.setPen(Qt::NoPen);
    p.setBrush(m_track);
    p.drawPath(clip);
    p.save();
    p.setClipPath(clip);
    p.setBrush(m_fill);
    p.drawRect(QRectF(bounds.left(), bounds.top(), m_value * bounds.width(), bounds.height()));
    // Drops the clip before the border is stroked, or its outer half would be cut away.
    p.restore();
    if (m_border) {
        p.setPen(QPen(*m_border, 2));
        p.setBrush(Qt::NoBrush);
        p.drawPath(clip);
    }
    if (!m_hideKnob) {
        const double x = bounds.left() + m_value * bounds.width();
        // Keeps the whole mark inside the bar: with bounds from 1 to 101, full progress puts its
        // left edge at 97, not 99.
        const QRectF knob(std::clamp(x - 2, bounds.left(), bounds.right() - 4), bounds.top(), 4, bounds.height());
        p.setPen(m_border ? QPen(*m_border, 2) : QPen(Qt::NoPen));
        p.setBrush(m_knob);
        p.drawRoundedRect(knob, 2, 2);
    }
}

// --- variant 8 -----------------------------------------------------------------

PlayerSlider8New::PlayerSlider8New(QWidget *parent) : PlayerSlider(parent) {}

void PlayerSlider8New::setShapeColorWithBackground(const QColor &background, const QColor &progres,
                                                   const std::optional<QColor> &border)
{
    // Chosen colours switch off the built-in gradient. The drawing below reads this class's own
    // background and knob members, so they are set here instead of the base ones.
    m_gradient = false;
    m_background = background;
    m_fill = progres;
    m_color = progres;
    m_knobFill = progres;
    m_knobBorder = border;
    update();
}

void PlayerSlider8New::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const double w = width();
    const double h = 4;
    const double y = height() / 2.0 - h / 2.0;
    // The knob's half width at either end keeps it inside the view.
    const double inset = 6;
    // The inset of 6 is the knob's radius of 5 plus half its 2 wide border. A view 112 wide gets a
    // bar of 100; below 12 the width stays at 0.
    const QRectF bar(inset, y, std::max(0.0, w - 2 * inset), h);
    p.setPen(Qt::NoPen);
    p.setBrush(m_background);
    p.drawRoundedRect(bar, h / 2, h / 2);
    QRectF played = bar;
    played.setWidth(m_value * bar.width());
    if (m_gradient) {
        // Spans the whole bar, not the played part, so progress uncovers more of the colours
        // instead of stretching them.
        QLinearGradient g(bar.topLeft(), bar.topRight());
        const double stops[] = {0, 0.1, 0.25, 0.5, 0.75, 0.9, 1};
        const QRgb colours[] = {0xFFF2E2, 0xFFBD69, 0xF1E894, 0xFFBD69, 0xFFF2E2, 0xFFBD69, 0xFFBD69};
        for (int i = 0; i < 7; ++i)
            g.setColorAt(stops[i], QColor(colours[i]));
        p.setBrush(g);
    } else {
        p.setBrush(m_fill);
    }
    p.drawRoundedRect(played, h / 2, h / 2);
    if (!m_hideKnob) {
        const QPointF c(bar.left() + m_value * bar.width(), height() / 2.0);
        p.setPen(m_knobBorder ? QPen(*m_knobBorder, 2) : QPen(Qt::NoPen));
        p.setBrush(m_knobFill);
        p.drawEllipse(c, 5, 5);
    }
}
