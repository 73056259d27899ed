/*
 * Paints the price charts of the stock designs with QPainter, in coordinates whose y grows
 * upwards. New history is sorted newest first and marks the cached geometry stale; the next paint
 * rebuilds geometry, line path and area path together, then runs the background, fill, line,
 * reference line and marker steps in that order. The numbered designs override single steps,
 * colour choices or the geometry form, and design 1 keeps its own copy of the same cycle. Design 8
 * also hands out two invisible helper widgets that pass colour and alpha on to its line and its
 * knob.
 */
#include "widgets/stocks/views/StockPriceGraphs.h"

#include <QLinearGradient>
#include <QPainter>

namespace StockGraphPaint {

// Replaces the colour's alpha, it does not multiply it; a caller that wants to keep a translucent
// colour's own alpha passes the product itself. The clamp keeps the value in the range setAlphaF
// accepts.
QColor withAlpha(const QColor &color, double alpha)
{
    QColor c = color;
    c.setAlphaF(float(std::clamp(alpha, 0.0, 1.0)));
    return c;
}

void fadeFill(QPainter &painter, const QPainterPath &area, const QColor &color, double height)
{
    // y-up: 0 is the bottom edge.
    QLinearGradient g(0, 0, 0, height);
    // With a height of 88 the alpha is 0 at y = 0, 0.2 at y = 22 and 0.4 from y = 44 upwards. The
    // equal stops at 0.5 and 1 hold the upper half flat.
    g.setColorAt(0, withAlpha(color, 0));
    g.setColorAt(0.5, withAlpha(color, 0.4));
    g.setColorAt(1, withAlpha(color, 0.4));
    painter.fillPath(area, g);
}

void dashedLine(QPainter &painter, double y, double width, const QColor &color)
{
    QPen pen(color, 1.0, Qt::CustomDashLine, Qt::FlatCap);
    // Dash lengths count in pen widths, so the 1.0 pen gives 4 units on and 4 off. The flat cap
    // keeps the dashes from growing into the gaps.
    pen.setDashPattern({4, 4});
    painter.setPen(pen);
    painter.drawLine(QPointF(0, y), QPointF(width, y));
}

QPen horizontalGradientPen(const QColor &left, const QColor &right, double width, double lineWidth)
{
    // The gradient spans the given width and not the path's own extent, so a stretch of line takes
    // its colour from its x position alone.
    QLinearGradient g(0, 0, width, 0);
    g.setColorAt(0, left);
    g.setColorAt(1, right);
    QPen pen(QBrush(g), lineWidth, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin);
    return pen;
}

} // namespace StockGraphPaint

using namespace StockGraphPaint;

// --- base

StockPriceGraph::StockPriceGraph(QWidget *parent) : QWidget(parent)
{
    // Without an opaque background, the parts no paint step covers show what lies behind the
    // chart.
    setAttribute(Qt::WA_TranslucentBackground);
}

void StockPriceGraph::setColor(const QColor &color)
{
    if (m_color == color)
        return;
    m_color = color;
    update();
}

void StockPriceGraph::setBackground(const QColor &color)
{
    if (m_background == color)
        return;
    m_background = color;
    update();
}

void StockPriceGraph::updateWithHistory(const QList<StockPriceHistory> &history, int changeColor)
{
    // Sorting comes before the comparison, so the same entries delivered in another order count as
    // unchanged and cause no repaint.
    QList<StockPriceHistory> sorted = StockGraphMath::newestFirst(history);
    if (sorted == m_history && changeColor == m_changeColor)
        return;
    m_history = std::move(sorted);
    m_changeColor = changeColor;
    m_geometryValid = false;
    update();
}

// The border colour is ignored: the charts have no border step.
void StockPriceGraph::setShapeColorWithBackground(const QColor &background, const QColor &progres,
                                                  const std::optional<QColor> &)
{
    setColor(progres);
    setBackground(background);
}

// Rebuilds the three cached values together, so m_line and m_area are current only after this
// call. form() and heightInset() enter the cache too; an override whose answer changed over time
// would also have to invalidate it.
const StockGraphMath::Geometry &StockPriceGraph::geometry() const
{
    if (!m_geometryValid) {
        m_geometry = StockGraphMath::make(size(), m_history, form(), heightInset());
        m_line = StockGraphMath::linePath(m_geometry);
        m_area = StockGraphMath::areaPath(m_geometry, size());
        m_geometryValid = true;
    }
    return m_geometry;
}

// Maps y to height - y: in a chart 88 high, y = 0 lands on the bottom edge and y = 88 on the top.
// Text drawn under this transform would come out mirrored.
QTransform StockPriceGraph::yUp() const
{
    return QTransform(1, 0, 0, -1, 0, height());
}

void StockPriceGraph::resizeEvent(QResizeEvent *event)
{
    // Both paths are computed for one size, so a new size makes them stale even with the same
    // history.
    m_geometryValid = false;
    QWidget::resizeEvent(event);
}

void StockPriceGraph::paintFill(QPainter &painter, const QPainterPath &area)
{
    fadeFill(painter, area, m_color, height());
}

void StockPriceGraph::paintLine(QPainter &painter, const QPainterPath &line)
{
    painter.setPen(QPen(lineColor(), 2.0, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin));
    // drawPath also fills with the current brush, and an earlier step may have left one set;
    // without this line the path would be filled.
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(line);
}

void StockPriceGraph::paintReferenceLine(QPainter &painter, double y)
{
    dashedLine(painter, y, width(), lineColor());
}

void StockPriceGraph::paintEvent(QPaintEvent *)
{
    // Must run before m_area and m_line are read below, since it is what refreshes them.
    const StockGraphMath::Geometry &g = geometry();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setTransform(yUp());
    // Runs before the empty check, so a design's card or grid stays visible without any history.
    paintBackground(p);
    // An empty history draws no chart at all: nothing of an earlier quote stays.
    if (g.isEmpty())
        return;
    paintFill(p, m_area);
    // With the Area form the pen follows the path from areaPath, with the Line form the one from
    // linePath.
    paintLine(p, form() == StockGraphMath::Form::Area ? m_area : m_line);
    if (g.newestY)
        paintReferenceLine(p, *g.newestY);
    paintMarker(p);
}

// --- design 1

StockPriceGraph1::StockPriceGraph1(QWidget *parent) : QWidget(parent)
{
    setAttribute(Qt::WA_TranslucentBackground);
}

void StockPriceGraph1::setColor(const QColor &color)
{
    if (m_color == color)
        return;
    m_color = color;
    update();
}

void StockPriceGraph1::updateWithHistory(const QList<StockPriceHistory> &history, int changeColor)
{
    QList<StockPriceHistory> sorted = StockGraphMath::newestFirst(history);
    // Stored ahead of the early return, so a changed direction is kept even when the history is
    // the same. No repaint is needed for it, as this chart's line colour does not depend on the
    // direction.
    m_changeColor = changeColor;
    if (sorted == m_history)
        return;
    m_history = std::move(sorted);
    m_valid = false;
    update();
}

void StockPriceGraph1::resizeEvent(QResizeEvent *event)
{
    m_valid = false;
    QWidget::resizeEvent(event);
}

void StockPriceGraph1::paintEvent(QPaintEvent *)
{
    if (!m_valid) {
        // Takes make()'s default form and inset, where the base chart passes its virtual ones.
        m_geometry = StockGraphMath::make(size(), m_history);
        m_line = StockGraphMath::linePath(m_geometry);
        m_area = StockGraphMath::areaPath(m_geometry, size());
        m_valid = true;
    }
    if (m_geometry.isEmpty())
        return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setTransform(QTransform(1, 0, 0, -1, 0, height()));
    fadeFill(p, m_area, m_color, height());
    p.setPen(QPen(lineColor(), 2.0, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin));
    // The painter is new and fillPath leaves its brush alone, so the path is stroked without a
    // fill.
    p.drawPath(m_line);
    if (m_geometry.newestY)
        dashedLine(p, *m_geometry.newestY, width(), lineColor());
}

// --- design 3

StockPriceGraph3::StockPriceGraph3(QWidget *parent) : StockPriceGraph(parent) {}

void StockPriceGraph3::setStateColor(int state)
{
    m_stateColor = state;
    update();
}

void StockPriceGraph3::updateWithRedColor(const QColor &red, const QColor &green)
{
    m_red = red;
    m_green = green;
    update();
}

// The state is set first because the base method returns early on unchanged data, while
// setStateColor may have changed the state since the last update.
void StockPriceGraph3::updateWithHistory(const QList<StockPriceHistory> &history, int changeColor)
{
    setStateColor(changeColor);
    StockPriceGraph::updateWithHistory(history, changeColor);
}

// 0 picks the red; every other state, the initial 2 included, picks the green.
QColor StockPriceGraph3::lineColor() const
{
    return m_stateColor == 0 ? m_red : m_green;
}

void StockPriceGraph3::paintBackground(QPainter &painter)
{
    painter.setPen(Qt::NoPen);
    painter.setBrush(m_background);
    painter.drawRoundedRect(QRectF(rect()), 8, 8);
}

void StockPriceGraph3::paintFill(QPainter &painter, const QPainterPath &area)
{
    // Cuts the fill to the card's outline, as it would otherwise stick out at the rounded corners.
    // The rectangle covers the whole widget, so the y flip maps it onto itself.
    QPainterPath clip;
    clip.addRoundedRect(QRectF(rect()), 8, 8);
    painter.fillPath(area.intersected(clip), withAlpha(lineColor(), 0.2));
}

void StockPriceGraph3::paintReferenceLine(QPainter &painter, double y)
{
    // Drawn after the line, so this stroke in the card colour crosses over the price line as well
    // as the fill.
    painter.setPen(QPen(m_background, 1.0, Qt::SolidLine, Qt::FlatCap));
    painter.drawLine(QPointF(0, y), QPointF(width(), y));
}

// --- design 4

StockPriceGraph4::StockPriceGraph4(QWidget *parent) : StockPriceGraph(parent) {}

void StockPriceGraph4::paintBackground(QPainter &painter)
{
    painter.setPen(Qt::NoPen);
    painter.setBrush(m_background);
    painter.drawRoundedRect(QRectF(rect()), 8, 8);
}

void StockPriceGraph4::paintFill(QPainter &painter, const QPainterPath &area)
{
    // The same 8 unit corners as the card above; the two radii have to change together.
    QPainterPath clip;
    clip.addRoundedRect(QRectF(rect()), 8, 8);
    painter.fillPath(area.intersected(clip), withAlpha(m_color, 0.15));
}

// --- design 5

StockPriceGraph5::StockPriceGraph5(QWidget *parent) : StockPriceGraph(parent) {}

void StockPriceGraph5::updateWithRedColor(const QColor &red, const QColor &green)
{
    m_red = red;
    // setColor returns early when the green is unchanged, so a new red alone needs its own
    // repaint. The green is kept in m_color.
    update();
    setColor(green);
}

// Follows the direction given to updateWithHistory, not the value of stateColor().
QColor StockPriceGraph5::lineColor() const
{
    return m_changeColor == 0 ? m_red : m_color;
}

void StockPriceGraph5::paintBackground(QPainter &painter)
{
    const double w = width(), h = height();
    painter.setPen(QPen(withAlpha(lineColor(), 0.15), 1.0));
    // Both loops start at the far edge, so a line sits at the right and one just under the top at
    // any size. A chart 280 x 88 gets columns about 23.3 apart and rows about 25.6 apart, at y =
    // 87, 61.4, 35.9 and 10.3.
    if (w > 0)
        for (double x = w; x > 0; x -= w / 12)
            painter.drawLine(QPointF(x, 0), QPointF(x, h));
    if (h > 0)
        for (double y = h; y > 0; y -= h / 3.444)
            painter.drawLine(QPointF(0, y - 1), QPointF(w, y - 1));
}

void StockPriceGraph5::paintMarker(QPainter &painter)
{
    const auto y = geometry().newestY;
    if (!y)
        return;
    const double w = width();
    QPainterPath triangle;
    // Points left at the newest level: at width 280 and y = 40 the corners are (274, 40), (279.5,
    // 44) and (279.5, 36). The half unit at the right keeps the outline inside the widget.
    triangle.moveTo(w - 6, *y);
    triangle.lineTo(w - 0.5, *y + 4);
    triangle.lineTo(w - 0.5, *y - 4);
    triangle.closeSubpath();
    painter.setPen(QPen(Qt::black, 1.0));
    painter.setBrush(lineColor());
    painter.drawPath(triangle);
}

// --- design 6

StockPriceGraph6::StockPriceGraph6(QWidget *parent) : StockPriceGraph(parent) {}

void StockPriceGraph6::setStateColor(int state)
{
    m_stateColor = state;
    update();
}

void StockPriceGraph6::updateWithRedColor(const QColor &red, const QColor &green)
{
    m_red = red;
    m_green = green;
    update();
}

// Sets the state before the base call, which may return without a repaint.
void StockPriceGraph6::updateWithHistory(const QList<StockPriceHistory> &history, int changeColor)
{
    setStateColor(changeColor);
    StockPriceGraph::updateWithHistory(history, changeColor);
}

QColor StockPriceGraph6::lineColor() const
{
    return m_stateColor == 0 ? m_red : m_green;
}

void StockPriceGraph6::paintLine(QPainter &painter, const QPainterPath &line)
{
    const QColor c = lineColor();
    // The left end has 30 % of the colour's own alpha: an opaque colour starts at 0.3, one at 0.5
    // starts at 0.15.
    painter.setPen(horizontalGradientPen(withAlpha(c, c.alphaF() * 0.3), c, width(), 2.0));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(line);
}

// --- design 7

StockPriceGraph7::StockPriceGraph7(QWidget *parent) : StockPriceGraph(parent) {}

void StockPriceGraph7::setRadius(double radius)
{
    m_radius = radius;
    update();
}

void StockPriceGraph7::paintLine(QPainter &painter, const QPainterPath &line)
{
    const QColor c = lineColor();
    // Here the left end is 0.1 whatever alpha the colour has.
    painter.setPen(horizontalGradientPen(withAlpha(c, 0.1), c, width(), 2.0));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(line);
}

void StockPriceGraph7::paintMarker(QPainter &painter)
{
    const auto y = geometry().newestY;
    if (!y)
        return;
    // The radius value serves as the dot's diameter, and the halo is 4 wider. With r = 8 and w =
    // 96 both centres are at x = 90; the halo reaches from 84 to 96 and the dot from 86 to 94. The
    // centres coincide for any r.
    const double r = m_radius, w = width(), s = r + 4;
    const QPointF centre(w - 2 - r / 2, *y);
    painter.setPen(Qt::NoPen);
    painter.setBrush(withAlpha(m_color, m_color.alphaF() * 0.4));
    painter.drawEllipse(QPointF(w - s / 2, *y), s / 2, s / 2);
    painter.setBrush(m_color);
    painter.drawEllipse(centre, r / 2, r / 2);
}

// --- design 8

StockPriceGraphLine8::StockPriceGraphLine8(std::function<void(const QColor &)> didSetShapeColor, QWidget *parent)
    : QWidget(parent), m_didSetShapeColor(std::move(didSetShapeColor))
{
    // A colour target without any picture of its own: it takes no room and stays hidden, and the
    // graph does the painting.
    setFixedSize(0, 0);
    hide();
}

void StockPriceGraphLine8::setShapeColor(const QColor &color)
{
    if (m_didSetShapeColor)
        m_didSetShapeColor(color);
}

void StockPriceGraphLine8::setAlphaValue(double alpha)
{
    // Keeps the value as given for alphaValue(), while the graph clamps its own copy to 0..1.
    m_alpha = alpha;
    if (didSetAlpha)
        didSetAlpha(alpha);
}

StockPriceGraphKnob8::StockPriceGraphKnob8(StockPriceGraph8 *graph) : QWidget(graph), m_graph(graph)
{
    setFixedSize(0, 0);
    hide();
}

// Writes straight into the graph's private fields as its friend. The graph is also the Qt parent,
// which owns this object.
void StockPriceGraphKnob8::setShapeColor(const QColor &color)
{
    m_graph->m_knobColor = color;
    m_graph->update();
}

void StockPriceGraphKnob8::setAlphaValue(double alpha)
{
    m_alpha = alpha;
    m_graph->m_knobAlpha = std::clamp(alpha, 0.0, 1.0);
    m_graph->update();
}

StockPriceGraph8::StockPriceGraph8(QWidget *parent) : StockPriceGraph(parent) {}

void StockPriceGraph8::setRadius(double radius)
{
    m_radius = radius;
    update();
}

// Creates the relay on the first call and returns the same one afterwards. The graph is its parent
// and deletes it, which is why the callbacks may capture this.
StockPriceGraphLine8 *StockPriceGraph8::line()
{
    if (!m_line) {
        m_line = new StockPriceGraphLine8([this](const QColor &c) { setShapeColor(c); }, this);
        m_line->didSetAlpha = [this](double a) {
            m_lineAlpha = std::clamp(a, 0.0, 1.0);
            update();
        };
    }
    return m_line;
}

StockPriceGraphKnob8 *StockPriceGraph8::stockKnob()
{
    if (!m_knob)
        m_knob = new StockPriceGraphKnob8(this);
    return m_knob;
}

// Sets the colour paintLine uses; m_color and thus color() stay as they are.
void StockPriceGraph8::setShapeColor(const QColor &color)
{
    m_lineColor = color;
    update();
}

void StockPriceGraph8::paintLine(QPainter &painter, const QPainterPath &line)
{
    // The opacity multiplies the pen's alpha: at 0.5 an opaque line colour runs from 0.05 to 0.5.
    // Save and restore keep it away from the marker, which has its own.
    painter.save();
    painter.setOpacity(m_lineAlpha);
    painter.setPen(horizontalGradientPen(withAlpha(m_lineColor, 0.1), m_lineColor, width(), 2.0));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(line);
    painter.restore();
}

void StockPriceGraph8::paintMarker(QPainter &painter)
{
    const auto y = StockGraphMath::newestLevel(size(), m_history, 12);
    if (!y)
        return;
    const double r = m_radius;
    // With r = 6, width 140 and a level of 20 the circle fills x 132 to 138 and y 18.5 to 24.5, so
    // its centre lies r / 4 above the level. The 2 units left at the right hold the outer half of
    // the 4 unit ring.
    const QRectF knob(width() - r - 2, *y - r / 4, r, r);
    painter.save();
    painter.setOpacity(m_knobAlpha);
    painter.setPen(QPen(withAlpha(m_knobColor, m_knobColor.alphaF() * 0.1), 4.0));
    painter.setBrush(m_knobColor);
    painter.drawEllipse(knob);
    painter.restore();
}
