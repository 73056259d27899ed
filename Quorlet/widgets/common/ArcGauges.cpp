#include "widgets/common/ArcGauges.h"

#include "uikit/ColorHex.h"
#include "widgets/common/LoadMath.h"

#include <QConicalGradient>
#include <QPainter>
#include <QPainterPath>
#include <QTimeLine>

#include <algorithm>
#include <cmath>

namespace {
// About 30 frames a second while the needle moves.
constexpr int kNeedleFrameMsec = 33;
constexpr double kGaugeRadius = 38;
// The box the gauge is drawn for: its track (radius 38, 18 wide) and the
// 47-long needle fill it. A smaller view draws the whole gauge smaller rather
// than cutting it at the edges.
constexpr double kGaugeBox = 94;
constexpr double kTrackWidth = 18;
constexpr double kFillWidth = 14;
// Track from 228.6 deg clockwise over the top to 311.4 deg.
constexpr double kTrackStart = 228.6;
constexpr double kTrackSpan = -277.2;
// Progress from 225 deg clockwise to 315 deg.
constexpr double kFillStart = 225.0;
constexpr double kFillSpan = -270.0;

QRectF circleAround(const QPointF &c, double radius)
{
    return QRectF(c.x() - radius, c.y() - radius, 2 * radius, 2 * radius);
}

// Moves the origin to the view's centre and shrinks the gauge to the view.
void toGaugeCentre(QPainter &p, const QWidget *view)
{
    const double k = std::min(1.0, std::min(view->width(), view->height()) / kGaugeBox);
    p.translate(QRectF(view->rect()).center());
    p.scale(k, k);
}

// The band a flat-capped pen of this width would leave along the arc, built
// directly: filling it is the same picture as drawArc with a wide pen, without
// running the path stroker on every repaint (gauges repaint while they move).
// Angles in degrees, counter-clockwise from three o'clock, as drawArc takes them
// (in sixteenths there, truncated; the same truncation keeps the pictures equal).
QPainterPath arcBand(const QRectF &circle, double width, int start16, int span16)
{
    const double start = start16 / 16.0;
    const double span = span16 / 16.0;
    const double half = width / 2.0;
    const QRectF outer = circle.adjusted(-half, -half, half, half);
    const QRectF inner = circle.adjusted(half, half, -half, -half);
    QPainterPath band;
    band.arcMoveTo(outer, start);
    band.arcTo(outer, start, span);
    if (inner.width() > 0 && inner.height() > 0)
        band.arcTo(inner, start + span, -span);
    else
        band.lineTo(circle.center());
    band.closeSubpath();
    return band;
}

void fillArc(QPainter &p, const QRectF &circle, const QBrush &brush, double width, int start16, int span16)
{
    if (span16 == 0)
        return;
    p.save();
    p.setPen(Qt::NoPen);
    p.setBrush(brush);
    p.drawPath(arcBand(circle, width, start16, span16));
    p.restore();
}

double strokeEnd(float percent)
{
    if (!std::isfinite(percent))
        return 0;
    return std::clamp(double(percent), 0.0, 1.0);
}
} // namespace

CPULoadLine7::CPULoadLine7(QWidget *parent)
    : QWidget(parent), m_fillColor(colorWithHexRGB(0x19E2B2))
{
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    // A time line rather than an animation: the needle's 0.1 s moves need a
    // few frames, not the 60 a second an animation would paint every second.
    m_animation = new QTimeLine(1, this);
    m_animation->setEasingCurve(QEasingCurve::Linear);
    m_animation->setUpdateInterval(kNeedleFrameMsec);
    connect(m_animation, &QTimeLine::valueChanged, this, [this](qreal t) {
        m_rotation = m_stageFrom + (m_stageTo - m_stageFrom) * t;
        update();
    });
    connect(m_animation, &QTimeLine::finished, this, [this] {
        m_rotation = m_stageTo;
        update();
        if (!m_pendingSecond)
            return;
        m_pendingSecond = false;
        startStage(m_secondTarget, m_secondSeconds);
    });
}

CPULoadLine7::~CPULoadLine7() = default;

void CPULoadLine7::setPercent(float percent)
{
    if (strokeEnd(percent) != strokeEnd(m_percent))
        m_arcs.invalidate();
    m_percent = percent;
    const double target = LoadMath::needleAngle(std::isfinite(percent) ? percent : 0.0f);
    // A sample that leaves the needle where it rests (or where it is already
    // heading) moves nothing: no animation, no repaint.
    const bool moving = m_animation->state() == QTimeLine::Running;
    const double destination = !moving ? m_rotation : m_pendingSecond ? m_secondTarget : m_stageTo;
    if (destination == target) {
        if (!m_arcs.isValid())
            update();
        return;
    }
    m_animation->stop();
    const LoadMath::NeedleMove move = LoadMath::planNeedleMove(m_rotation, target);
    m_pendingSecond = move.twoStages;
    m_secondTarget = move.secondTarget;
    m_secondSeconds = move.secondSeconds;
    startStage(move.firstTarget, move.firstSeconds);
    update();
}

void CPULoadLine7::startStage(double target, double seconds)
{
    const int ms = std::max(0, int(std::lround(seconds * 1000.0)));
    if (ms == 0) {
        m_rotation = target;
        update();
        if (m_pendingSecond) {
            m_pendingSecond = false;
            startStage(m_secondTarget, m_secondSeconds);
        }
        return;
    }
    m_stageFrom = m_rotation;
    m_stageTo = target;
    m_animation->setDuration(ms);
    m_animation->start();
}

bool CPULoadLine7::isAnimating() const
{
    return m_animation->state() == QTimeLine::Running || m_pendingSecond;
}

void CPULoadLine7::setColor(const QColor &color)
{
    m_track.invalidate();
    m_color = color;
    m_colorSet = true;
    update();
}

void CPULoadLine7::setFillColor(const QColor &color)
{
    m_arcs.invalidate();
    m_fillColor = color;
    update();
}

void CPULoadLine7::setShapeColorWithBackground(const QColor &background, const QColor &progres,
                                               const std::optional<QColor> &)
{
    setFillColor(progres);
    setColor(background);
}

void CPULoadLine7::updateIsWhite(bool isWhite)
{
    if (isWhite == m_white)
        return;
    m_white = isWhite;
    update();
}

void CPULoadLine7::setZero()
{
    m_animation->stop();
    m_pendingSecond = false;
    m_rotation = 0;
    update();
}

void CPULoadLine7::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF arc = circleAround(QPointF(0, 0), kGaugeRadius);

    m_track.draw(p, size(), [&](QPainter &q) {
        toGaugeCentre(q, this);
        const QColor track = m_colorSet ? m_color : QColor(0, 0, 0, 128);
        fillArc(q, arc, track, kTrackWidth, int(kTrackStart * 16), int(kTrackSpan * 16));
    });
    const double end = strokeEnd(m_percent);
    if (end > 0)
        m_arcs.draw(p, size(), [&](QPainter &q) {
            toGaugeCentre(q, this);
            fillArc(q, arc, m_fillColor, kFillWidth, int(kFillStart * 16), int(kFillSpan * end * 16));
        });

    // Needle: bottom centre on the view centre, 47 long, turning about it.
    toGaugeCentre(p, this);
    p.rotate(-m_rotation * 180.0 / M_PI);
    const QColor ink = m_white ? QColor(Qt::white) : QColor(0x1A, 0x1A, 0x1A);
    const QColor outline = m_white ? QColor(0, 0, 0, 90) : QColor(255, 255, 255, 90);
    QPainterPath needle;
    needle.moveTo(-3.5, 0);
    needle.lineTo(-1.0, -44.0);
    needle.quadTo(0, -47.0, 1.0, -44.0);
    needle.lineTo(3.5, 0);
    needle.closeSubpath();
    p.setPen(QPen(outline, 1.0));
    p.setBrush(ink);
    p.drawPath(needle);
    p.drawEllipse(QPointF(0, 0), 6.5, 6.5);
}

TemperatureArcLine::TemperatureArcLine(QWidget *parent)
    : QWidget(parent), m_fill(colorWithHexRGB(0xF4BB40))
{
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void TemperatureArcLine::setPercent(float percent)
{
    if (percent == m_percent)
        return;
    m_percent = percent;
    m_picture.invalidate();
    update();
}

void TemperatureArcLine::setShapeColorWithBackground(const QColor &background, const QColor &progres,
                                                     const std::optional<QColor> &border)
{
    m_track = background;
    m_fill = progres;
    m_border = border;
    m_picture.invalidate();
    update();
}

void TemperatureArcLine::setAlphaValue(double alpha)
{
    alpha = std::clamp(alpha, 0.0, 1.0);
    if (alpha == m_alpha)
        return;
    m_alpha = alpha;
    update();
}

void TemperatureArcLine::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setOpacity(m_alpha);
    m_picture.draw(p, size(), [this](QPainter &q) {
        toGaugeCentre(q, this);
        const QRectF arc = circleAround(QPointF(0, 0), kGaugeRadius);
        fillArc(q, arc, m_track, kTrackWidth, int(kTrackStart * 16), int(kTrackSpan * 16));
        if (m_border && m_border->alpha() > 0) {
            q.setBrush(Qt::NoBrush);
            q.setPen(QPen(*m_border, 1.0));
            q.drawPath(arcBand(arc, kTrackWidth, int(kTrackStart * 16), int(kTrackSpan * 16)));
        }
        const double end = strokeEnd(m_percent);
        if (end > 0)
            fillArc(q, arc, m_fill, kFillWidth - 4, int(kFillStart * 16), int(kFillSpan * end * 16));
    });
}

CPUProgressView::CPUProgressView(QWidget *parent)
    : QWidget(parent)
{
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void CPUProgressView::setPercent(float percent)
{
    if (percent == m_percent)
        return;
    m_percent = percent;
    update();
}

// The coloured arc is drawn directly: it changes with every sample and nothing
// else repaints it in between, so a picture of it would only add a copy.
void CPUProgressView::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    paintGauge(p);
}

QRectF CPUProgressView::gaugeCircle() const
{
    // Centre and radius follow the view: the arc of radius 65 fits a 160-wide box.
    const double radius = std::min(65.0, std::min(width() / 2.0 - 12.0, height() - 22.0));
    const QPointF c(width() * 0.5, height() - (height() - 30.0) * 0.5);
    return circleAround(c, radius);
}

void CPUProgressView::paintGauge(QPainter &p)
{
    const QRectF arc = gaugeCircle();
    const QPointF c = arc.center();
    constexpr double start = 217.8;
    constexpr double span = -255.6;
    m_track.draw(p, size(), [&](QPainter &q) {
        fillArc(q, arc, QColor(255, 255, 255, 38), 20, int(start * 16), int(span * 16));
    });
    const double end = strokeEnd(m_percent);
    if (end <= 0)
        return;
    // The coloured gauge: green at the low end through yellow to red.
    QConicalGradient g(c, 270);
    g.setColorAt(0.13, QColor(0xFF, 0x3B, 0x30));
    g.setColorAt(0.5, QColor(0xFF, 0xC3, 0x00));
    g.setColorAt(0.87, QColor(0x34, 0xC7, 0x59));
    fillArc(p, arc, QBrush(g), 20, int(start * 16), int(span * end * 16));
}
