/*
 * Draws traffic values as bars or as a line graph and lets the user pick one value with the mouse.
 * Values enter through updateValues. For bars, hit testing goes through trackFrame, so a variant
 * that overrides it moves its clickable areas too; the graph divides its width into equal strips
 * instead. A selected index of -1 means none. A selection is reported to the delegate with a
 * global position and arms a watcher that drops it on a press elsewhere, and deactivateLines or
 * deactivate ends it, disarming the watcher and telling the delegate.
 */
#include "widgets/network/data/NetworkDataCharts.h"

#include "measurement/TrafficCounter.h"
#include "measurement/network/NetworkDataPopups.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cmath>

// Exactly 60 already counts as hour and 86400 as day; 59 gives second, and so does NaN, because
// both comparisons fail.
DatePeriod datePeriodFor(double seconds)
{
    if (seconds >= 86400)
        return DatePeriod::day;
    if (seconds >= 60)
        return DatePeriod::hour;
    return DatePeriod::second;
}

namespace NetworkDataBars {
// What the bars leave free is split over the gaps between them: five bars of 10 in a width of 100
// leave 50, or 12.5 per gap. Bars too wide for the space give a negative gap and overlap. Fewer
// than two bars have no gap, which also avoids dividing by zero.
double gap(double width, int count, double barWidth)
{
    if (count < 2)
        return 0;
    return (width - count * barWidth) / (count - 1);
}

double barX(double width, int count, double barWidth, int index)
{
    // A single bar stands in the middle. With more, the first touches the left edge and the last
    // the right: the last of five bars of 10 in a width of 100 starts at 90.
    if (count == 1)
        return (width - barWidth) / 2;
    return index * (barWidth + gap(width, count, barWidth));
}

int indexAt(double width, int count, double barWidth, double x)
{
    for (int i = 0; i < count; ++i) {
        const double left = barX(width, count, barWidth, i);
        if (x >= left && x <= left + barWidth)
            return i;
    }
    return -1;
}
} // namespace NetworkDataBars

// --- outside clicks

OutsideClickWatcher::OutsideClickWatcher(QWidget *owner, std::function<void()> onOutside)
    : m_owner(owner), m_onOutside(std::move(onOutside))
{
}

OutsideClickWatcher::~OutsideClickWatcher()
{
    setArmed(false);
}

void OutsideClickWatcher::setArmed(bool on)
{
    // Arming twice would connect the signal twice, so a repeated state is ignored; without an
    // application object there is nothing to hook into.
    if (on == m_armed || !qApp)
        return;
    m_armed = on;
    if (on) {
        qApp->installEventFilter(this);
        // A click in another program does not reach the event filter, so losing the active state
        // counts as an outside click.
        connect(qApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState s) {
            if (m_armed && s != Qt::ApplicationActive && m_onOutside)
                m_onOutside();
        });
    } else {
        qApp->removeEventFilter(this);
        disconnect(qApp, &QGuiApplication::applicationStateChanged, this, nullptr);
    }
}

bool OutsideClickWatcher::eventFilter(QObject *watched, QEvent *event)
{
    // The result is false on every path: the watcher observes presses but lets them go on to their
    // target.
    if (event->type() != QEvent::MouseButtonPress || !m_owner || !watched->isWidgetType())
        return false;
    // One press reaches several widgets (a graphics view's viewport, then the
    // proxied widget under it): it is judged once. Positions are global, so
    // that a press in another window compares correctly.
    auto *mouse = static_cast<QMouseEvent *>(event);
    const QPointF global = mouse->globalPosition();
    if (mouse->timestamp() == m_lastTimestamp && global == m_lastPosition)
        return false;
    m_lastTimestamp = mouse->timestamp();
    m_lastPosition = global;
    const QRectF own(m_owner->mapToGlobal(QPointF(0, 0)), QSizeF(m_owner->size()));
    if (!own.contains(global) && m_onOutside)
        m_onOutside();
    return false;
}

// --- bars

NetworkDataLoad::NetworkDataLoad(QWidget *parent)
    : QWidget(parent), m_watcher(this, [this] { deactivateLines(); })
{
    setAttribute(Qt::WA_TranslucentBackground);
    // The pointing hand over a bar that can be selected.
    setMouseTracking(true);
}

void NetworkDataLoad::mouseMoveEvent(QMouseEvent *event)
{
    // Bars to the left of the oldest value are drawn but cannot be selected, so they keep the
    // arrow.
    const int i = isLineUnderCursor(event->position());
    const Qt::CursorShape shape = i >= 0 && valueIndex(i) >= 0 ? Qt::PointingHandCursor : Qt::ArrowCursor;
    if (cursor().shape() != shape)
        setCursor(shape);
    QWidget::mouseMoveEvent(event);
}

NetworkDataLoad::~NetworkDataLoad() = default;

void NetworkDataLoad::setScale(double scale)
{
    if (std::isfinite(scale) && scale > 0)
        m_scale = scale;
}

void NetworkDataLoad::setLineWidth(double w)
{
    if (!std::isfinite(w) || w == m_lineWidth)
        return;
    m_lineWidth = w;
    update();
}

void NetworkDataLoad::createLines(int count)
{
    m_count = std::max(0, count);
    if (m_active >= m_count)
        deactivateLines();
    update();
}

void NetworkDataLoad::updateValues(const QList<double> &values, double maximum)
{
    const double max = std::isfinite(maximum) && maximum > 0 ? maximum : 0;
    if (values == m_values && max == m_max)
        return;
    m_values = values;
    m_max = max;
    update();
    // The selected bar may now stand for another value, so the delegate is told again although the
    // bar did not change.
    if (m_active >= 0)
        tellSelection();
}

int NetworkDataLoad::valueIndex(int bar) const
{
    // Right-aligned: the newest value stands in the last bar.
    const int i = int(m_values.size()) - m_count + bar;
    // Three values in five bars put value 0 in bar 2 and leave bars 0 and 1 at -1. Eight values in
    // five bars start with value 3, so the oldest three are not shown.
    return i >= 0 && i < m_values.size() ? i : -1;
}

double NetworkDataLoad::share(int bar) const
{
    const int i = valueIndex(bar);
    if (i < 0 || m_max <= 0)
        return 0;
    const double v = m_values[i];
    return std::isfinite(v) ? std::clamp(v / m_max, 0.0, 1.0) : 0;
}

void NetworkDataLoad::setLinesColor(const QColor &c)
{
    if (c == m_color)
        return;
    m_color = c;
    update();
}

void NetworkDataLoad::setLinesBackgroundColor(const QColor &c)
{
    if (c == m_background)
        return;
    m_background = c;
    update();
}

void NetworkDataLoad::setActiveColor(const QColor &c)
{
    m_activeColor = c;
    update();
}

void NetworkDataLoad::setShapeColor(const QColor &color)
{
    setActiveColor(color);
}

void NetworkDataLoad::setShapeColorWithBackground(const QColor &background, const QColor &progres,
                                                  const std::optional<QColor> &border)
{
    // Which of the two is the bar differs by variant; the other is the track.
    m_border = border.value_or(QColor());
    // Variants 5 and 7 set the flag and draw the bar in the progress colour; without it the
    // background colour becomes the bar.
    m_color = m_barTakesFill ? progres : background;
    m_background = m_barTakesFill ? background : progres;
    update();
}

QRectF NetworkDataLoad::trackFrame(int i) const
{
    if (i < 0 || i >= m_count)
        return {};
    return QRectF(NetworkDataBars::barX(width(), m_count, m_barWidth, i), 0, m_barWidth, height());
}

QRectF NetworkDataLoad::barFrame(int i) const
{
    const QRectF t = trackFrame(i);
    if (t.isNull())
        return t;
    // The bar grows up from the bottom: 30 of a maximum of 40 in a track 80 high gives a height of
    // 60 and a top at 20.
    const double h = t.height() * share(i);
    return QRectF(t.left(), t.bottom() - h, t.width(), h);
}

int NetworkDataLoad::isLineUnderCursor(const QPointF &local) const
{
    // The height test uses the whole widget, not the track, so a press above a short bar or on a
    // caption over it still hits that bar.
    if (local.y() < 0 || local.y() > height())
        return -1;
    for (int i = 0; i < m_count; ++i) {
        const QRectF t = trackFrame(i);
        if (local.x() >= t.left() && local.x() <= t.right())
            return i;
    }
    return -1;
}

bool NetworkDataLoad::isEventOverLine(const QPointF &globalPos) const
{
    const int i = isLineUnderCursor(mapFromGlobal(globalPos));
    return i >= 0 && valueIndex(i) >= 0;
}

void NetworkDataLoad::selectLine(int index)
{
    if (index < 0 || index >= m_count || valueIndex(index) < 0) {
        deactivateLines();
        return;
    }
    m_active = index;
    // m_active has to be set before tellSelection, which reads it; from here on a press outside
    // the widget ends the selection.
    m_watcher.setArmed(true);
    update();
    tellSelection();
}

void NetworkDataLoad::tellSelection()
{
    if (!m_delegate || m_active < 0)
        return;
    const QRectF t = trackFrame(m_active);
    const QRectF b = barFrame(m_active);
    // The reported point lies at the top of the bar, or at the track's bottom when the bar is
    // empty. The delegate gets the value's index, not the bar's.
    const QPointF top(t.center().x(), std::min(b.top(), t.bottom()));
    m_delegate->didSelectLine(this, valueIndex(m_active), mapToGlobal(top));
}

void NetworkDataLoad::deactivateLines()
{
    m_watcher.setArmed(false);
    if (m_active < 0)
        return;
    // Cleared before the delegate is called, so a call back into this class finds nothing selected
    // and does not report twice.
    m_active = -1;
    update();
    if (m_delegate)
        m_delegate->didDeselectLine();
}

void NetworkDataLoad::updateActiveLine(bool moveBack)
{
    if (m_active < 0 || !moveBack)
        return;
    // Values stand right-aligned, so a new one moves the others one bar left, and stepping back
    // keeps the same value selected. From bar 0 it leaves the chart and the selection ends.
    if (m_active == 0) {
        deactivateLines();
        return;
    }
    --m_active;
    update();
    tellSelection();
}

void NetworkDataLoad::mousePressEvent(QMouseEvent *event)
{
    const int i = isLineUnderCursor(event->position());
    if (i >= 0 && i == m_active)
        deactivateLines();
    else if (i >= 0)
        selectLine(i);
    else
        deactivateLines();
    event->accept();
}

void NetworkDataLoad::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    paintBars(p);
}

void NetworkDataLoad::paintBars(QPainter &p)
{
    p.setPen(Qt::NoPen);
    const double r = std::min(m_radius, m_barWidth / 2);
    for (int i = 0; i < m_count; ++i) {
        p.setBrush(m_background);
        p.drawRoundedRect(trackFrame(i), r, r);
        const QRectF b = barFrame(i);
        if (b.height() <= 0)
            continue;
        const bool active = i == m_active;
        p.setBrush(active && m_activeColor.isValid() ? m_activeColor : m_color);
        p.drawRoundedRect(b, std::min(r, b.height() / 2), std::min(r, b.height() / 2));
        if (active && !m_activeColor.isValid()) {
            p.setBrush(QColor(255, 184, 0));
            p.drawRoundedRect(b, std::min(r, b.height() / 2), std::min(r, b.height() / 2));
        }
    }
}

// --- variant 2

NetworkDataLoad2::NetworkDataLoad2(QWidget *parent) : NetworkDataLoad(parent)
{
    m_barWidth = 12;
    m_radius = 0;
}

void NetworkDataLoad2::setDates(const QList<QDateTime> &dates, DatePeriod period)
{
    m_dates = dates;
    m_period = period;
    update();
}

QString NetworkDataLoad2::dateCaption(int bar) const
{
    const int vi = valueIndex(bar);
    if (vi < 0)
        return {};
    // Dates and values are matched from their last entries: with ten dates and seven values, value
    // 0 takes date 3. With fewer dates than values the result can be negative, and that bar gets
    // no date.
    const qsizetype di = vi + m_dates.size() - m_values.size();
    if (di < 0 || di >= m_dates.size())
        return {};
    const QDateTime &d = m_dates[di];
    switch (m_period) {
    case DatePeriod::day: return d.toString(QStringLiteral("dd.MM"));
    case DatePeriod::hour: return d.toString(QStringLiteral("HH:mm"));
    case DatePeriod::second: return d.toString(QStringLiteral("mm:ss"));
    }
    return {};
}

QString NetworkDataLoad2::valueCaption(int bar) const
{
    const int vi = valueIndex(bar);
    return vi < 0 ? QString() : formatTrafficValue(m_values[vi]);
}

QRectF NetworkDataLoad2::trackFrame(int i) const
{
    if (i < 0 || i >= m_count)
        return {};
    // Each bar in the middle of its slot, so that its captions fit above and below.
    const double slot = double(width()) / m_count;
    const double caption = 12;
    // A width of 240 with six bars gives slots of 40, so bar 0 of width 12 starts at 14. The track
    // gives up 12 at the top and 12 at the bottom to the captions; a very low widget gets a track
    // height of 0, not less.
    return QRectF(slot * (i + 0.5) - m_barWidth / 2, caption, m_barWidth, std::max(0.0, height() - 2 * caption));
}

void NetworkDataLoad2::paintBars(QPainter &p)
{
    const double slot = double(width()) / std::max(1, m_count);
    p.setFont(m_font);
    for (int i = 0; i < m_count; ++i) {
        const QRectF track = trackFrame(i);
        const QRectF bar = barFrame(i);
        const double lw = m_lineWidth;
        p.setPen(QPen(m_border.isValid() ? m_border : m_color, lw));
        p.setBrush(m_background);
        p.drawRect(track.adjusted(lw / 2, lw / 2, -lw / 2, -lw / 2));
        p.setPen(Qt::NoPen);
        // In this variant a valid active colour fills all the bars, so the selected one is told
        // apart by a lighter shade.
        QColor fill = m_activeColor.isValid() ? m_activeColor : m_color;
        if (i == m_active)
            fill = fill.lighter(150);
        p.setBrush(fill);
        if (bar.height() > 0)
            p.drawRect(bar);
        p.setPen(m_text);
        const QRectF cap(track.center().x() - slot / 2, 0, slot, track.top());
        p.drawText(cap, Qt::AlignCenter, valueCaption(i));
        p.drawText(cap.translated(0, track.bottom()), Qt::AlignCenter, dateCaption(i));
    }
}

// --- variant 5

NetworkDataLoad5::NetworkDataLoad5(QWidget *parent) : NetworkDataLoad(parent)
{
    m_barTakesFill = true;
    m_barWidth = 8;
    m_radius = 2;
}

int NetworkDataLoad5::litCells(int bar) const
{
    if (valueIndex(bar) < 0)
        return 0;
    const double s = share(bar);
    if (s <= 0)
        return 0;
    // Rounding up means that a value above zero lights at least one cell: with ten cells a share
    // of 0.01 lights 1 and 0.42 lights 5.
    return std::clamp(int(std::ceil(s * m_cells)), 1, m_cells);
}

void NetworkDataLoad5::paintBars(QPainter &p)
{
    p.setPen(Qt::NoPen);
    const double cell = m_barWidth;
    // The cells are as high as the bar is wide, and the rest of the height is spread between them:
    // ten cells of 8 in 116 leave gaps of 4. Cell 0 is the lowest, here at y 108, and cell 1
    // stands at 96.
    const double vgap = m_cells > 1 ? (height() - m_cells * cell) / (m_cells - 1) : 0;
    for (int i = 0; i < m_count; ++i) {
        const double x = NetworkDataBars::barX(width(), m_count, m_barWidth, i);
        const int lit = litCells(i);
        for (int c = 0; c < m_cells; ++c) {
            const double y = height() - cell - c * (cell + vgap);
            const bool on = c < lit;
            p.setBrush(on ? (i == m_active ? QColor(255, 184, 0) : m_color) : m_background);
            p.drawRoundedRect(QRectF(x, y, cell, cell), m_radius, m_radius);
        }
    }
}

// --- variant 6

NetworkDataLoad6::NetworkDataLoad6(QWidget *parent) : NetworkDataLoad(parent)
{
    m_barWidth = 4;
    m_radius = 2;
    m_background = Qt::transparent;
}

QRectF NetworkDataLoad6::trackFrame(int i) const
{
    if (i < 0 || i >= m_count)
        return {};
    // Uses the graph's width, not the widget's, so bars and clicks keep clear of the captions on
    // the right.
    return QRectF(NetworkDataBars::barX(graphWidth(), m_count, m_barWidth, i), 0, m_barWidth, height());
}

void NetworkDataLoad6::paintBars(QPainter &p)
{
    const double captionW = 34;
    const double graphW = graphWidth();
    p.setPen(Qt::NoPen);
    p.setBrush(m_grid);
    for (int row = 0; row <= 3; ++row) {
        // One is taken off so that the last line, 1 high, stays inside: at height 91 the lines
        // stand at 0, 30, 60 and 90.
        const double y = row * (height() - 1) / 3.0;
        p.drawRect(QRectF(0, y, graphW, 1));
    }
    p.setFont(m_font);
    p.setPen(m_text);
    for (int row = 0; row <= 3; ++row) {
        const double y = row * (height() - 1) / 3.0;
        const double v = m_max * (3 - row) / 3.0;
        // Centred on its line, except that the outer captions are moved inward: at height 91 the
        // first goes from -6 to 0 and the last from 84 to 79.
        const double top = std::clamp(y - 6, 0.0, height() - 12.0);
        p.drawText(QRectF(graphW + 4, top, captionW - 4, 12), Qt::AlignLeft | Qt::AlignVCenter,
                   formatTrafficValue(v));
    }
    p.setPen(Qt::NoPen);
    for (int i = 0; i < m_count; ++i) {
        if (m_background.alpha() > 0) {
            p.setBrush(m_background);
            p.drawRoundedRect(trackFrame(i), m_radius, m_radius);
        }
        const QRectF b = barFrame(i);
        const double h = b.height();
        if (h <= 0)
            continue;
        p.setBrush(i == m_active ? QColor(0x18FEFE) : m_color);
        p.drawRoundedRect(b, std::min(m_radius, h / 2), std::min(m_radius, h / 2));
    }
}

// --- variants 7 and 8

NetworkDataLoad7::NetworkDataLoad7(QWidget *parent) : NetworkDataLoad(parent)
{
    m_barTakesFill = true;
    m_barWidth = 12;
    m_radius = 6;
}

NetworkDataLoad8::NetworkDataLoad8(QWidget *parent) : NetworkDataLoad(parent)
{
    m_barWidth = 8;
    m_radius = 1;
}

// --- line graph

NetworkDataGraph::NetworkDataGraph(QWidget *parent)
    : QWidget(parent), m_watcher(this, [this] { deactivate(); })
{
    setAttribute(Qt::WA_TranslucentBackground);
}

NetworkDataGraph::~NetworkDataGraph() = default;

void NetworkDataGraph::setLineWidth(double w)
{
    if (!std::isfinite(w) || w <= 0 || w == m_lineWidth)
        return;
    m_lineWidth = w;
    update();
}

void NetworkDataGraph::setColor(const QColor &c)
{
    if (c == m_color)
        return;
    m_color = c;
    update();
}

void NetworkDataGraph::setFillColor(const QColor &c)
{
    m_fill = c;
    update();
}

void NetworkDataGraph::setPointColor(const QColor &c)
{
    m_point = c;
    update();
}

void NetworkDataGraph::setPanel(const QColor &fill, double radius)
{
    m_panel = fill;
    m_panelRadius = radius;
    update();
}

void NetworkDataGraph::setShapeColor(const QColor &color)
{
    setPointColor(color);
}

void NetworkDataGraph::setShapeColorWithBackground(const QColor &background, const QColor &progres,
                                                   const std::optional<QColor> &)
{
    // The line in the fill colour, the area below it in the background's.
    m_color = progres;
    m_fill = background;
    update();
}

void NetworkDataGraph4::setShapeColorWithBackground(const QColor &background, const QColor &progres,
                                                    const std::optional<QColor> &border)
{
    // Variant 4's look gives the strong colour as the background and the
    // faint one as the fill: the line takes the strong one, the area the faint.
    NetworkDataGraph::setShapeColorWithBackground(progres, background, border);
}

void NetworkDataGraph::customizeBackgroundWithColor(const QColor &fill, const QColor &, double corner)
{
    setPanel(fill, corner);
}

void NetworkDataGraph::updateValues(const QList<double> &values)
{
    if (values == m_values)
        return;
    m_values = values;
    // The selection is an index into the values here, so a shorter list can leave it past the end;
    // it is dropped before tellSelection reads it.
    if (m_active >= m_values.size())
        deactivate();
    update();
    if (m_active >= 0)
        tellSelection();
}

QList<QPointF> NetworkDataGraph::points() const
{
    QList<QPointF> out;
    const int n = int(m_values.size());
    if (n == 0 || width() <= 0)
        return out;
    double max = 0;
    for (double v : m_values)
        if (std::isfinite(v))
            max = std::max(max, v);
    const double inset = m_lineWidth;
    const double usable = std::max(0.0, height() - 2 * inset) * m_heightCoeff;
    for (int i = 0; i < n; ++i) {
        // A single value stands in the middle, which avoids dividing by zero. Five values in a
        // width of 204 with a line of 2 stand at 2, 52, 102, 152 and 202.
        const double x = n == 1 ? width() / 2.0 : inset + i * (width() - 2 * inset) / (n - 1);
        // A non-finite value still gets a point on the base line, so points and values keep the
        // same indices.
        const double v = std::isfinite(m_values[i]) && max > 0 ? m_values[i] / max : 0;
        out << QPointF(x, height() - inset - v * usable);
    }
    return out;
}

int NetworkDataGraph::stripAt(double x) const
{
    const int n = int(m_values.size());
    if (n == 0 || width() <= 0 || x < 0 || x > width())
        return -1;
    const double strip = double(width()) / n;
    if (!std::isfinite(strip) || strip <= 0)
        return -1;
    // Strips are equal shares of the width and are not centred on the points. A press at x 200 of
    // 200 with five values gives 5, which the clamp brings back to 4.
    return std::clamp(int(x / strip), 0, n - 1);
}

void NetworkDataGraph::tellSelection()
{
    if (!m_delegate || m_active < 0 || m_active >= m_values.size())
        return;
    const QList<QPointF> pts = points();
    m_delegate->didSelectLine(this, m_active, mapToGlobal(pts[m_active]));
}

void NetworkDataGraph::deactivate()
{
    m_watcher.setArmed(false);
    if (m_active < 0)
        return;
    m_active = -1;
    update();
    if (m_delegate)
        m_delegate->didDeselectLine();
}

void NetworkDataGraph::updateActiveLine(bool moveBack)
{
    if (m_active < 0 || !moveBack)
        return;
    // When a list drops its first value the rest move down by one, so stepping back keeps the same
    // value selected; the first one has no place left and ends the selection.
    if (m_active == 0) {
        deactivate();
        return;
    }
    --m_active;
    update();
    tellSelection();
}

void NetworkDataGraph::mousePressEvent(QMouseEvent *event)
{
    const int i = stripAt(event->position().x());
    // Only x is looked at, so a press at any height picks the strip's value; a second press on it
    // deselects.
    if (i < 0 || i == m_active) {
        deactivate();
    } else {
        m_active = i;
        m_watcher.setArmed(true);
        update();
        tellSelection();
    }
    event->accept();
}

void NetworkDataGraph::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    if (m_panel.alpha() > 0) {
        p.setPen(Qt::NoPen);
        p.setBrush(m_panel);
        p.drawRoundedRect(QRectF(rect()), m_panelRadius, m_panelRadius);
    }
    const QList<QPointF> pts = points();
    if (pts.isEmpty())
        return;
    if (m_active >= 0 && m_active < pts.size()) {
        const double strip = double(width()) / pts.size();
        p.setPen(Qt::NoPen);
        p.setBrush(m_fill);
        p.drawRect(QRectF(m_active * strip, 0, strip, height()));
    }
    QPainterPath line;
    line.moveTo(pts.first());
    for (int i = 1; i < pts.size(); ++i)
        line.lineTo(pts[i]);
    // A closed copy of the line, carried down to the bottom edge, is filled. The stroke goes on
    // the open line, so the sides and base get no outline.
    QPainterPath area = line;
    area.lineTo(pts.last().x(), height());
    area.lineTo(pts.first().x(), height());
    area.closeSubpath();
    p.setPen(Qt::NoPen);
    p.setBrush(m_fill);
    p.drawPath(area);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(m_color, m_lineWidth, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPath(line);
    if (m_needShowPoint) {
        const QPointF last = pts.last();
        p.setPen(QPen(m_color, m_lineWidth));
        p.setBrush(m_point);
        p.drawEllipse(last, 4, 4);
    }
    // Painted last, so the marker stays visible when the selected value is also the last one.
    if (m_active >= 0 && m_active < pts.size()) {
        p.setPen(QPen(m_color, 1.5));
        p.setBrush(Qt::white);
        p.drawEllipse(pts[m_active], 3, 3);
    }
}
