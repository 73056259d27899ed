/*
 * Paints the faces, hands, glows and second dot of the clock skins and works out the angles of the
 * hands. Angles run counter-clockwise from 3 o'clock, and direction() turns them into screen
 * vectors shared by the dial and hand code. A colour setter stores the new value and asks for a
 * repaint, which paintEvent serves later; the dot and the dial go through a PaintCache, which has
 * to be invalidated before that repaint. The skin 7 classes do no painting here: they work out
 * gradients and hand them to QRGradientFillView.
 */
#include "widgets/clock/ClockViews.h"

#include <QPaintEvent>
#include <QPainter>
#include <QPainterPath>
#include <QtMath>
#include <algorithm>
#include <cmath>

namespace ClockAngles {
// At 15:30 the remainder is -3, giving 90 - 90 - 15 = -15; at 3:30 it is 9, giving 90 + 270 - 15 =
// 345, the same direction. The last term moves the hand half a degree a minute.
double hourHand(int hour, int minute) { return 90.0 + 30.0 * ((12 - hour) % 12) - 0.5 * minute; }
// Minute 15 gives 90 + 6 * 45 = 360, which is 3 o'clock. The remainder turns minute 0 into 90
// instead of 450.
double minuteHand(int minute) { return 90.0 + 6.0 * ((60 - minute) % 60); }
double secondHand(int second) { return minuteHand(second); }
double sweepingSecond(qint64 ms)
{
    // The second remainder keeps r within 0..59999 for instants before the epoch too: -1 becomes
    // 59999, not -1. At r = 0 the result is 450, which points the same way as 90.
    const qint64 r = ((ms % 60000) + 60000) % 60000;
    return 90.0 + 360.0 * double(60000 - r) / 60000.0;
}
} // namespace ClockAngles

namespace {
// The result has length 1, so multiplying it by a length gives an offset from the centre.
QPointF direction(double degrees)
{
    const double a = qDegreesToRadians(degrees);
    return QPointF(std::cos(a), -std::sin(a)); // y grows downwards on screen
}
} // namespace

// --- ClockLineView2

ClockLineView2::ClockLineView2(QWidget *parent) : QWidget(parent)
{
    setAttribute(Qt::WA_TranslucentBackground);
}

void ClockLineView2::setShapeColor(const QColor &color)
{
    if (color == m_color)
        return;
    m_color = color;
    // The cached circle still has the old colour; without this the repaint would copy it again.
    m_dot.invalidate();
    update();
}

void ClockLineView2::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // Pen and brush are set on q, the painter the cache passes in, because the circle is drawn
    // through it and not through p.
    m_dot.draw(p, size(), [this](QPainter &q) {
        q.setPen(Qt::NoPen);
        q.setBrush(m_color);
        q.drawEllipse(QRectF(rect()));
    });
}

// --- ClockDialView

ClockDialView::ClockDialView(Style style, QWidget *parent) : QWidget(parent), m_style(style)
{
    setAttribute(Qt::WA_TranslucentBackground);
}

void ClockDialView::setShapeColor(const QColor &color)
{
    if (color == m_color)
        return;
    m_color = color;
    m_dial.invalidate();
    update();
}

void ClockDialView::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    m_dial.draw(p, size(), [this](QPainter &q) { paintDial(q); });
}

void ClockDialView::paintDial(QPainter &p) const
{
    p.setRenderHint(QPainter::Antialiasing);
    const QPointF c = QRectF(rect()).center();
    // A radius of 0 means "fit the widget": 200 x 160 gives 80 - 2 = 78. The 2 leaves room for the
    // outer half of the ring's 4-wide pen.
    const double outer = m_radius > 0 ? m_radius : std::min(width(), height()) / 2.0 - 2;
    if (m_style == Style::Ring) {
        p.setPen(QPen(m_color, 4));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(c, outer, outer);
        for (int i = 0; i < 12; ++i) {
            // Subtracting makes i run clockwise from 12: i = 3 gives 0, which is 3 o'clock.
            const QPointF d = direction(90 - 30 * i);
            const bool major = i % 3 == 0;
            p.setPen(QPen(m_color, major ? 8 : 5, Qt::SolidLine, Qt::RoundCap));
            // Ticks end 20 inside the ring. Those at 12, 3, 6 and 9 are 24 long and the others 14,
            // before the round caps add half a pen width at each end.
            p.drawLine(c + d * (outer - (major ? 44 : 34)), c + d * (outer - 20));
        }
        return;
    }
    // Filled face: dark disc, a thin light rim, minute dots and hour bars.
    QRadialGradient g(c, outer);
    g.setColorAt(0, QColor(0x2C, 0x2F, 0x36));
    g.setColorAt(1, QColor(0x17, 0x19, 0x1D));
    p.setPen(QPen(QColor(255, 255, 255, 40), 2));
    p.setBrush(g);
    p.drawEllipse(c, outer, outer);
    for (int i = 0; i < 60; ++i) {
        const QPointF d = direction(90 - 6 * i);
        // Five steps of 6 degrees make one hour, so the loop draws 12 bars and 48 dots. Each
        // branch sets its own pen, since a bar's pen would otherwise outline the next dot.
        if (i % 5 == 0) {
            p.setPen(QPen(QColor(0xF2, 0xF2, 0xF2), 4, Qt::SolidLine, Qt::RoundCap));
            p.drawLine(c + d * (outer - 26), c + d * (outer - 12));
        } else {
            p.setPen(Qt::NoPen);
            p.setBrush(QColor(255, 255, 255, 110));
            p.drawEllipse(c + d * (outer - 14), 1.3, 1.3);
        }
    }
}

// --- ClockHandView

ClockHandView::ClockHandView(double length, double tail, double width, QWidget *parent)
    : QWidget(parent), m_length(length), m_tail(tail), m_width(width)
{
    setAttribute(Qt::WA_TranslucentBackground);
    // The view covers the whole face, so without this it would take the clicks meant for what lies
    // beneath it.
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void ClockHandView::setShapeColor(const QColor &color)
{
    if (color == m_color)
        return;
    m_color = color;
    update();
}

QRectF ClockHandView::handRect(double degrees) const
{
    const QPointF c = QRectF(rect()).center();
    const QPointF d = direction(degrees);
    // Tip and tail can be opposite corners in either order, so the rectangle is normalized. An
    // upright hand gives one with almost no width, which the padding widens.
    const QRectF r = QRectF(c + d * m_length, c - d * m_tail).normalized();
    // Covers half the stroke or the pivot disc, whichever is larger, plus 2 for soft edges: width
    // 6 with pivot 5 gives 10 / 2 + 2 = 7.
    const double pad = std::max(m_width, 2 * m_pivot) / 2 + 2;
    return r.adjusted(-pad, -pad, pad, pad);
}

void ClockHandView::setAngle(double degrees)
{
    if (degrees == m_angle)
        return;
    // Must be taken before m_angle changes, or the area of the previous hand would not be
    // repainted and the hand would stay on screen.
    const QRectF old = handRect(m_angle);
    m_angle = degrees;
    update(old.united(handRect(m_angle)).toAlignedRect());
}

void ClockHandView::paintEvent(QPaintEvent *event)
{
    // A hand spans its parent's whole face: the dot moving elsewhere on the
    // face must not cost it a painter.
    if (!event->rect().intersects(handRect(m_angle).toAlignedRect()))
        return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QPointF c = QRectF(rect()).center();
    const QPointF d = direction(m_angle);
    p.setPen(QPen(m_color, m_width, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(c - d * m_tail, c + d * m_length);
    if (m_pivot > 0) {
        p.setPen(Qt::NoPen);
        p.setBrush(m_color);
        p.drawEllipse(c, m_pivot, m_pivot);
    }
}

// --- ClockGlowView

ClockGlowView::ClockGlowView(QWidget *parent) : QWidget(parent)
{
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void ClockGlowView::setShapeColor(const QColor &color)
{
    if (color == m_color)
        return;
    m_color = color;
    update();
}

void ClockGlowView::paintEvent(QPaintEvent *)
{
    if (m_color.alpha() == 0)
        return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r = QRectF(rect());
    QRadialGradient g(QPointF(0.5, 0.5), 0.5);
    // Gradient coordinates are fractions of the drawn shape's box, so the round gradient stretches
    // to an ellipse when the view is not square.
    g.setCoordinateMode(QGradient::ObjectMode);
    QColor c = m_color;
    g.setColorAt(0, c);
    // The fall-off scales the colour's own alpha: 0.8 at the centre becomes 0.28 at 0.55 and 0 at
    // the rim.
    c.setAlphaF(m_color.alphaF() * 0.35);
    g.setColorAt(0.55, c);
    c.setAlpha(0);
    g.setColorAt(1, c);
    p.setPen(Qt::NoPen);
    p.setBrush(g);
    p.drawEllipse(r);
}

// --- Clock7BacgroundGradient

Clock7BacgroundGradient::Clock7BacgroundGradient(QWidget *parent) : QRGradientFillView(parent) {}

// The flag is stored without a comparison; updateGradient() decides from the resulting colours
// whether the gradient is set again.
void Clock7BacgroundGradient::setIsAm(bool on)
{
    m_isAm = on;
    updateGradient();
}

QList<QColor> Clock7BacgroundGradient::gradientColors() const
{
    const QColor c = m_stateColor == 1 ? m_amColor : m_pmColor;
    const double a = c.alphaF();
    QColor c0 = c, c1 = c, c2 = c;
    c0.setAlphaF(a);
    c1.setAlphaF(a * 0.24);
    c2.setAlphaF(0);
    return {c0, c1, c2};
}

void Clock7BacgroundGradient::updateGradient()
{
    updateStateColor();
    const QList<QColor> colors = gradientColors();
    if (this->colors() && *this->colors() == colors)
        return; // the same glow: nothing to repaint
    setGradientParameters(colors, {0, 0.43, 1}, QPointF(0.5, 0), QPointF(0, 1), QRLGradient::Type::Radial);
}

void Clock7BacgroundGradient::updateWithRedColor(const QColor &red, const QColor &green)
{
    // In demo mode the glow switches to the side whose colour is being changed. The comparisons
    // need the old colours, so they come before the assignments below; when both differ, red wins
    // because it is tested last.
    if (m_isDemo) {
        if (green != m_amColor)
            setIsAm(true);
        if (red != m_pmColor)
            setIsAm(false);
    }
    m_amColor = green;
    m_pmColor = red;
    updateGradient();
}

// --- Clock7Line

Clock7Line::Clock7Line(QRGradientFillView *bottomLine, QRGradientFillView *topLine, QRGradientFillView *gradient)
    : m_bottomLine(bottomLine), m_topLine(topLine), m_gradient(gradient)
{
}

// The bar gets the colour at full strength and the edge lines at half its alpha, so 0.8 becomes
// 0.4. All three are even over the middle 60 percent and fade to nothing at both ends. The views
// are held by QPointer, so one that has been destroyed is skipped.
void Clock7Line::setShapeColor(const QColor &color)
{
    const double a = color.alphaF();
    auto with = [&](double alpha) {
        QColor c = color;
        c.setAlphaF(alpha);
        return c;
    };
    const QList<double> locations{0, 0.2, 0.8, 1};
    const QPointF start(0, 0.5), end(1, 0.5);
    if (m_gradient)
        m_gradient->setGradientParameters({with(0), color, color, with(0)}, locations, start, end,
                                          QRLGradient::Type::Axial);
    for (QRGradientFillView *line : {m_topLine.data(), m_bottomLine.data()})
        if (line)
            line->setGradientParameters({with(0), with(a * 0.5), with(a * 0.5), with(0)}, locations, start, end,
                                        QRLGradient::Type::Axial);
}

void Clock7Line::setAlphaValue(double alpha)
{
    for (QRGradientFillView *v : {m_bottomLine.data(), m_topLine.data(), m_gradient.data()})
        if (v)
            v->setAlphaValue(alpha);
}
