/*
 * Paints the small pictures of the battery layouts: single glyphs, a spinner and a stack of cells
 * cut off at the charge. Setters only store state and ask for a repaint; the paint methods turn
 * that state into shapes scaled to the widget's size. The spinner also owns a timer: starting,
 * stopping, showing and hiding all end in updateTimer, which decides whether it runs, and each
 * tick moves on one step. Its steps are drawn through one cache each, which a colour change must
 * invalidate.
 */
#include "widgets/battery/BatteryParts.h"

#include <QPainter>
#include <QPainterPath>
#include <QTimerEvent>
#include <algorithm>
#include <cmath>

// --- glyphs

BatteryGlyphView::BatteryGlyphView(Glyph glyph, QWidget *parent) : QWidget(parent), m_glyph(glyph)
{
    setAttribute(Qt::WA_TranslucentBackground);
    // Clicks pass through to whatever lies beneath the glyph.
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void BatteryGlyphView::setShapeColor(const QColor &color)
{
    if (m_color == color)
        return;
    m_color = color;
    update();
}

void BatteryGlyphView::setOutlined(bool on)
{
    m_outlined = on;
    update();
}

void BatteryGlyphView::setAlphaValue(double alpha)
{
    if (m_alpha == alpha)
        return;
    m_alpha = alpha;
    update();
}

namespace {
// Paths in a unit square, y down.
QPainterPath unitGlyph(BatteryGlyphView::Glyph glyph)
{
    QPainterPath path;
    switch (glyph) {
    case BatteryGlyphView::Glyph::Bolt:
        path.moveTo(0.62, 0.0);
        path.lineTo(0.14, 0.58);
        path.lineTo(0.46, 0.58);
        path.lineTo(0.36, 1.0);
        path.lineTo(0.86, 0.40);
        path.lineTo(0.54, 0.40);
        path.closeSubpath();
        break;
    case BatteryGlyphView::Glyph::Plus:
        path.addRect(0.1, 0.4, 0.8, 0.2);
        path.addRect(0.4, 0.1, 0.2, 0.8);
        // The two bars overlap in the middle square; the default odd-even rule would leave a hole
        // there.
        path.setFillRule(Qt::WindingFill);
        break;
    case BatteryGlyphView::Glyph::Minus:
        path.addRect(0.1, 0.4, 0.8, 0.2);
        break;
    }
    return path;
}
} // namespace

void BatteryGlyphView::paintEvent(QPaintEvent *)
{
    // This also suppresses the halo, which has an alpha of its own and would otherwise still show.
    if (m_color.alpha() == 0)
        return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setOpacity(std::clamp(m_alpha, 0.0, 1.0));
    // The glyph keeps its proportions (a bolt is 2:3) in the middle of the view.
    const double aspect = m_glyph == Glyph::Bolt ? 2.0 / 3.0 : 1.0;
    // One unit on each side leaves room for the halo, which reaches 0.75 beyond the path.
    const double inset = m_outlined ? 1.0 : 0.0;
    // Fits by height first, then by width if that is too wide. A plain bolt in a 10 by 24 view
    // starts as 16 by 24 and ends as 10 by 15.
    double h = height() - 2 * inset, w = h * aspect;
    if (w > width() - 2 * inset) {
        w = width() - 2 * inset;
        h = w / aspect;
    }
    // Points are scaled first and then moved, although the calls read the other way round. Mapping
    // the path instead of scaling the painter keeps the halo pen at 1.5.
    QTransform t;
    t.translate((width() - w) / 2, (height() - h) / 2);
    t.scale(w, h);
    const QPainterPath path = t.map(unitGlyph(m_glyph));
    if (m_outlined) {
        const QColor halo = m_color.lightnessF() > 0.5 ? QColor(0, 0, 0, 110) : QColor(255, 255, 255, 110);
        // Stroked before the fill, so the fill covers the inner half of the line.
        p.strokePath(path, QPen(halo, 1.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    }
    p.fillPath(path, m_color);
}

// --- loader

namespace {
// One turn a second in eight steps: each step costs the widget window a
// repaint, and this spinner may turn all day on a machine without a battery.
constexpr int spokes = 8;
} // namespace

BatteryTimeLoader::BatteryTimeLoader(QWidget *parent) : QWidget(parent)
{
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void BatteryTimeLoader::startAnimation()
{
    // Records the wish even while the loader is hidden; the timer then starts once it is shown.
    m_animating = true;
    updateTimer();
}

void BatteryTimeLoader::stopAnimation()
{
    m_animating = false;
    updateTimer();
}

void BatteryTimeLoader::setColor(const QColor &color)
{
    if (m_color == color)
        return;
    m_color = color;
    // The colour is part of the cached pictures, so all of them have to be redrawn.
    for (PaintCache &picture : m_steps)
        picture.invalidate();
    update();
}

void BatteryTimeLoader::setVisible(bool visible)
{
    // The base call comes first because updateTimer reads the hidden state it changes.
    QWidget::setVisible(visible);
    updateTimer();
}

void BatteryTimeLoader::updateTimer()
{
    // isHidden covers the loader's own state, not a hidden parent; timerEvent catches that case.
    // An active timer is left alone, since restarting it would delay the next 125 ms tick.
    const bool turn = m_animating && !isHidden();
    if (turn && !m_timer.isActive())
        m_timer.start(1000 / spokes, Qt::CoarseTimer, this);
    else if (!turn && m_timer.isActive())
        m_timer.stop();
}

void BatteryTimeLoader::timerEvent(QTimerEvent *event)
{
    if (event->timerId() != m_timer.timerId())
        return QWidget::timerEvent(event);
    if (!isVisible()) {
        // m_animating stays true, so the next show event resumes the turning without another
        // startAnimation.
        m_timer.stop();
        return;
    }
    m_step = (m_step + 1) % spokes;
    update();
}

void BatteryTimeLoader::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Needed when a parent is shown again, which brings a show event but no setVisible call on the
    // loader.
    updateTimer();
}

void BatteryTimeLoader::paintEvent(QPaintEvent *)
{
    if (std::min(width(), height()) <= 0)
        return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    static_assert(sizeof(m_steps) / sizeof(m_steps[0]) == spokes, "one picture per step");
    const int step = m_step;
    m_steps[step].draw(p, size(), [this, step](QPainter &painter) { paintStep(painter, step); });
}

void BatteryTimeLoader::paintStep(QPainter &p, int step) const
{
    const double side = std::min(width(), height());
    p.setRenderHint(QPainter::Antialiasing);
    p.translate(width() / 2.0, height() / 2.0);
    const double lineWidth = std::max(1.2, side * 0.11);
    for (int i = 0; i < spokes; ++i) {
        // The spoke of the current step is the darkest; the others fade behind it.
        const int age = (step - i + spokes) % spokes;
        QColor c = m_color;
        // Age 0 keeps the full alpha and age 7, the oldest, keeps 2/9 of it, so no spoke vanishes.
        c.setAlphaF(float(c.alphaF() * (1.0 - age / (spokes + 1.0))));
        p.setPen(QPen(c, lineWidth, Qt::SolidLine, Qt::RoundCap));
        const double a = i * 2 * M_PI / spokes;
        // Spoke 0 points up and, with y running down, higher numbers go clockwise: spoke 2 points
        // right.
        const QPointF dir(std::sin(a), -std::cos(a));
        p.drawLine(dir * side * 0.25, dir * side * 0.45);
    }
}

// --- variant 6 picture

BatteryBorderImageView6::BatteryBorderImageView6(QWidget *parent) : QWidget(parent)
{
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

// The name loads no image; it picks the shape in paintEvent, where anything but
// "battery6_critical" draws the stack.
void BatteryBorderImageView6::setImageName(const QString &name)
{
    if (m_imageName == name)
        return;
    m_imageName = name;
    update();
}

void BatteryBorderImageView6::setStateColor(int state)
{
    if (m_stateColor == state)
        return;
    m_stateColor = state;
    update();
}

void BatteryBorderImageView6::updateWithRedColor(const QColor &red, const QColor &green)
{
    m_red = red;
    m_green = green;
    update();
}

void BatteryBorderImageView6::setMaskHeight(double height)
{
    if (m_maskHeight == height)
        return;
    m_maskHeight = height;
    update();
}

void BatteryBorderImageView6::setAlphaValue(double alpha)
{
    if (m_alpha == alpha)
        return;
    m_alpha = alpha;
    update();
}

void BatteryBorderImageView6::paintEvent(QPaintEvent *)
{
    const double shown = std::clamp(m_maskHeight, 0.0, 1.0) * height();
    if (shown <= 0)
        return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setOpacity(std::clamp(m_alpha, 0.0, 1.0));
    // Clipping keeps the cells at full size and lets the charge cut through one. At height 48 and
    // a mask of 0.5, the clip starts at 24 and shows the lower half of the third cell, which spans
    // 20 to 28.
    p.setClipRect(QRectF(0, height() - shown, width(), shown));
    p.setPen(Qt::NoPen);
    p.setBrush(tint());
    const QRectF r = rect();
    if (m_imageName == QLatin1String("battery6_critical")) {
        // One solid cell: the last of the charge.
        p.drawRoundedRect(r, 2, 2);
        return;
    }
    // Five cells stacked with 2-point gaps.
    const int cells = 5;
    // Five cells share what four gaps leave: a height of 48 gives 40 / 5 = 8 per cell.
    const double gap = 2, cellH = (r.height() - gap * (cells - 1)) / cells;
    for (int i = 0; i < cells; ++i)
        p.drawRoundedRect(QRectF(r.left(), r.top() + i * (cellH + gap), r.width(), cellH), 1.5, 1.5);
}
