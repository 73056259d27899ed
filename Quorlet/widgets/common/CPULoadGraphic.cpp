/*
 * Keeps short histories of samples and draws them as line graphs over a grid or a set of scales. A
 * new sample is appended, the oldest ones are trimmed to a limit taken from the widget width, and
 * a repaint is scheduled. Samples are stored unscaled and turned into positions while painting, so
 * a new size or maximum applies to the whole history at the next paint. The static part is drawn
 * through a cached picture that is invalidated when a key of its inputs differs from the last one.
 * CPULoadGraphic2 changes spacing and colours through virtual hooks, while CPULoadGraphic6 is a
 * separate widget sharing the line and trimming helpers.
 */
#include "widgets/common/CPULoadGraphic.h"

#include "uikit/ColorHex.h"
#include "widgets/common/LoadMath.h"
#include "widgets/common/ShapeViews.h"
#include "widgets/common/ValueLabel.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace {
// A round-joined line through the points. With an opaque pen nearly the same
// picture comes from drawing each segment with round caps (they overlap where
// the joins would be; only the joins' soft edge pixels come out a little
// stronger), and that skips the path stroker's join arcs: about a third of the
// cost for a graph of 150 points, drawn every second. A translucent pen would
// show the overlaps darker, so it keeps the one polyline.
void drawGraphLine(QPainter &p, const QPolygonF &points, const QColor &colour, double width)
{
    p.setPen(QPen(colour, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    if (colour.alpha() < 255 || points.size() < 2) {
        p.drawPolyline(points);
        return;
    }
    // Joins neighbouring points, so n points give n - 1 segments.
    for (qsizetype i = 1; i < points.size(); ++i)
        p.drawLine(points[i - 1], points[i]);
}
// Drops the oldest samples, which sit at the front: 45 values with a limit of 42 lose the first 3.
// The limit must not be negative, or the erased range would reach past the end of the vector.
void trimTo(std::vector<double> &values, int limit)
{
    if (int(values.size()) > limit)
        values.erase(values.begin(), values.begin() + (int(values.size()) - limit));
}
} // namespace

CPULoadGraphic::CPULoadGraphic(QWidget *parent)
    : QWidget(parent)
{
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    // With the default 20 columns the history is 2 x 20 + 2 = 42 samples, so even the extra one
    // held before trimming fits without reallocating.
    m_values.reserve(64);
}

// The limit is worked out again on each call, so a changed width or column count trims the history
// at the next sample, not when it is set.
void CPULoadGraphic::addValue(double value)
{
    m_values.push_back(value);
    trimTo(m_values, LoadMath::historyLimit(width(), m_stepHorizontal));
    update();
}

void CPULoadGraphic::setColor(const QColor &color)
{
    m_color = color;
    update();
}

// The result is used as a fraction of the height, not as 0...100: buildLine multiplies it directly
// by the widget height.
float CPULoadGraphic::getPercentForValue(double value) const
{
    return float(LoadMath::percentForValue(float(value), m_maximumValue));
}

// Fills the two members that the default gridColor and graphColor return. The border colour is
// ignored.
void CPULoadGraphic::setShapeColorWithBackground(const QColor &background, const QColor &progres,
                                                 const std::optional<QColor> &)
{
    m_color = progres;
    m_background = background;
    update();
}

// Two samples fit in one grid column. At width 200 with 20 columns the step is 5, so sample 41,
// the last of a full history of 42, lands at 205. Without columns the step is the whole width,
// which also avoids dividing by zero.
double CPULoadGraphic::sampleStep() const
{
    return m_stepHorizontal > 0 ? width() / double(m_stepHorizontal) * 0.5 : width();
}

// Flips the vertical axis, since widget y grows downwards: at height 50 a fraction of 0.25 gives
// 50 - 12.5 = 37.5. The step comes from the virtual sampleStep, so a variant's spacing applies
// here too.
void CPULoadGraphic::buildLine()
{
    const double h = height();
    const double s = sampleStep();
    m_points.resize(qsizetype(m_values.size()));
    for (size_t i = 0; i < m_values.size(); ++i)
        m_points[qsizetype(i)] = QPointF(double(i) * s, h - double(getPercentForValue(m_values[i])) * h);
}

void CPULoadGraphic::paintGrid(QPainter &p, const QColor &grid)
{
    const double w = width();
    const double h = height();
    // Grid lines are thin axis-aligned bands, filled as one shape.
    const double half = m_lineWidth / 2;
    QPainterPath lines;
    // Vertical and horizontal bands overlap where they cross. Winding fill keeps the crossings
    // solid, where the default odd-even rule would leave holes, and a single fill keeps a
    // translucent colour from darkening there.
    lines.setFillRule(Qt::WindingFill);
    if (m_stepHorizontal > 0) {
        const double dx = w / m_stepHorizontal;
        // Both ends are included, so n columns have n + 1 lines. At width 200 and line width 1 the
        // outer ones are centred at 0.5 and 199.5.
        for (int k = 0; k <= m_stepHorizontal; ++k) {
            // Keep the outer lines inside the view.
            const double x = std::clamp(k * dx, half, w - half);
            lines.addRect(QRectF(x - half, 0, m_lineWidth, h));
        }
    }
    if (m_stepVertical > 0) {
        const double dy = h / m_stepVertical;
        for (int k = 0; k <= m_stepVertical; ++k) {
            // Rows are counted from the bottom and the offset lifts them: height 60 with 3 rows
            // and offset 1 puts the lowest line at 59 and the next at 39.
            const double y = h - (k * dy + horizontalGridOffset());
            lines.addRect(QRectF(0, y - half, w, m_lineWidth));
        }
    }
    p.fillPath(lines, grid);
}

void CPULoadGraphic::setAlphaValue(double alpha)
{
    // Clamping comes before the comparison, so 1.5 on a graph already at 1 causes no repaint.
    alpha = std::clamp(alpha, 0.0, 1.0);
    if (alpha == m_alpha)
        return;
    m_alpha = alpha;
    update();
}

void CPULoadGraphic::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setOpacity(m_alpha);
    const QColor grid = gridColor();
    if (grid.alpha() > 0) {
        // The key must hold whatever paintGrid depends on besides the size, which is passed to
        // draw separately. A new input missing here would leave the old picture on screen. The
        // widget alpha is left out, so fading does not rebuild the grid.
        const GridKey key{grid.rgba(), m_lineWidth, m_stepHorizontal, m_stepVertical, horizontalGridOffset()};
        if (!(key == m_gridKey)) {
            m_gridKey = key;
            m_gridPicture.invalidate();
        }
        m_gridPicture.draw(p, size(), [&](QPainter &q) { paintGrid(q, grid); });
    }
    if (m_values.empty())
        return;
    buildLine();
    p.setClipRect(rect());
    // The graph line is half as thick again as the grid: line width 1 gives 1.5.
    drawGraphLine(p, m_points, graphColor(), m_lineWidth * 1.5);
}

// This variant paints from its own two colours, so setColor and setBackground of the base do not
// affect what it draws.
CPULoadGraphic2::CPULoadGraphic2(QWidget *parent)
    : CPULoadGraphic(parent),
      m_colorLine(colorWithAlpha(colorWithHexRGB(0xAAAAAA), 0.15)),
      m_colorGraph(colorWithHexRGB(0xAAAAAA))
{
}

// The base setter just stores the width, so the repaint is requested here. The grid picture
// follows because the width is part of its key.
void CPULoadGraphic2::setLineWidth(double width)
{
    CPULoadGraphic::setLineWidth(width);
    update();
}

void CPULoadGraphic2::setShapeColorWithBackground(const QColor &background, const QColor &progres,
                                                  const std::optional<QColor> &)
{
    m_colorLine = background;
    m_colorGraph = progres;
    update();
}

// Three points of the width are left out before halving the columns: width 203 with 20 columns
// gives a step of 5.
double CPULoadGraphic2::sampleStep() const
{
    return m_stepHorizontal > 0 ? (width() - 3.0) / (2.0 * m_stepHorizontal) : width();
}

// ---------------------------------------------------------------------------

CPULoadGraphic6::CPULoadGraphic6(QWidget *parent)
    : QWidget(parent)
{
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    // The proxies are children of this widget, so Qt deletes them with it. They stay hidden and
    // serve as holders of font, colour and alpha that the paint code reads.
    auto makeLabel = [this](const char *name) {
        auto *label = new ValueLabel(this);
        label->setObjectName(QString::fromLatin1(name));
        label->hide();
        return label;
    };
    auto makeShape = [this](const char *name) {
        auto *shape = new ShapeView(ShapeView::Style::Fill, this);
        shape->setObjectName(QString::fromLatin1(name));
        shape->hide();
        return shape;
    };
    m_temperatureValuesLabel = makeLabel("temperatureValuesLabel");
    m_temperatureValueLabel = makeLabel("temperatureValueLabel");
    m_cpuValuesLabel = makeLabel("cpuValuesLabel");
    m_cpuValueLabel = makeLabel("cpuValueLabel");
    m_temperatureGraph = makeShape("temperatureGraph");
    m_temperatureSeparators = makeShape("temperatureSeparators");
    m_cpuGraph = makeShape("cpuGraph");
    m_cpuSeparators = makeShape("cpuSeparators");
    m_lineGraph = makeShape("lineGraph");
    m_cpu.reserve(256);
    m_temperature.reserve(256);
}

void CPULoadGraphic6::append(std::vector<double> &values, double value)
{
    values.push_back(value);
    trimTo(values, LoadMath::combinedHistoryLimit(width()));
}

// Both histories place sample i at x = 2i and grow separately, so they line up in time only if the
// caller feeds them at the same pace.
void CPULoadGraphic6::addValue(double value, bool isCPU)
{
    append(isCPU ? m_cpu : m_temperature, value);
    update();
}

// At height 120 a fraction of 0.5 gives 0.5 x 100 + 10 = 60. The ticks in paintFrame use the same
// margins, so both must change together.
double CPULoadGraphic6::yFor(double value) const
{
    // y-up height of a sample inside the 10-point margins.
    return LoadMath::percentForValue(float(value), m_maximumValue) * (height() - 20.0) + 10.0;
}

QString CPULoadGraphic6::cpuValueText() const
{
    if (m_cpu.empty())
        return {};
    const double v = m_cpu.back();
    // The cast drops decimals, so 0.459 shows as 45. Non-finite samples become 0 and large ones
    // are clamped first, because converting a value that long cannot hold is undefined.
    const long n = std::isfinite(v) ? long(std::clamp(v * 100.0, -1e6, 1e6)) : 0;
    return QStringLiteral("\u2014 %1 %").arg(n);
}

QString CPULoadGraphic6::temperatureValueText() const
{
    if (m_temperature.empty())
        return {};
    return QStringLiteral("\u2014 ") + LoadMath::temperatureText(m_temperature.back());
}

// Collects the proxy looks that paintFrame reads. Comparing them at each paint notices restyling
// without a signal from the proxies. The alphas belong here because the scales are painted into
// the picture with them; the graph colours do not, as the graphs are drawn afresh.
CPULoadGraphic6::FrameKey CPULoadGraphic6::frameKey() const
{
    FrameKey key;
    key.line = m_lineGraph->shapeColor().rgba();
    key.cpuTicks = m_cpuSeparators->shapeColor().rgba();
    key.temperatureTicks = m_temperatureSeparators->shapeColor().rgba();
    key.stepVertical = m_stepVertical;
    key.cpuFont = m_cpuValuesLabel->font();
    key.cpuText = m_cpuValuesLabel->textColor().rgba();
    key.cpuAlpha = m_cpuValuesLabel->alphaValue();
    key.temperatureFont = m_temperatureValuesLabel->font();
    key.temperatureText = m_temperatureValuesLabel->textColor().rgba();
    key.temperatureAlpha = m_temperatureValuesLabel->alphaValue();
    return key;
}

void CPULoadGraphic6::paintFrame(QPainter &p)
{
    const double W = width();
    const double H = height();
    const double plotW = std::max(0.0, W - 26.0);
    auto toQt = [H](double yUp) { return H - yUp; };

    const QColor line = m_lineGraph->shapeColor();
    if (line.alpha() > 0) {
        p.setPen(QPen(line, 1.0));
        const double top = H / (m_stepVertical + 1);
        // The half point centres the one-wide pen on a pixel row when the height is reached at a
        // whole number.
        p.drawLine(QPointF(0, toQt(top) + 0.5), QPointF(plotW, toQt(top) + 0.5));
        for (int k = 1; k <= 3; ++k) {
            const double x = k * plotW / 4.0;
            p.drawLine(QPointF(x, 0), QPointF(x, H));
        }
    }

    // Ten ticks span nine gaps between the margins: height 200 gives a gap of 20 and ticks from 10
    // to 190 above the bottom.
    const double t = (H - 20.0) / 9.0;
    const QColor cpuTicks = m_cpuSeparators->shapeColor();
    const QColor tempTicks = m_temperatureSeparators->shapeColor();
    for (int k = 0; k <= 9; ++k) {
        const double y = toQt(10.0 + k * t);
        if (cpuTicks.alpha() > 0) {
            p.setPen(QPen(cpuTicks, 1.0));
            p.drawLine(QPointF(8, y), QPointF(15, y));
        }
        if (tempTicks.alpha() > 0) {
            p.setPen(QPen(tempTicks, 1.0));
            p.drawLine(QPointF(W - 27, y), QPointF(W - 35, y));
        }
    }

    // Scales: percent on the left, Celsius ending at W - 40.
    auto drawScale = [&](ValueLabel *style, bool alignRight) {
        if (style->alphaValue() <= 0)
            return;
        const QFontMetricsF fm(style->font());
        const double h = fm.height();
        const double heights[3] = {9 * t + 10, H / 2.0, 10};
        const double celsius[3] = {100, 50, 0};
        static const QString percents[3] = {QStringLiteral("100%"), QStringLiteral("50%"), QStringLiteral("0%")};
        p.setFont(style->font());
        p.setPen(style->textColor());
        p.setOpacity(style->alphaValue());
        for (int i = 0; i < 3; ++i) {
            const QString text = alignRight ? LoadMath::temperatureText(celsius[i]) : percents[i];
            const double x = alignRight ? W - 40.0 - fm.horizontalAdvance(text) : 22.0 - 1.0;
            // Centres the text box on its tick: height 200, text height 12 and a tick at 100 give
            // a top of 94. drawText expects the baseline, hence the ascent added below.
            const double top = toQt(heights[i] - h / 2.0 + h);
            p.drawText(QPointF(x, top + fm.ascent()), text);
        }
        p.setOpacity(1.0);
    };
    drawScale(m_cpuValuesLabel, false);
    drawScale(m_temperatureValuesLabel, true);
}

void CPULoadGraphic6::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    const double W = width();
    const double H = height();
    auto toQt = [H](double yUp) { return H - yUp; };

    const FrameKey key = frameKey();
    if (!(key == m_frameKey)) {
        m_frameKey = key;
        m_framePicture.invalidate();
    }
    m_framePicture.draw(p, size(), [this](QPainter &q) { paintFrame(q); });

    // Temperature area first so the load line stays on top.
    if (!m_temperature.empty()) {
        const QColor c = m_temperatureGraph->shapeColor();
        QPainterPath area;
        area.moveTo(0, toQt(yFor(m_temperature.front())));
        for (size_t i = 0; i < m_temperature.size(); ++i)
            area.lineTo(2.0 * double(i), toQt(yFor(m_temperature[i])));
        // Closes the area down to the widget's bottom edge, not the margin, so a zero reading
        // still leaves a band 10 high. The subtraction relies on the non-empty check above, since
        // size() is unsigned.
        area.lineTo(2.0 * double(m_temperature.size() - 1), H);
        area.lineTo(0, H);
        area.closeSubpath();
        p.setPen(Qt::NoPen);
        p.setBrush(c);
        p.drawPath(area);
    }
    if (!m_cpu.empty()) {
        m_points.resize(qsizetype(m_cpu.size()));
        for (size_t i = 0; i < m_cpu.size(); ++i)
            m_points[qsizetype(i)] = QPointF(2.0 * double(i), toQt(yFor(m_cpu[i])));
        drawGraphLine(p, m_points, m_cpuGraph->shapeColor(), 1.0);
    }

    auto drawValue = [&](ValueLabel *style, const QString &text, double v) {
        if (text.isEmpty() || style->alphaValue() <= 0)
            return;
        const QFontMetricsF fm(style->font());
        const double h = fm.height();
        // Keeps the text inside the widget near the extremes: with height 100, text height 15 and
        // a sample at 90, the lower edge 85.05 is held at 85.
        const double yUp = std::clamp(yFor(v) - 0.33 * h, 0.0, H - h);
        p.setFont(style->font());
        p.setPen(style->textColor());
        p.setOpacity(style->alphaValue());
        p.drawText(QPointF(W - 34.0 - 1.0, toQt(yUp + h) + fm.ascent()), text);
        p.setOpacity(1.0);
    };
    if (!m_temperature.empty())
        drawValue(m_temperatureValueLabel, temperatureValueText(), m_temperature.back());
    if (!m_cpu.empty())
        drawValue(m_cpuValueLabel, cpuValueText(), m_cpu.back());
}
