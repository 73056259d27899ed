/*
 * Paints a battery's charge in several looks from one shared state. Setters store a value and
 * request a repaint; the base paint handler then prepares an antialiased painter at the view's
 * alpha and hands it to the skin's own level drawing. Skins take the level from the base, already
 * limited to 0...1, and turn it into a clipped rectangle, a plain rectangle or an arc sweep.
 * Colours are resolved while painting, so a state change needs only a repaint. In demo mode,
 * changing a colour also switches the state that shows it.
 */
#include "widgets/common/BatteryLevelViews.h"

#include "uikit/ColorHex.h"
#include "widgets/common/BatteryFigures.h"
#include "widgets/common/EventsBackgroundView.h"

#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cmath>

namespace {
// The part of a rectangle from its bottom edge up to a share of its height.
QRectF bottomPart(const QRectF &r, double share)
{
    // Measured up from the bottom edge: a height of 40 and a share of 0.25 give the lowest 10.
    const double h = r.height() * share;
    return QRectF(r.left(), r.bottom() - h, r.width(), h);
}
} // namespace

// --- base

MainBatteryView::MainBatteryView(QWidget *parent) : QWidget(parent)
{
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void MainBatteryView::setChargingActive(bool on)
{
    if (m_chargingActive == on)
        return;
    m_chargingActive = on;
    update();
}

void MainBatteryView::setIsCritical(bool on)
{
    if (m_isCritical == on)
        return;
    m_isCritical = on;
    update();
}

void MainBatteryView::setIsWhite(bool on)
{
    if (m_isWhite == on)
        return;
    m_isWhite = on;
    update();
}

void MainBatteryView::setBatteryCapacity(float capacity)
{
    // NaN never equals itself: compare what is drawn.
    const bool same = m_capacity == capacity || (std::isnan(m_capacity) && std::isnan(capacity));
    m_capacity = capacity;
    if (!same)
        update();
}

void MainBatteryView::setColor(const QColor &color)
{
    if (m_color == color)
        return;
    m_color = color;
    update();
}

double MainBatteryView::drawnLevel() const
{
    return BatteryFigures::drawnFraction(m_capacity);
}

void MainBatteryView::setAlphaValue(double alpha)
{
    if (m_alpha == alpha)
        return;
    m_alpha = alpha;
    update();
}

void MainBatteryView::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The alpha is stored as given and limited only here, so alphaValue() returns what the caller
    // set.
    p.setOpacity(std::clamp(m_alpha, 0.0, 1.0));
    paintLevel(p);
}

// --- skins 1 and 4: state colours

QColor StateColoredBatteryView::batteryFillColor() const
{
    // Charging is tested first, so a battery that is both charging and critical shows the charging
    // colour.
    if (chargingActive())
        return color();
    return isCritical() ? m_red : m_green;
}

void StateColoredBatteryView::updateWithRedColor(const QColor &red, const QColor &green)
{
    // The new colours are compared with the stored ones, so this has to run before they are
    // overwritten. Red is tested last: when both change at once, the preview ends in the critical
    // state.
    if (isDemo()) {
        if (green != m_green) {
            setChargingActive(false);
            setIsCritical(false);
        }
        if (red != m_red) {
            setChargingActive(false);
            setIsCritical(true);
        }
    }
    m_red = red;
    m_green = green;
    // The state setters skip the repaint when the state already matches, and outside demo mode
    // they don't run, so new colours need this one.
    update();
}

void StateColoredBatteryView::setShapeColor(const QColor &c)
{
    // Compared before setColor() stores the new value; afterwards the two would be equal and the
    // preview would never switch to charging.
    if (isDemo() && c != color()) {
        setChargingActive(true);
        setIsCritical(false);
    }
    setColor(c);
}

// --- skin 1

MainBatteryView1::MainBatteryView1(QWidget *parent)
    : StateColoredBatteryView(parent), m_contour(std::make_unique<EventsBackgroundView>())
{
    // The carrier's alpha reaches the painting only through this callback, and it fades the
    // outline and cap, not the level.
    m_contour->setDidChangeAlpha([this](double alpha) {
        m_contourAlpha = std::clamp(alpha, 0.0, 1.0);
        update();
    });
}

MainBatteryView1::~MainBatteryView1()
{
    // The carrier is destroyed after this body has run. The empty callback replaces the one
    // holding this pointer, so a late alpha change can't reach a half-destroyed view.
    m_contour->setDidChangeAlpha([](double) {});
}

QWidget *MainBatteryView1::contourView() const
{
    return m_contour.get();
}

QColor MainBatteryView1::contourColor() const
{
    return m_contour->shapeColor();
}

void MainBatteryView1::paintLevel(QPainter &p)
{
    const QRectF b = rect();
    const double bw = 2;
    const QColor outline = contourColor().isValid() ? contourColor() : color();
    const QRectF body(b.left(), b.top() + 4, b.width(), b.height() - 4);
    {
        p.save();
        // Multiplies with the view's own alpha: 0.5 for both gives 0.25. The restore below brings
        // the level back to the view's alpha alone.
        p.setOpacity(p.opacity() * m_contourAlpha);
        p.setPen(Qt::NoPen);
        p.setBrush(outline);
        p.drawRoundedRect(QRectF(b.center().x() - 4, b.top(), 8, 4.5), 1, 1); // the cap
        p.setPen(QPen(outline, bw));
        p.setBrush(Qt::NoBrush);
        // Inset by half the pen width, as a stroke is centred on its path and would otherwise
        // spill over the body's edge.
        p.drawRoundedRect(body.adjusted(bw / 2, bw / 2, -bw / 2, -bw / 2), 4, 4);
        p.restore();
    }
    // The border and a gap of 2 come off each side: a 24 x 44 view has a body 40 high and a full
    // level of 16 x 32.
    const double fw = b.width() - 2 * bw - 4, fh = body.height() - 2 * bw - 4;
    const QRectF level(b.center().x() - fw / 2, body.bottom() - bw - 2 - fh, fw, fh);
    p.setPen(Qt::NoPen);
    p.setBrush(batteryFillColor());
    // The full-height shape is clipped rather than shortened, so its rounded corners stay at the
    // ends of the full level and a partial level has a straight top.
    p.setClipRect(bottomPart(level, drawnLevel()));
    p.drawRoundedRect(level, 1, 1);
}

// --- skin 2

void MainBatteryView2::setScale(double scale)
{
    // Zero is refused because borderWidth() divides by the scale; a scale of 2 gives a border of
    // 0.5.
    if (scale == 0 || m_scale == scale)
        return;
    m_scale = scale;
    update();
}

void MainBatteryView2::setShapeColorWithBackground(const QColor &background, const QColor &progres,
                                                   const std::optional<QColor> &)
{
    m_border = background;
    setColor(progres);
    // setColor() repaints only for a new level colour; this covers a change of the border alone.
    update();
}

void MainBatteryView2::paintLevel(QPainter &p)
{
    const QRectF b = rect();
    const double bw = borderWidth();
    p.setPen(QPen(borderColor(), bw));
    p.setBrush(Qt::NoBrush);
    p.drawRect(b.adjusted(bw / 2, bw / 2, -bw / 2, -bw / 2));
    // Leaves a gap of 1 inside the border at the left and right, and of 2 at the top and bottom.
    const double fw = b.width() - 2 * bw - 2, fh = b.height() - 2 * bw - 4;
    const QRectF level(b.center().x() - fw / 2, b.top() + bw + 2, fw, fh);
    p.setPen(Qt::NoPen);
    p.setBrush(color());
    p.setClipRect(bottomPart(level, drawnLevel()));
    p.drawRoundedRect(level, 1, 1);
}

// --- skin 3

QColor MainBatteryView3::batteryFillColor() const
{
    // Once valid, the look's own colour wins over the charging colour as well.
    if (m_userColor.isValid())
        return m_userColor;
    if (chargingActive())
        return colorWithHexValue(isWhite() ? 0x9DCE18 : 0x5AA000);
    return color();
}

void MainBatteryView3::setShapeColorWithBackground(const QColor &background, const QColor &progres,
                                                   const std::optional<QColor> &)
{
    m_userColor = progres;
    m_background = background;
    update();
}

void MainBatteryView3::paintLevel(QPainter &p)
{
    const QRectF b = rect();
    QPainterPath track;
    track.addRoundedRect(b, 4, 4);
    p.setPen(Qt::NoPen);
    p.fillPath(track, m_background);
    // Keeps the square-cornered level inside the track's rounded corners.
    p.setClipPath(track);
    p.fillRect(bottomPart(b, drawnLevel()), batteryFillColor());
}

// --- skin 4

void MainBatteryView4::paintLevel(QPainter &p)
{
    const QRectF b = rect();
    QPainterPath shape;
    shape.addRoundedRect(b, m_radius, m_radius);
    p.setClipPath(shape);
    p.fillRect(bottomPart(b, drawnLevel()), batteryFillColor());
}

// --- skin 5

void MainBatteryView5::paintLevel(QPainter &p)
{
    const QRectF b = rect();
    // Grows downwards from the top edge: a height of 50 at level 0.2 fills the upper 10.
    p.fillRect(QRectF(b.left(), b.top(), b.width(), b.height() * drawnLevel()), color());
}

// --- skin 7

void MainBatteryView7::setShapeColorWithBackground(const QColor &background, const QColor &progres,
                                                   const std::optional<QColor> &)
{
    m_track = background;
    setColor(progres);
    update();
}

void MainBatteryView7::paintLevel(QPainter &p)
{
    // The ring's centre lies 10 points above the top-left corner of the
    // 80-point square at the view's bottom-left; it runs from straight below
    // the centre (270 degrees) round to its right (360).
    const QPointF centre(0, height() - 90);
    // The 20-wide band covers radii 70 to 90, so its outer edge just meets the bottom of the view.
    const double r = 80;
    const QRectF box(centre.x() - r, centre.y() - r, 2 * r, 2 * r);
    // An unset colour is invalid but still reports full alpha, so the alpha test alone would let a
    // black band through.
    if (m_track.isValid() && m_track.alpha() > 0) {
        QPainterPath band;
        band.arcMoveTo(box, 270);
        band.arcTo(box, 270, 90);
        p.strokePath(band, QPen(m_track, 20, Qt::SolidLine, Qt::FlatCap));
    }
    // The level stops short of both track ends, from 271.8 to 357.3 degrees. A full level sweeps
    // 85.5 degrees, a half one 42.75.
    const double start = 270 + 1.8, end = 360 - 2.7;
    const double sweep = (end - start) * drawnLevel();
    if (sweep <= 0)
        return;
    QPainterPath level;
    level.arcMoveTo(box, start);
    level.arcTo(box, start, sweep);
    p.strokePath(level, QPen(color(), 16, Qt::SolidLine, Qt::FlatCap));
}

// --- skin 8

void MainBatteryView8::setLineWidth(double width)
{
    if (m_lineWidth == width)
        return;
    m_lineWidth = width;
    update();
}

void MainBatteryView8::setIsWhite(bool on)
{
    // The base's repaint is enough, since trackAlpha() reads the flag at each paint.
    MainBatteryView::setIsWhite(on);
}

QLinearGradient MainBatteryView8::gradientFor(const QSizeF &size)
{
    // Runs from the centre to the top-left corner. Points on the far side of the centre take the
    // first stop's colour, so the tones vary only in the upper-left half.
    QLinearGradient g(QPointF(size.width() / 2, size.height() / 2), QPointF(0, 0));
    g.setColorAt(0.0, QColor(0xFE, 0xC6, 0x7E));
    g.setColorAt(1.0 / 3, QColor(0xFF, 0xF2, 0xE2));
    g.setColorAt(2.0 / 3, QColor(0xFF, 0xC0, 0x6F));
    g.setColorAt(1.0, QColor(0xFE, 0xC6, 0x7E));
    return g;
}

void MainBatteryView8::paintLevel(QPainter &p)
{
    const double track = 10;
    const double side = std::min(width(), height());
    // The wider of the two strokes sets the radius so that neither is cut off: a side of 100 with
    // a line width of 14 gives 43.
    const double r = (side - std::max(track, m_lineWidth)) / 2;
    if (r <= 0)
        return;
    const QPointF c = QRectF(rect()).center();
    const QRectF box(c.x() - r, c.y() - r, 2 * r, 2 * r);
    const QBrush gradient(gradientFor(size()));
    // Kept so that the level's opacity starts from the view's alpha, not from the dimmed track's.
    const double base = p.opacity();
    p.setOpacity(base * trackAlpha());
    p.setPen(QPen(gradient, track));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(box);
    const double level = drawnLevel();
    if (level <= 0 || color().alpha() == 0)
        return;
    // The pen paints with the gradient, so the colour contributes nothing but its alpha.
    p.setOpacity(base * color().alphaF());
    QPainterPath arc;
    arc.arcMoveTo(box, 0);
    // The negative sweep makes it clockwise: level 0.25 sweeps -90 degrees and ends at six
    // o'clock.
    arc.arcTo(box, 0, -360 * level); // clockwise from three o'clock
    p.strokePath(arc, QPen(gradient, m_lineWidth, Qt::SolidLine, Qt::RoundCap));
}
