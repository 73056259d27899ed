/*
 * Draws a series of traffic values as a row of bars, in several variants, or as a line graph, and
 * lets one value be selected with the mouse. updateValues stores the numbers and passes them on to
 * child views; the bar variants change the picture by overriding hooks such as makeLine,
 * trackFrame, showValue, showActive and applyColors, which the base class calls. The selection is
 * one index, m_active, with -1 for none. A delegate hears of it with a value index and a global
 * point, and a watcher armed during a selection clears it on a press elsewhere.
 */
#include "widgets/networkdata/NetworkDataCharts.h"

#include "measurement/TrafficCounter.h"
#include "uikit/FittedTextFields.h"
#include "widgets/common/NetworkSpeedLine.h"
#include "widgets/networkdata/NetworkDataLines.h"
#include "widgets/networkdata/NetworkDataPopups.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cmath>

// The limits are inclusive and tested from the largest down: 86400 gives day, 14400 and 60 give
// hour, 1 gives second. NaN fails both tests and also ends as second.
DatePeriod datePeriodFor(double seconds)
{
    if (seconds >= 86400)
        return DatePeriod::day;
    if (seconds >= 60)
        return DatePeriod::hour;
    return DatePeriod::second;
}

namespace NetworkDataBars {
// Shares the width left over by the bars among the count - 1 gaps: width 100 with 5 bars of 8
// gives (100 - 40) / 4 = 15. The result is negative when the bars do not fit, and they then
// overlap. Fewer than two bars have no gap, which also avoids a division by zero.
double gap(double width, int count, double barWidth)
{
    if (count < 2)
        return 0;
    return (width - count * barWidth) / (count - 1);
}

// A single bar is centred. Otherwise the first bar starts at 0 and the last ends at the width:
// with 5 bars of 8 in 100, bar 4 starts at 4 * 23 = 92.
double barX(double width, int count, double barWidth, int index)
{
    if (count == 1)
        return (width - barWidth) / 2;
    return index * (barWidth + gap(width, count, barWidth));
}

// Both edges of a bar count as hits and the leftmost match wins where bars overlap; a point in a
// gap gives -1.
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

// Disarming takes the event filter and the connection off the application together, and does
// nothing if the watcher is not armed.
OutsideClickWatcher::~OutsideClickWatcher()
{
    setArmed(false);
}

// Arming twice must change nothing, since the owners arm on every selection: a second connection
// would run the callback twice for one change of state.
void OutsideClickWatcher::setArmed(bool on)
{
    if (on == m_armed || !qApp)
        return;
    m_armed = on;
    if (on) {
        qApp->installEventFilter(this);
        // Presses in other applications do not pass through this application's event filter, so
        // losing the active state stands in for an outside click.
        connect(qApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState s) {
            if (m_armed && s != Qt::ApplicationActive && m_onOutside)
                m_onOutside();
        });
    } else {
        qApp->removeEventFilter(this);
        disconnect(qApp, &QGuiApplication::applicationStateChanged, this, nullptr);
    }
}

// Observes only: it returns false throughout, so the press still reaches its target. Being an
// application filter, it runs before the pressed widget's own handler, and a selection elsewhere
// is cleared before a new one is made.
bool OutsideClickWatcher::eventFilter(QObject *watched, QEvent *event)
{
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
    // A press inside the owner is left to the owner's mousePressEvent, which decides between
    // selecting and deselecting.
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

// A bar without a value keeps the arrow, because pressing it would select nothing. The shape is
// compared first so that the cursor is not set again on every move.
void NetworkDataLoad::mouseMoveEvent(QMouseEvent *event)
{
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

void NetworkDataLoad::setBarWidth(double w)
{
    if (!std::isfinite(w) || w <= 0 || w == m_barWidth)
        return;
    m_barWidth = w;
    layoutLines();
}

// Only NetworkDataLine2 views take the width here. It is stored in any case, so that lines made
// later can start with it.
void NetworkDataLoad::setLineWidth(double w)
{
    if (!std::isfinite(w) || w == m_lineWidth)
        return;
    m_lineWidth = w;
    for (QWidget *line : std::as_const(m_lines))
        if (auto *l2 = qobject_cast<NetworkDataLine2 *>(line))
            l2->setLineWidth(w);
}

// Factory hook for createLines. A variant returns its own view, parented to this widget, and may
// have to override showValue, showActive and applyColors to match that type.
QWidget *NetworkDataLoad::makeLine()
{
    return new NetworkDataLine(this);
}

// Views are added and removed at the end, so the remaining ones keep their index. A selection
// beyond the new count is dropped before its view is deleted, while it can still be reset. Every
// bar is then shown again, because a new count moves the right-aligned values to other bars.
void NetworkDataLoad::createLines(int count)
{
    m_count = std::max(0, count);
    if (m_active >= m_count)
        deactivateLines();
    while (m_lines.size() > m_count)
        delete m_lines.takeLast();
    while (m_lines.size() < m_count) {
        QWidget *line = makeLine();
        applyColors(line);
        m_lines << line;
        // A child added to a parent that is already visible stays hidden until it is shown
        // explicitly.
        line->show();
    }
    layoutLines();
    for (int i = 0; i < m_count; ++i) {
        showValue(i);
        showActive(i, i == m_active);
    }
}

// Positions come from the virtual trackFrame, so a variant changes its layout by overriding that
// method alone, and hit testing follows along.
void NetworkDataLoad::layoutLines()
{
    for (int i = 0; i < m_lines.size(); ++i) {
        const QRectF f = trackFrame(i);
        if (auto *bar = qobject_cast<NetworkDataBarView *>(m_lines[i]))
            bar->setFrame(f);
        else // a view of whole points: keep its size, round its place
            m_lines[i]->setGeometry(QRect(qRound(f.x()), qRound(f.y()), qRound(f.width()), qRound(f.height())));
    }
}

void NetworkDataLoad::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    layoutLines();
}

// An unusable maximum becomes 0, which share() turns into empty bars. The values are stored before
// the bars, the valuesDidChange hook and the delegate are told, as all of them read the members.
// The selection stays on its bar: the delegate is told again for the value now there, or the
// selection is dropped if the bar has none.
void NetworkDataLoad::updateValues(const QList<double> &values, double maximum)
{
    const double max = std::isfinite(maximum) && maximum > 0 ? maximum : 0;
    if (values == m_values && max == m_max)
        return;
    m_values = values;
    m_max = max;
    for (int i = 0; i < m_lines.size(); ++i)
        showValue(i);
    valuesDidChange();
    if (m_active >= 0 && valueIndex(m_active) < 0)
        deactivateLines();
    else if (m_active >= 0)
        tellSelection();
}

// Keeps "no value" apart from a value of zero: the first clears the line, the second sets a share
// of 0. value() gives a null pointer for a bar out of range, so such a call does nothing.
void NetworkDataLoad::showValue(int bar)
{
    auto *line = qobject_cast<NetworkDataLine *>(m_lines.value(bar));
    if (!line)
        return;
    if (valueIndex(bar) < 0)
        line->clearValue();
    else
        line->setValue(share(bar));
}

void NetworkDataLoad::showActive(int bar, bool active)
{
    auto *line = qobject_cast<NetworkDataLine *>(m_lines.value(bar));
    if (!line || line->isActive() == active)
        return;
    line->setIsActive(active);
    line->updateColors();
}

void NetworkDataLoad::applyColors(QWidget *w)
{
    if (auto *line = qobject_cast<NetworkDataLine *>(w)) {
        line->setColor(m_color);
        line->setColorBackground(m_background);
    }
}

// With 3 values on 5 bars, bar 4 gives index 2, bar 2 gives 0 and bar 1 gives -1. With 7 values on
// 5 bars, bar 0 gives index 2 and the first two values are not shown.
int NetworkDataLoad::valueIndex(int bar) const
{
    // Right-aligned: the newest value stands in the last bar.
    const int i = int(m_values.size()) - m_count + bar;
    return i >= 0 && i < m_values.size() ? i : -1;
}

// Gives the part of the maximum in the range 0 to 1: 30 of 120 is 0.25. Values above the maximum
// count as 1; negative, non-finite or absent ones count as 0, as does everything when the maximum
// is 0.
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
    for (QWidget *line : std::as_const(m_lines))
        applyColors(line);
}

void NetworkDataLoad::setLinesBackgroundColor(const QColor &c)
{
    if (c == m_background)
        return;
    m_background = c;
    for (QWidget *line : std::as_const(m_lines))
        applyColors(line);
}

// The base applyColors does not read this colour; the refresh is for overrides that do, such as
// the one in NetworkDataLoad2.
void NetworkDataLoad::setActiveColor(const QColor &c)
{
    m_activeColor = c;
    for (QWidget *line : std::as_const(m_lines))
        applyColors(line);
}

void NetworkDataLoad::setShapeColor(const QColor &color)
{
    setActiveColor(color);
}

// Where m_barTakesFill is set, as in variants 5 and 7, progres paints the bar and background the
// track; where it is not, the roles are swapped. A missing border is stored as an invalid colour,
// for which NetworkDataLoad2 uses the bar's own colour.
void NetworkDataLoad::setShapeColorWithBackground(const QColor &background, const QColor &progres,
                                                  const std::optional<QColor> &border)
{
    // Which of the two is the bar differs by variant; the other is the track.
    m_border = border.value_or(QColor());
    m_color = m_barTakesFill ? progres : background;
    m_background = m_barTakesFill ? background : progres;
    for (QWidget *line : std::as_const(m_lines))
        applyColors(line);
}

QRectF NetworkDataLoad::trackFrame(int i) const
{
    if (i < 0 || i >= m_count)
        return {};
    return QRectF(NetworkDataBars::barX(width(), m_count, m_barWidth, i), 0, m_barWidth, height());
}

// The bar grows from the bottom of its track: a track from 0 to 80 with a share of 0.25 gives a
// height of 20, starting at 60.
QRectF NetworkDataLoad::barFrame(int i) const
{
    const QRectF t = trackFrame(i);
    if (t.isNull())
        return t;
    const double h = t.height() * share(i);
    return QRectF(t.left(), t.bottom() - h, t.width(), h);
}

// The whole column counts and not just the filled part, so that small bars can be hit too. The
// height is tested against the widget, which makes variant 2's caption bands count as well. The
// bar found may have no value; callers have to check valueIndex themselves.
int NetworkDataLoad::isLineUnderCursor(const QPointF &local) const
{
    if (local.y() < 0 || local.y() > height())
        return -1;
    // The first bar from the left whose column holds the point.
    for (int i = 0; i < m_lines.size(); ++i) {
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

// An index without a value clears the selection. Otherwise the old bar is released before m_active
// changes, and the delegate is told last, when the state is complete. Selecting the same bar again
// simply tells the delegate once more.
void NetworkDataLoad::selectLine(int index)
{
    if (index < 0 || index >= m_count || valueIndex(index) < 0) {
        deactivateLines();
        return;
    }
    if (m_active >= 0 && m_active != index)
        showActive(m_active, false);
    m_active = index;
    showActive(index, true);
    m_watcher.setArmed(true);
    tellSelection();
}

// The delegate gets the value index and not the bar: with 3 values on 5 bars, bar 4 is reported as
// 2. The point is the top centre of the filled part in global coordinates, or the foot of the
// track when the share is 0.
void NetworkDataLoad::tellSelection()
{
    if (!m_delegate || m_active < 0)
        return;
    const QRectF t = trackFrame(m_active);
    const QRectF b = barFrame(m_active);
    const QPointF top(t.center().x(), std::min(b.top(), t.bottom()));
    m_delegate->didSelectLine(this, valueIndex(m_active), mapToGlobal(top));
}

// Can be called at any time: without a selection it only disarms the watcher and tells nobody.
// m_active is reset before the delegate is told, so a call back into this method ends at the early
// return.
void NetworkDataLoad::deactivateLines()
{
    m_watcher.setArmed(false);
    if (m_active < 0)
        return;
    showActive(m_active, false);
    m_active = -1;
    if (m_delegate)
        m_delegate->didDeselectLine();
}

// Follows a value that has moved one bar to the left, so a selection on bar 4 goes to bar 3. From
// bar 0 the value leaves the chart and the selection ends.
void NetworkDataLoad::updateActiveLine(bool moveBack)
{
    if (m_active < 0 || !moveBack)
        return;
    if (m_active == 0) {
        deactivateLines();
        return;
    }
    showActive(m_active, false);
    --m_active;
    showActive(m_active, true);
    tellSelection();
}

// A second press on the selected bar deselects it, and so does a press between bars or, through
// selectLine, on a bar without a value. Accepting the event keeps the press from going on to the
// parent.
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

// The first press of a double click may have selected a bar, so this is undone before the event is
// ignored and thereby passed to the parent.
void NetworkDataLoad::mouseDoubleClickEvent(QMouseEvent *event)
{
    deactivateLines();
    event->ignore();
}

// --- variant 2

NetworkDataLoad2::NetworkDataLoad2(QWidget *parent) : NetworkDataLoad(parent)
{
    m_barWidth = 34;
}

// setLineWidth reaches only lines that exist already, so a new one has to be given the current
// width here.
QWidget *NetworkDataLoad2::makeLine()
{
    auto *line = new NetworkDataLine2(this);
    line->setLineWidth(m_lineWidth);
    return line;
}

void NetworkDataLoad2::applyColors(QWidget *w)
{
    auto *line = qobject_cast<NetworkDataLine2 *>(w);
    if (!line)
        return;
    // The bar's frame in the look's border (else its own colour), the grid in
    // the track colour, the selected fill in the active colour.
    line->setShapeColorWithBackground(m_background, m_color, m_border.isValid() ? m_border : m_color);
    if (m_activeColor.isValid())
        line->setShapeColor(m_activeColor);
}

void NetworkDataLoad2::setCaptionFont(const QFont &f)
{
    if (f == m_font)
        return;
    m_font = f;
    updateCaptions();
}

void NetworkDataLoad2::setCaptionColor(const QColor &c)
{
    if (c == m_text)
        return;
    m_text = c;
    updateCaptions();
}

// Dates and values arrive in separate calls and may differ in number for a while; dateCaption
// matches them from the end.
void NetworkDataLoad2::setDates(const QList<QDateTime> &dates, DatePeriod period)
{
    if (dates == m_dates && period == m_period)
        return;
    m_dates = dates;
    m_period = period;
    updateCaptions();
}

// The captions are painted by this widget and not by the bar views, so a change of values has to
// repaint them as well.
void NetworkDataLoad2::valuesDidChange()
{
    updateCaptions();
}

void NetworkDataLoad2::updateCaptions()
{
    // The caption bands above and below the bars; the bars between them stay.
    const double band = m_count > 0 ? trackFrame(0).top() : 0;
    const double bottom = m_count > 0 ? trackFrame(0).bottom() : height();
    // toAlignedRect rounds outwards, so no partly covered row of pixels keeps an old caption.
    update(QRectF(0, 0, width(), band).toAlignedRect());
    update(QRectF(0, bottom, width(), height() - bottom).toAlignedRect());
}

QFont NetworkDataLoad2::dateCaptionFont() const
{
    return FontFitting::calculatedFont(m_font, CalculateFontSizeStyle::networkData2).value_or(m_font);
}

QString NetworkDataLoad2::dateCaption(int bar) const
{
    const int vi = valueIndex(bar);
    if (vi < 0)
        return {};
    // Both lists are matched at their last entries: with 10 dates and 8 values, value 0 takes date
    // 2. With 6 dates and 8 values it gets -2, and the caption stays empty.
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

// At a height of 100 the track runs from 12 to 88. Below 24 nothing is left for the bars and the
// height stops at 0. updateCaptions and paintEvent derive their bands from this frame.
QRectF NetworkDataLoad2::trackFrame(int i) const
{
    if (i < 0 || i >= m_count)
        return {};
    // A caption band above and below the bars.
    const double caption = 12;
    return QRectF(NetworkDataBars::barX(width(), m_count, m_barWidth, i), caption, m_barWidth,
                  std::max(0.0, height() - 2 * caption));
}

void NetworkDataLoad2::paintEvent(QPaintEvent *)
{
    if (m_count <= 0)
        return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(m_text);
    const QFont dateFont = dateCaptionFont();
    // Each caption centred on its bar, as wide as the bar's pitch.
    const double pitch = m_count > 1 ? trackFrame(1).left() - trackFrame(0).left() : width();
    for (int i = 0; i < m_count; ++i) {
        const QRectF track = trackFrame(i);
        const QRectF cap(track.center().x() - pitch / 2, 0, pitch, track.top());
        p.setFont(m_font);
        p.drawText(cap, Qt::AlignCenter, valueCaption(i));
        p.setFont(dateFont);
        // The lower band is as high as the upper one, so moving the rectangle down by the track's
        // bottom is enough: at height 100 it goes from 0..12 to 88..100.
        p.drawText(cap.translated(0, track.bottom()), Qt::AlignCenter, dateCaption(i));
    }
}

// --- variant 5

namespace {
// One column of variant 5: square dots, lit from the bottom up; the selected
// column stands on a half-strength background of the lit colour.
class NetworkDataLoad5Cell : public NetworkDataBarView
{
public:
    using NetworkDataBarView::NetworkDataBarView;
    // Takes the whole state in one call and repaints only if something differs, so callers may
    // repeat it freely; createLines does so through both showValue and showActive.
    void set(int cells, int lit, bool active, const QColor &on, const QColor &off)
    {
        if (cells == m_cells && lit == m_lit && active == m_active && on == m_on && off == m_off)
            return;
        m_cells = cells;
        m_lit = lit;
        m_active = active;
        m_on = on;
        m_off = off;
        update();
    }
    int lit() const { return m_lit; }
    bool active() const { return m_active; }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.translate(paintOffset());
        p.setPen(Qt::NoPen);
        const QRectF b = bounds();
        const double cell = b.width();
        // The dots are squares as wide as the column, and the height left over is shared between
        // them: 10 dots of 8 in 100 leave 20 / 9, about 2.2 each. If they do not fit the gap is
        // negative and they overlap.
        const double vgap = m_cells > 1 ? (b.height() - m_cells * cell) / (m_cells - 1) : 0;
        const double r = std::min(2.0, cell / 2);
        if (m_active) {
            // The selected cell: its whole column in the lit colour at half strength.
            QColor mark = m_on;
            // Multiplying the alpha halves a colour that is already translucent too, instead of
            // making it more opaque.
            mark.setAlphaF(mark.alphaF() * 0.5f);
            p.setBrush(mark);
            p.drawRoundedRect(b, r, r);
        }
        for (int c = 0; c < m_cells; ++c) {
            // Dot 0 stands at the bottom and later ones go up: with 10 dots of 8 in 100, dot 0
            // starts at 92 and dot 9 at 0. That is why c < m_lit lights the column from below.
            const double y = b.height() - cell - c * (cell + vgap);
            p.setBrush(c < m_lit ? m_on : m_off);
            p.drawRoundedRect(QRectF(0, y, cell, cell), r, r);
        }
    }

private:
    int m_cells = 0;
    int m_lit = 0;
    bool m_active = false;
    QColor m_on, m_off;
};
} // namespace

NetworkDataLoad5::NetworkDataLoad5(QWidget *parent) : NetworkDataLoad(parent)
{
    m_barTakesFill = true;
    m_barWidth = 8;
}

void NetworkDataLoad5::setCellsPerColumn(int n)
{
    m_cells = std::max(1, n);
    for (int i = 0; i < m_lines.size(); ++i)
        showValue(i);
}

int NetworkDataLoad5::litCells(int bar) const
{
    if (valueIndex(bar) < 0)
        return 0;
    const double s = share(bar);
    if (s <= 0)
        return 0;
    return std::clamp(int(std::ceil(s * m_cells)), 1, m_cells);
}

QWidget *NetworkDataLoad5::makeLine()
{
    return new NetworkDataLoad5Cell(this);
}

// A cell takes its value, selection and colours in one call, so this and applyColors both end in
// showActive with the current selection.
void NetworkDataLoad5::showValue(int bar)
{
    showActive(bar, bar == m_active);
}

// The cell class has no Q_OBJECT macro, which qobject_cast requires, hence the dynamic_cast.
void NetworkDataLoad5::showActive(int bar, bool active)
{
    // Its bars are the cells its makeLine made.
    if (auto *cell = dynamic_cast<NetworkDataLoad5Cell *>(m_lines.value(bar)))
        cell->set(m_cells, litCells(bar), active, m_color, m_background);
}

// createLines colours a new view before adding it to m_lines; indexOf then gives -1 and nothing
// happens here. The view gets its colours when createLines shows its value afterwards.
void NetworkDataLoad5::applyColors(QWidget *w)
{
    const int bar = int(m_lines.indexOf(w));
    if (bar >= 0)
        showValue(bar);
}

// --- variant 6

NetworkDataLoad6::NetworkDataLoad6(QWidget *parent) : NetworkDataLoad(parent)
{
    m_barWidth = 5;
    m_background = Qt::transparent;
}

QWidget *NetworkDataLoad6::makeLine()
{
    return new NetworkDataLine6(this);
}

void NetworkDataLoad6::applyColors(QWidget *w)
{
    // No track: the grid stands behind the bars.
    if (auto *line = qobject_cast<NetworkDataLine6 *>(w))
        line->setShapeColor(m_color);
}

void NetworkDataLoad6::setGridColor(const QColor &c)
{
    if (c == m_grid)
        return;
    m_grid = c;
    update();
}

void NetworkDataLoad6::setCaptionColor(const QColor &c)
{
    if (c == m_text)
        return;
    m_text = c;
    update();
}

void NetworkDataLoad6::setCaptionFont(const QFont &f)
{
    if (f == m_font)
        return;
    m_font = f;
    update();
}

// The pitch of 8 is fixed and does not follow the widget's width: bar 3 covers 24 to 29. A wider
// bar takes its extra width out of the gap.
QRectF NetworkDataLoad6::trackFrame(int i) const
{
    if (i < 0 || i >= m_count)
        return {};
    // 5-point bars with 3-point gaps from the left edge.
    return QRectF(i * 8.0, 0, m_barWidth, height());
}

// Remembers the maximum last requested for painting, so that new values under the same maximum
// repaint the bars alone. Otherwise only the strip to the right of graphWidth() is refreshed,
// where the captions stand.
void NetworkDataLoad6::valuesDidChange()
{
    // The scale captions follow the maximum only.
    if (m_max == m_paintedMax)
        return;
    m_paintedMax = m_max;
    update(QRectF(graphWidth(), 0, width() - graphWidth(), height()).toAlignedRect());
}

void NetworkDataLoad6::paintEvent(QPaintEvent *)
{
    const double captionW = 34;
    const double graphW = graphWidth();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(m_grid);
    for (int row = 0; row <= 3; ++row) {
        // Dividing height - 1 keeps the last 1-point line inside the widget: at height 61 the
        // lines lie at 0, 20, 40 and 60.
        const double y = row * (height() - 1) / 3.0;
        p.drawRect(QRectF(0, y, graphW, 1));
    }
    p.setFont(m_font);
    p.setPen(m_text);
    for (int row = 0; row <= 3; ++row) {
        const double y = row * (height() - 1) / 3.0;
        // The scale falls from the maximum at the top to 0 at the bottom: a maximum of 300 is
        // labelled 300, 200, 100 and 0.
        const double v = m_max * (3 - row) / 3.0;
        // Each caption is 12 high and centred on its grid line; the clamp pushes the first and the
        // last one back inside the widget.
        const double top = std::clamp(y - 6, 0.0, height() - 12.0);
        p.drawText(QRectF(graphW + 4, top, captionW - 4, 12), Qt::AlignLeft | Qt::AlignVCenter,
                   formatTrafficValue(v));
    }
}

// --- variant 7

NetworkDataLoad7::NetworkDataLoad7(QWidget *parent) : NetworkDataLoad(parent)
{
    m_barTakesFill = true;
    m_barWidth = 12;
}

QWidget *NetworkDataLoad7::makeLine()
{
    auto *line = new NetworkSpeedLine(this);
    line->setTrackCornerRadius(6);
    line->setBorderWidth(2);
    line->setLineLayerCornerRadius(4);
    line->setBorderColor(m_borderLineColor);
    return line;
}

// share() is 0 for a bar without a value, so this variant shows it just like a value of zero.
void NetworkDataLoad7::showValue(int bar)
{
    if (auto *line = qobject_cast<NetworkSpeedLine *>(m_lines.value(bar)))
        line->updateProgress(share(bar), 8);
}

void NetworkDataLoad7::showActive(int bar, bool active)
{
    auto *line = qobject_cast<NetworkSpeedLine *>(m_lines.value(bar));
    if (!line)
        return;
    line->setIsActive(active);
    line->setBorderColor(active ? activeBorderColor() : m_borderLineColor);
}

// The border depends on the line's own state, so a change of colours does not take the selected
// bar's border away.
void NetworkDataLoad7::applyColors(QWidget *w)
{
    if (auto *line = qobject_cast<NetworkSpeedLine *>(w)) {
        line->setColor(m_color);
        line->setBackgroundFillColor(m_background);
        line->setBorderColor(line->isActive() ? activeBorderColor() : m_borderLineColor);
    }
}

void NetworkDataLoad7::setShapeColorWithBackground(const QColor &background, const QColor &progres,
                                                   const std::optional<QColor> &border)
{
    // A given border colour is every unselected bar's.
    if (border)
        m_borderLineColor = *border;
    // The border colour has to be stored before this call, because the base method runs
    // applyColors, which reads it. Without a given border the previous colour stays.
    NetworkDataLoad::setShapeColorWithBackground(background, progres, border);
}

// --- variant 8

NetworkDataLoad8::NetworkDataLoad8(QWidget *parent) : NetworkDataLoad(parent)
{
    m_barWidth = 12;
}

// The pitch equals the bar width, so bar 3 covers 36 to 48. Neighbours share an edge, and a press
// exactly on it goes to the left bar, which is tested first.
QRectF NetworkDataLoad8::trackFrame(int i) const
{
    if (i < 0 || i >= m_count)
        return {};
    // Adjacent bars from the left edge.
    return QRectF(i * m_barWidth, 0, m_barWidth, height());
}

QWidget *NetworkDataLoad8::makeLine()
{
    auto *line = new NetworkDataLine8(this);
    line->setLayerCornerRadius(2);
    line->setLineLayerCornerRadius(1);
    return line;
}

void NetworkDataLoad8::showValue(int bar)
{
    if (auto *line = qobject_cast<NetworkDataLine8 *>(m_lines.value(bar)))
        line->setValue(valueIndex(bar) < 0 ? 0 : share(bar));
}

void NetworkDataLoad8::showActive(int bar, bool active)
{
    if (auto *line = qobject_cast<NetworkDataLine8 *>(m_lines.value(bar))) {
        line->setIsActive(active);
        line->setActiveLayerHidden(!active);
    }
}

// --- line graph

// A selection strip of the graph: clear, or the selection colour.
class NetworkDataGraphStrip : public NetworkDataBarView
{
public:
    using NetworkDataBarView::NetworkDataBarView;
    void setBackground(const QColor &c)
    {
        if (c == m_background)
            return;
        m_background = c;
        update();
    }
    QColor background() const { return m_background; }

protected:
    void paintEvent(QPaintEvent *) override
    {
        if (m_background.alpha() == 0)
            return;
        QPainter p(this);
        p.translate(paintOffset());
        p.fillRect(bounds(), m_background);
    }

private:
    QColor m_background = Qt::transparent;
};

namespace {
// The line and its area above the strips.
class NetworkDataGraphLineView : public QWidget
{
public:
    // A widget's own painting lies below its children, so the line could not be drawn over the
    // strips by the graph itself; it needs a child view of its own. That view covers the graph, so
    // it lets mouse events through to it.
    explicit NetworkDataGraphLineView(NetworkDataGraph *graph) : QWidget(graph), m_graph(graph)
    {
        setAttribute(Qt::WA_TranslucentBackground);
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        m_graph->drawGraph(p);
    }

private:
    NetworkDataGraph *m_graph;
};
} // namespace

NetworkDataGraph::NetworkDataGraph(QWidget *parent)
    : QWidget(parent), m_watcher(this, [this] { deactivate(); })
{
    setAttribute(Qt::WA_TranslucentBackground);
    m_graphLayer = new NetworkDataGraphLineView(this);
}

NetworkDataGraph::~NetworkDataGraph() = default;

// The line is painted by m_graphLayer, so that is the view to repaint; the graph's own paintEvent
// draws only the panel.
void NetworkDataGraph::updateGraph()
{
    m_graphLayer->update();
}

void NetworkDataGraph::setLineWidth(double w)
{
    if (!std::isfinite(w) || w <= 0 || w == m_lineWidth)
        return;
    m_lineWidth = w;
    updateGraph();
}

void NetworkDataGraph::setNeedShowPoint(bool on)
{
    if (on == m_needShowPoint)
        return;
    m_needShowPoint = on;
    updateGraph();
}

void NetworkDataGraph::setHeightCoeff(double k)
{
    if (!std::isfinite(k) || k == m_heightCoeff)
        return;
    m_heightCoeff = k;
    updateGraph();
}

void NetworkDataGraph::setColor(const QColor &c)
{
    if (c == m_color)
        return;
    m_color = c;
    updateGraph();
}

void NetworkDataGraph::setFillColor(const QColor &c)
{
    if (c == m_fill)
        return;
    m_fill = c;
    updateGraph();
    // The fill colour also marks the selected strip, which keeps its own copy and has to be given
    // the new one.
    if (m_active >= 0)
        showActive(m_active, true);
}

void NetworkDataGraph::setPointColor(const QColor &c)
{
    if (c == m_point)
        return;
    m_point = c;
    updateGraph();
}

void NetworkDataGraph::setPanel(const QColor &fill, double radius)
{
    if (fill == m_panel && radius == m_panelRadius)
        return;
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
    setColor(progres);
    setFillColor(background);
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

// The strips divide the width evenly and without rounding: 60 values in 300 get 5 each. An index
// without a value or a graph without a width gives an empty frame.
QRectF NetworkDataGraph::stripFrame(int index) const
{
    const int n = int(m_values.size());
    if (index < 0 || index >= n || width() <= 0)
        return {};
    const double strip = double(width()) / n;
    return QRectF(index * strip, 0, strip, height());
}

QList<QWidget *> NetworkDataGraph::lines() const
{
    return {m_strips.cbegin(), m_strips.cend()};
}

// Runs on every resize and whenever the number of values changes. Strips are added and removed at
// the end, so the others keep their index.
void NetworkDataGraph::createLines()
{
    // One strip per value, from the graph's real width; none before layout.
    const int n = width() > 0 ? int(m_values.size()) : 0;
    while (m_strips.size() > n)
        delete m_strips.takeLast();
    while (m_strips.size() < n) {
        auto *strip = new NetworkDataGraphStrip(this);
        strip->setAttribute(Qt::WA_TransparentForMouseEvents);
        strip->show();
        m_strips << strip;
    }
    for (int i = 0; i < m_strips.size(); ++i)
        m_strips[i]->setFrame(stripFrame(i));
    // The line lies above the strips.
    m_graphLayer->setGeometry(rect());
    m_graphLayer->raise();
    // The selected strip may just have been created, for example after the width had been 0, and a
    // new strip starts out clear.
    if (m_active >= 0 && m_active < m_strips.size())
        showActive(m_active, true);
}

void NetworkDataGraph::showActive(int index, bool active)
{
    if (NetworkDataGraphStrip *strip = m_strips.value(index))
        strip->setBackground(active ? m_fill : QColor(Qt::transparent));
}

void NetworkDataGraph::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    createLines();
}

// A selection beyond the new end is dropped before createLines deletes its strip. One that remains
// keeps its index, and the delegate is told again because the value and its point may have
// changed.
void NetworkDataGraph::updateValues(const QList<double> &values)
{
    if (values == m_values)
        return;
    const bool countChanged = values.size() != m_values.size();
    m_values = values;
    if (m_active >= m_values.size())
        deactivate();
    if (countChanged)
        createLines();
    updateGraph();
    if (m_active >= 0)
        tellSelection();
}

// Scales to the largest finite value of the series itself, where the bars are given their maximum.
// The inset of one line width keeps the stroke inside: width 100, line width 2 and 5 values give x
// = 2, 26, 50, 74 and 98. A single value stands in the middle, and non-finite values lie on the
// base line.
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
        const double x = n == 1 ? width() / 2.0 : inset + i * (width() - 2 * inset) / (n - 1);
        const double v = std::isfinite(m_values[i]) && max > 0 ? m_values[i] / max : 0;
        out << QPointF(x, height() - inset - v * usable);
    }
    return out;
}

// Only x counts, so a press at any height selects the strip. The right edge is still a hit: 60
// values in 300 give 60 for x = 300, which the clamp turns into 59.
int NetworkDataGraph::stripAt(double x) const
{
    const int n = int(m_values.size());
    if (n == 0 || width() <= 0 || x < 0 || x > width())
        return -1;
    const double strip = double(width()) / n;
    if (!std::isfinite(strip) || strip <= 0)
        return -1;
    return std::clamp(int(x / strip), 0, n - 1);
}

// Each value has its own strip, so m_active is already the value index and needs no conversion as
// it does for the bars. Without a width there are no points, and nothing is reported.
void NetworkDataGraph::tellSelection()
{
    if (!m_delegate || m_active < 0 || m_active >= m_values.size())
        return;
    const QList<QPointF> pts = points();
    if (m_active >= pts.size())
        return;
    m_delegate->didSelectLine(this, m_active, mapToGlobal(pts[m_active]));
}

// Resets m_active before the repaint and the delegate call, so the marker disappears and a nested
// call returns early. The delegate hears of it only if something was selected.
void NetworkDataGraph::deactivate()
{
    m_watcher.setArmed(false);
    if (m_active < 0)
        return;
    showActive(m_active, false);
    m_active = -1;
    updateGraph();
    if (m_delegate)
        m_delegate->didDeselectLine();
}

// Moves the selection one strip to the left along with its value; from strip 0 the value has left
// the graph, so the selection ends.
void NetworkDataGraph::updateActiveLine(bool moveBack)
{
    if (m_active < 0 || !moveBack)
        return;
    if (m_active == 0) {
        deactivate();
        return;
    }
    showActive(m_active, false);
    --m_active;
    showActive(m_active, true);
    updateGraph();
    tellSelection();
}

// Pressing the selected strip again clears the selection. For a new one the old strip is cleared
// while m_active still names it, and the delegate is told after everything else is set.
void NetworkDataGraph::mousePressEvent(QMouseEvent *event)
{
    const int i = stripAt(event->position().x());
    if (i < 0 || i == m_active) {
        deactivate();
    } else {
        if (m_active >= 0)
            showActive(m_active, false);
        m_active = i;
        showActive(i, true);
        m_watcher.setArmed(true);
        updateGraph();
        tellSelection();
    }
    event->accept();
}

void NetworkDataGraph::paintEvent(QPaintEvent *)
{
    if (m_panel.alpha() == 0)
        return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(m_panel);
    p.drawRoundedRect(QRectF(rect()), m_panelRadius, m_panelRadius);
}

// Called by the line view, which covers the graph's whole rectangle, so points() can be used
// without conversion. The order is that of the layers: area, line, the dot on the last value, then
// the marker of the selected one.
void NetworkDataGraph::drawGraph(QPainter &p) const
{
    const QList<QPointF> pts = points();
    if (pts.isEmpty())
        return;
    QPainterPath line;
    line.moveTo(pts.first());
    for (int i = 1; i < pts.size(); ++i)
        line.lineTo(pts[i]);
    // The area is the line continued to the bottom edge below the last point, back to below the
    // first, and closed. With a single value neither has any extent, and only the dots can be
    // seen.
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
    if (m_active >= 0 && m_active < pts.size()) {
        p.setPen(QPen(m_color, 1.5));
        p.setBrush(Qt::white);
        p.drawEllipse(pts[m_active], 3, 3);
    }
}
