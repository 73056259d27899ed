/*
 * Draws the vertical bars of a network chart, each bar a transparent widget that ignores the
 * mouse. The frame has to come first, because a level is computed from the bounds that setFrame()
 * stores; a later change of size runs layoutBar(), which works the level out again from the kept
 * fraction. Setters compare with the stored state and ask for a repaint when it differs, and
 * paintEvent() draws from that state. Variants 2 and 6 reuse the plain bar's state with their own
 * geometry and colours, while variant 8 keeps separate state.
 */
#include "widgets/networkdata/NetworkDataLines.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cmath>

namespace {
// NaN or infinity, such as a share of 0/0, becomes 0; std::clamp alone would let NaN through.
double clampFraction(double f)
{
    return std::isfinite(f) ? std::clamp(f, 0.0, 1.0) : 0.0;
}

// Caps the radius at half the shorter side: a level 4 wide and 1 high with radius 2 is drawn with
// 0.5.
double radiusFor(const QRectF &r, double radius)
{
    return std::max(0.0, std::min({radius, r.width() / 2, r.height() / 2}));
}
} // namespace

// --- any bar

NetworkDataBarView::NetworkDataBarView(QWidget *parent) : QWidget(parent)
{
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void NetworkDataBarView::setFrame(const QRectF &frame)
{
    if (frame == m_frame)
        return;
    const bool resized = frame.size() != m_frame.size();
    // Stored before the steps below, since bounds() and paintOffset() both read it.
    m_frame = frame;
    // Moving a 4-point bar from x 10.25 to 10.5 leaves the aligned rect at 10 to 15, yet the paint
    // offset has changed, so equal geometry still needs a repaint.
    const QRect g = frame.toAlignedRect();
    if (g != geometry())
        setGeometry(g); // a move or resize repaints the bar
    else
        update();
    // Comes after setGeometry() because layoutBar() can reach updateBounds(), which uses the
    // widget's position and size.
    if (resized)
        layoutBar();
}

void NetworkDataBarView::updateBounds(const QRectF &r)
{
    if (r.isEmpty())
        return;
    // The fractional offset turns bounds into widget coordinates; rounding outwards plus one extra
    // pixel covers antialiased edges.
    update(r.translated(paintOffset()).toAlignedRect().adjusted(-1, -1, 1, 1) & rect());
}

// --- the plain bar

NetworkDataLine::NetworkDataLine(QWidget *parent) : NetworkDataBarView(parent)
{
    // Assigned directly, since a virtual updateColors() called from this constructor would not
    // reach a subclass's version.
    m_paintedLine = m_color;
    m_paintedTrack = m_colorBackground;
}

QColor NetworkDataLine::activeColor() const
{
    return QColor(0xFFB800);
}

void NetworkDataLine::setColor(const QColor &color)
{
    if (color == m_color)
        return;
    m_color = color;
    updateColors();
}

void NetworkDataLine::setColorBackground(const QColor &color)
{
    if (color == m_colorBackground)
        return;
    m_colorBackground = color;
    updateColors();
}

void NetworkDataLine::updateColors()
{
    setPaintedColors(m_isActive ? activeColor() : m_color, m_colorBackground);
}

void NetworkDataLine::setPaintedColors(const QColor &line, const QColor &track)
{
    const bool lineChanged = line != m_paintedLine;
    const bool trackChanged = track != m_paintedTrack;
    m_paintedLine = line;
    m_paintedTrack = track;
    // The track spans the full height, so its change repaints the whole bar, level included;
    // otherwise the level's area is enough.
    if (trackChanged)
        update();
    else if (lineChanged)
        updateBounds(lineFrame());
}

void NetworkDataLine::setLineFrame(const QRectF &r)
{
    if (r == m_line)
        return;
    // Old and new places are united so that a shrinking level also erases the strip it leaves.
    // Callers set m_hasValue first, or lineFrame() would be empty and nothing would repaint.
    const QRectF old = lineFrame();
    m_line = r;
    updateBounds(old.united(lineFrame()));
}

// In a bar 100 high, 0.5 gives 99 * 0.5 + 1 = 50.5, so the level starts at y 49.5; a share of 1
// fills the full height.
void NetworkDataLine::setValue(double fraction)
{
    const double f = clampFraction(fraction);
    const QRectF b = bounds();
    // A bar at 0 keeps a level 1 point high.
    const double h = (b.height() - 1) * f + 1;
    const bool shown = !m_hasValue;
    m_fraction = f;
    m_hasValue = true;
    setLineFrame(QRectF((b.width() - 4) / 2, b.height() - h, 4, h));
    // clearValue() leaves m_line in place, so going back to the same value makes setLineFrame()
    // return early; this repaint brings the level back.
    if (shown)
        updateBounds(m_line);
    // setIsActive() only stores its flag, so a selection changed beforehand takes effect here.
    updateColors();
}

void NetworkDataLine::clearValue()
{
    if (!m_hasValue)
        return;
    // Read from m_line because lineFrame() is empty once the flag below is cleared.
    const QRectF old = m_line;
    m_hasValue = false;
    m_fraction = 0;
    updateBounds(old);
}

void NetworkDataLine::layoutBar()
{
    const QRectF b = bounds();
    m_track = QRectF((b.width() - 4) / 2, 0, 4, b.height());
    // The virtual call gives each variant its own level geometry; a cleared bar skips it, since
    // setValue() would mark it as having a value.
    if (m_hasValue)
        setValue(m_fraction);
    updateColors();
}

void NetworkDataLine::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.translate(paintOffset());
    paintBar(p);
}

void NetworkDataLine::paintBar(QPainter &p)
{
    p.setPen(Qt::NoPen);
    if (m_paintedTrack.alpha() > 0 && !m_track.isEmpty()) {
        p.setBrush(m_paintedTrack);
        const double r = radiusFor(m_track, m_cornerRadius);
        p.drawRoundedRect(m_track, r, r);
    }
    const QRectF line = lineFrame();
    if (m_paintedLine.alpha() > 0 && !line.isEmpty()) {
        p.setBrush(m_paintedLine);
        const double r = radiusFor(line, m_cornerRadius);
        p.drawRoundedRect(line, r, r);
    }
}

// --- variant 2

NetworkDataLine2::NetworkDataLine2(QWidget *parent) : NetworkDataLine(parent)
{
    m_cornerRadius = 0;
}

QColor NetworkDataLine2::activeColor() const
{
    return QColor(0x994A00);
}

void NetworkDataLine2::setStepHorizontal(int n)
{
    // A negative count becomes 0, meaning no grid lines, which also keeps the divisor in
    // gridLines() at 1 or more.
    n = std::max(0, n);
    if (n == m_stepHorizontal)
        return;
    m_stepHorizontal = n;
    update();
}

void NetworkDataLine2::setActiveLineColor(const QColor &c)
{
    if (c == m_activeLineColor)
        return;
    m_activeLineColor = c;
    updateColors();
}

void NetworkDataLine2::setLineColor(const QColor &c)
{
    if (c == m_lineColor)
        return;
    m_lineColor = c;
    update();
}

void NetworkDataLine2::setLineWidth(double w)
{
    // Zero is accepted and turns off both the grid and the frame in paintBar().
    if (!std::isfinite(w) || w < 0 || w == m_lineWidth)
        return;
    m_lineWidth = w;
    update();
}

QList<double> NetworkDataLine2::gridLines() const
{
    QList<double> out;
    // Three lines in a bar 80 high make four parts of 20, giving heights 20, 40 and 60; the bar's
    // own edges are not included.
    const double spacing = bounds().height() / (m_stepHorizontal + 1);
    for (int k = 1; k <= m_stepHorizontal; ++k)
        out << k * spacing;
    return out;
}

void NetworkDataLine2::updateColors()
{
    // The frame and grid carry the bar; the track has no fill of its own.
    setPaintedColors(m_isActive ? m_activeLineColor : m_color, Qt::transparent);
}

void NetworkDataLine2::setValue(double fraction)
{
    const double f = clampFraction(fraction);
    const QRectF b = bounds();
    // A bar 80 high has 72 points inside its margins, so 0.5 gives a level 36 high starting at y
    // 40. Unlike the plain bar, 0 leaves no level.
    const double h = std::max(0.0, b.height() - 8) * f;
    const bool shown = !m_hasValue;
    m_fraction = f;
    m_hasValue = true;
    setLineFrame(QRectF(4, b.height() - 4 - h, std::max(0.0, b.width() - 8), h));
    if (shown)
        updateBounds(m_line);
    updateColors();
}

void NetworkDataLine2::setShapeColor(const QColor &color)
{
    setActiveLineColor(color);
}

// The background colour goes to the grid lines, not to the track, which updateColors() keeps
// transparent. Without a border the colour becomes invalid and paintBar() draws no frame.
void NetworkDataLine2::setShapeColorWithBackground(const QColor &background, const QColor &progres,
                                                   const std::optional<QColor> &border)
{
    setColor(progres);
    setLineColor(background);
    const QColor b = border.value_or(QColor());
    if (b != m_borderColor) {
        m_borderColor = b;
        update();
    }
}

void NetworkDataLine2::paintBar(QPainter &p)
{
    // The level goes first so that the grid and the frame lie over it.
    NetworkDataLine::paintBar(p);
    const QRectF b = bounds();
    if (m_lineWidth > 0 && m_lineColor.alpha() > 0) {
        p.setPen(QPen(m_lineColor, m_lineWidth));
        for (double y : gridLines())
            p.drawLine(QPointF(0, b.height() - y), QPointF(b.width(), b.height() - y));
    }
    if (m_lineWidth > 0 && m_borderColor.isValid() && m_borderColor.alpha() > 0) {
        // Insetting by half the pen width keeps the whole stroke inside the bounds.
        const double half = m_lineWidth / 2;
        p.setPen(QPen(m_borderColor, m_lineWidth));
        // Without this the rectangle would be filled with the brush left over from the level.
        p.setBrush(Qt::NoBrush);
        p.drawRect(b.adjusted(half, half, -half, -half));
    }
}

// --- variant 6

NetworkDataLine6::NetworkDataLine6(QWidget *parent) : NetworkDataLine(parent)
{
    m_colorBackground = Qt::transparent;
    // The base constructor has already copied its faint default track, so the painted colour must
    // be replaced too.
    m_paintedTrack = m_colorBackground;
}

QColor NetworkDataLine6::activeColor() const
{
    return QColor(0x18FEFE);
}

void NetworkDataLine6::setValue(double fraction)
{
    const double f = clampFraction(fraction);
    const QRectF b = bounds();
    // A bar 50 high gives 1 at 0 and 26 at 0.5; the cap holds a full share at 50 instead of 51.
    const double h = std::min(b.height(), b.height() * f + 1);
    const bool shown = !m_hasValue;
    m_fraction = f;
    m_hasValue = true;
    setLineFrame(QRectF((b.width() - 2) * 0.5, b.height() - h, 2, h));
    if (shown)
        updateBounds(m_line);
    updateColors();
}

void NetworkDataLine6::setShapeColor(const QColor &color)
{
    m_color = color;
    m_colorBackground = Qt::transparent;
    updateColors();
}

// --- variant 8

NetworkDataLine8::NetworkDataLine8(QWidget *parent) : NetworkDataBarView(parent) {}

void NetworkDataLine8::setActiveLayerHidden(bool hidden)
{
    if (hidden == m_activeHidden)
        return;
    m_activeHidden = hidden;
    update();
}

void NetworkDataLine8::setLineLayerCornerRadius(double r)
{
    if (r == m_lineRadius)
        return;
    m_lineRadius = r;
    updateBounds(m_line);
}

void NetworkDataLine8::setLayerCornerRadius(double r)
{
    if (r == m_layerRadius)
        return;
    m_layerRadius = r;
    // The radius shapes just the highlight, so a hidden one needs no repaint.
    if (!m_activeHidden)
        update();
}

void NetworkDataLine8::setValue(double fraction)
{
    m_fraction = clampFraction(fraction);
    const QRectF b = bounds();
    // 1 to 17 points whatever the bar's height, 4 points above the bottom.
    const double h = 16 * m_fraction + 1;
    // With a fraction of 0.5 in a bar 40 high, h is 9 and the level runs from y 27 to 36.
    const QRectF line(b.width() * 0.5 - 1, b.height() - 4 - h, 2, h);
    if (line == m_line)
        return;
    const QRectF old = m_line;
    m_line = line;
    updateBounds(old.united(line));
}

void NetworkDataLine8::layoutBar()
{
    // The level hangs from the bottom edge and the centre, so a new size moves it even though its
    // height stays the same.
    setValue(m_fraction);
}

void NetworkDataLine8::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.translate(paintOffset());
    p.setPen(Qt::NoPen);
    if (!m_activeHidden) {
        const QRectF b = bounds();
        QLinearGradient g(b.topLeft(), b.bottomLeft());
        QColor top(0xFFC559), bottom(0xFFC85F);
        top.setAlphaF(0.5f);
        bottom.setAlphaF(0.0f);
        g.setColorAt(0, top);
        g.setColorAt(1, bottom);
        p.setBrush(g);
        const double r = radiusFor(b, m_layerRadius);
        p.drawRoundedRect(b, r, r);
    }
    if (!m_line.isEmpty()) {
        // The gradient spans the level itself, so a short level shows the same full fade as a tall
        // one.
        QLinearGradient g(m_line.topLeft(), m_line.bottomLeft());
        QColor bottom(0xFFC85F);
        bottom.setAlphaF(0.1f);
        g.setColorAt(0, QColor(0xFFC559));
        g.setColorAt(1, bottom);
        p.setBrush(g);
        const double r = radiusFor(m_line, m_lineRadius);
        p.drawRoundedRect(m_line, r, r);
    }
}
