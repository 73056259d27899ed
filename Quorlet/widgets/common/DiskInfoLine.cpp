/*
 * Paints a used fraction as a bar, hatch, pie or row of cells, along with the drive icons and
 * frames that go with it. Setters store a value and call update(); the base paintEvent then opens
 * an antialiased painter and hands it to the virtual paintLine, which is where the variants
 * differ. Most of them turn the rate into a rectangle with fillRect and clip or fill to it. The
 * two appearance setters are overridden where a variant gives the incoming colours another role,
 * so the same call can set a warning colour in one class and the fill in another.
 */
#include "widgets/common/DiskInfoLine.h"

#include <QPainter>
#include <QPainterPath>
#include <cmath>

namespace {
QRectF fillRect(const QWidget *w, float rate, double inset = 0)
{
    // The inset trims top and bottom only: rate 0.5 in a 100 by 10 widget with inset 2 gives x 0,
    // y 2, width 50, height 6.
    return QRectF(0, inset, double(rate) * w->width(), w->height() - 2 * inset);
}
} // namespace

DiskInfoLine::DiskInfoLine(QWidget *parent) : QWidget(parent)
{
    setAttribute(Qt::WA_TranslucentBackground);
}

void DiskInfoLine::setFillPercentRate(float rate)
{
    m_rate = rate;
    update();
}

void DiskInfoLine::setFillColor(const QColor &color)
{
    m_fillColor = color;
    update();
}

void DiskInfoLine::setBackColor(const QColor &color)
{
    m_backColor = color;
    update();
}

QColor DiskInfoLine::currentColor() const
{
    // The comparison is strict, so a rate of exactly 0.8f still shows the fill colour.
    if (m_rate > 0.8f && m_limitColor)
        return *m_limitColor;
    return m_fillColor;
}

void DiskInfoLine::setShapeColor(const QColor &color)
{
    setLimitColor(color);
}

void DiskInfoLine::setShapeColorWithBackground(const QColor &background, const QColor &progres,
                                               const std::optional<QColor> &)
{
    setFillColor(progres);
    setBackColor(background);
}

void DiskInfoLine::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    paintLine(p);
}

void DiskInfoLine::paintLine(QPainter &p)
{
    p.setPen(Qt::NoPen);
    p.setBrush(m_backColor);
    p.drawRoundedRect(QRectF(rect()), 2, 2);
    if (m_rate > 0) {
        p.setBrush(currentColor());
        p.drawRoundedRect(fillRect(this, m_rate), 2, 2);
    }
}

// --- hatch

void DiskInfoLine2::setShapeColor(const QColor &color)
{
    // The hatch has a single colour, so the shape colour becomes the fill here rather than the
    // limit colour. The inherited setShapeColorWithBackground writes the same field, and the later
    // of the two calls wins.
    setFillColor(color);
}

void DiskInfoLine2::paintHatch(QPainter &p, const QRectF &rect, const QColor &stroke)
{
    if (rect.width() <= 0 || rect.height() <= 0)
        return;
    // The clip and pen set below must not leak into the caller's painter, as this static helper
    // can be called in the middle of other drawing.
    p.save();
    // The first stroke starts two points left of the rect and the last ones lean past its right
    // edge; the clip trims them so the hatch fills the rect evenly.
    p.setClipRect(rect);
    QPen pen(stroke, 1);
    pen.setCapStyle(Qt::FlatCap);
    p.setPen(pen);
    // Segments rise from the bottom edge to the top edge, four points to the right.
    for (double x = -2; x < rect.width() + 4; x += 3)
        p.drawLine(QPointF(rect.left() + x, rect.bottom()), QPointF(rect.left() + x + 4, rect.top()));
    p.restore();
}

void DiskInfoLine2::paintLine(QPainter &p)
{
    paintHatch(p, fillRect(this, m_rate, 2), m_fillColor);
}

// --- pie

void DiskInfoLine3::setShapeColorWithBackground(const QColor &background, const QColor &progres,
                                                const std::optional<QColor> &border)
{
    m_borderColor = border.value_or(QColor(Qt::transparent));
    // Assigned directly because setFillColor below already schedules the repaint.
    m_backColor = background;
    setFillColor(progres);
}

void DiskInfoLine3::paintLine(QPainter &p)
{
    const double w = width(), h = height();
    p.setPen(QPen(m_borderColor, 2));
    p.setBrush(m_backColor);
    p.drawEllipse(QRectF(2, 2, w - 4, h - 4));
    if (m_rate <= 0)
        return;
    const double r = std::min(w, h) / 2 - 1;
    const QPointF c(w / 2, h / 2);
    // Starting the path at the centre makes arcTo add a line out to the rim, and closing it adds
    // the line back, which gives a wedge. A rate of 0.25 sweeps 90 degrees, from the top to 3
    // o'clock.
    QPainterPath slice(c);
    // From 12 o'clock clockwise over rate x 360 degrees (Qt angles turn anticlockwise).
    slice.arcTo(QRectF(c.x() - r, c.y() - r, 2 * r, 2 * r), 90, -360.0 * double(m_rate));
    slice.closeSubpath();
    p.setPen(QPen(m_borderColor, 2));
    p.setBrush(m_fillColor);
    p.drawPath(slice);
}

// --- segmented cells

void DiskInfoLine4::paintLine(QPainter &p)
{
    QPainterPath clip;
    clip.addRoundedRect(QRectF(rect()), 8, 8);
    p.setClipPath(clip);
    p.fillRect(rect(), m_backColor);
    // A wash of the fill colour at a tenth of its own alpha covers the whole bar, so the unfilled
    // part is tinted too.
    QColor faint = m_fillColor;
    faint.setAlphaF(faint.alphaF() * 0.1f);
    p.fillRect(rect(), faint);
    // Cells four points wide with a two-point gap, shown over the filled width.
    p.setClipRect(fillRect(this, m_rate), Qt::IntersectClip);
    p.setPen(Qt::NoPen);
    p.setBrush(m_fillColor);
    // A bar 20 high gets an inset of 4, with cells 12 high at x 4, 10, 16 and so on. Below a
    // height of 10 the minimum of 2 applies.
    const double inset = std::max(2.0, height() * 0.2);
    for (double x = inset; x < width() - inset; x += 6)
        p.drawRoundedRect(QRectF(x, inset, 4, height() - 2 * inset), 1, 1);
}

// --- two tinted pictures

void DiskInfoLine5::setShapeColorWithBackground(const QColor &background, const QColor &progres,
                                                const std::optional<QColor> &)
{
    // Kept apart from m_backColor, which this variant neither sets here nor paints with.
    m_backFillColor = background;
    setFillColor(progres);
}

void DiskInfoLine5::paintLine(QPainter &p)
{
    // Terminal-style blocks: one row of square cells across the bar.
    auto cells = [&](const QColor &c) {
        p.setPen(Qt::NoPen);
        p.setBrush(c);
        const double h = height();
        // In a bar 30 wide and 10 high the cells start at 0, 12 and 24, and the last is narrowed
        // to 6 to end at the edge.
        const double step = h + 2;
        for (double x = 0; x < width(); x += step)
            p.drawRect(QRectF(x, 0, std::min(h, width() - x), h));
    };
    p.setRenderHint(QPainter::Antialiasing, false);
    cells(m_backFillColor);
    // The second pass draws the same cells at the same places, so it covers the track cells
    // exactly up to the filled width; a cell on that boundary is shown in two colours.
    p.setClipRect(fillRect(this, m_rate));
    cells(currentColor());
}

// --- critical level

void DiskInfoLine7::setBorderWidth(double w)
{
    m_borderWidth = w;
    update();
}

QColor DiskInfoLine7::currentColor() const
{
    // Before any critical colour is set the bar keeps its fill colour instead
    // of vanishing.
    if (m_rate > 0.8f && m_critical)
        return *m_critical;
    return m_fillColor;
}

void DiskInfoLine7::setShapeColor(const QColor &color)
{
    m_critical = color;
    update();
}

void DiskInfoLine7::setShapeColorWithBackground(const QColor &background, const QColor &progres,
                                                const std::optional<QColor> &border)
{
    m_fillColor = progres;
    m_backColor = background;
    m_borderColor = border.value_or(QColor(Qt::transparent));
    update();
}

void DiskInfoLine7::paintLine(QPainter &p)
{
    const double radius = std::min(height() / 2.0, 6.0);
    const QRectF r(rect());
    p.setPen(Qt::NoPen);
    p.setBrush(m_backColor);
    p.drawRoundedRect(r, radius, radius);
    if (m_rate > 0) {
        // The fill is a plain rectangle cut by the track's rounded outline, so its left corners
        // follow the track even at small rates while its leading edge stays straight.
        QPainterPath clip;
        clip.addRoundedRect(r, radius, radius);
        p.save();
        p.setClipPath(clip);
        p.fillRect(fillRect(this, m_rate), currentColor());
        // Drops the clip before the border is drawn over the fill.
        p.restore();
    }
    if (m_borderWidth > 0 && m_borderColor.alpha() > 0) {
        // A pen is centred on its path, so moving the path in by half the width keeps the whole
        // stroke inside the widget: a width of 2 moves it by 1.
        const double bw = m_borderWidth;
        p.setPen(QPen(m_borderColor, bw));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(r.adjusted(bw / 2, bw / 2, -bw / 2, -bw / 2), radius, radius);
    }
}

// --- gradient picture

void DiskInfoLine8::paintLine(QPainter &p)
{
    const QRectF r(rect());
    QPainterPath clip;
    clip.addRoundedRect(r, r.height() / 2, r.height() / 2);
    p.setClipPath(clip);
    p.fillRect(r, m_backColor);
    // The gradient spans the whole bar, not the filled part. At rate 0.5 the fill therefore stops
    // before the middle colour at 0.6, and the end colour shows only near 1.
    QLinearGradient g(r.topLeft(), r.topRight());
    g.setColorAt(0, QColor(0x2BD8A8));
    g.setColorAt(0.6, QColor(0xF2C230));
    g.setColorAt(1, QColor(0xF0533A));
    // Intersecting keeps the rounded outline set above; replacing the clip would square off the
    // corners.
    p.setClipRect(fillRect(this, m_rate), Qt::IntersectClip);
    p.fillRect(r, g);
}

// --- icons

DiskImageView6::DiskImageView6(QWidget *parent) : QWidget(parent)
{
    setAttribute(Qt::WA_TranslucentBackground);
}

void DiskImageView6::setValue(double usedPercent)
{
    // Takes a percentage from 0 to 100, unlike the 0 to 1 rate of the bars. Exactly 80 still
    // counts as state 1.
    m_state = usedPercent > 80 ? 0 : 1;
    m_shownTint = tint();
    update();
}

void DiskImageView6::updateWithRedColor(const QColor &red, const QColor &green)
{
    m_red = red;
    m_green = green;
}

void DiskImageView6::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    DiskIconView::paintDrive(p, QRectF(rect()), m_shownTint);
}

DiskIconView::DiskIconView(QWidget *parent) : QWidget(parent)
{
    setAttribute(Qt::WA_TranslucentBackground);
}

void DiskIconView::setShapeColor(const QColor &color)
{
    m_color = color;
    update();
}

void DiskIconView::paintDrive(QPainter &p, const QRectF &area, const QColor &color)
{
    // A drive seen from the front: a rounded body with a slot and a status light.
    const double side = std::min(area.width(), area.height());
    // 0.36 is half of 0.72, which centres the body vertically: a side of 100 gives a body 100 by
    // 72.
    const QRectF r(area.center().x() - side / 2, area.center().y() - side * 0.36, side, side * 0.72);
    p.setPen(Qt::NoPen);
    p.setBrush(color);
    QPainterPath body;
    body.addRoundedRect(r, side * 0.14, side * 0.14);
    // Slot and light are subtracted from the body, so they are holes showing what lies behind and
    // the icon needs one colour only.
    QPainterPath cut;
    const double lineH = std::max(1.0, side * 0.08);
    cut.addRoundedRect(QRectF(r.left() + side * 0.16, r.center().y() + side * 0.06, side * 0.42, lineH),
                       lineH / 2, lineH / 2);
    // The minimum sizes keep both holes visible in tiny icons. The light is centred on the slot's
    // middle line.
    const double dot = std::max(1.5, side * 0.12);
    cut.addEllipse(QRectF(r.right() - side * 0.16 - dot, r.center().y() + side * 0.06 + lineH / 2 - dot / 2,
                          dot, dot));
    p.drawPath(body.subtracted(cut));
}

void DiskIconView::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    paintDrive(p, QRectF(rect()), m_color);
}

DiskBorderView::DiskBorderView(QWidget *parent) : QWidget(parent)
{
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void DiskBorderView::setShapeColor(const QColor &color)
{
    m_color = color;
    update();
}

void DiskBorderView::setBorderWidth(double w)
{
    m_width = w;
    update();
}

void DiskBorderView::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(m_color, m_width));
    p.setBrush(Qt::NoBrush);
    const double h = m_width / 2;
    p.drawRect(QRectF(rect()).adjusted(h, h, -h, -h));
}
