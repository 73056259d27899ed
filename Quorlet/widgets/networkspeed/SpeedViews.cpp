/*
 * Draws network speed as rows of bars, a half-circle gauge and sliding or plain curves. The bar
 * views own child line widgets and a history of raw samples; adding a value drops the oldest,
 * divides the history by a maximum and hands the fractions to the lines, which repaint themselves.
 * The setters for colours and direction loop over existing lines, so the lines have to be created
 * first. The two curve views have no children for their points: they size their history from width
 * and column count and build the path while painting.
 */
#include "widgets/networkspeed/SpeedViews.h"

#include "widgets/common/EventsBackgroundView.h"
#include "widgets/common/NetworkSpeedLine.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <functional>
#include <cmath>

namespace {
// Lower bound of the shared scale, so slight traffic stays low instead of filling the view, and
// the divisor can't be 0. A lone peak of 64000 is drawn at 64000 / 256000 = 0.25.
constexpr double kMinimumScale = 256000;

// Non-finite input is settled first, because std::clamp would pass NaN through: positive infinity
// becomes 1, NaN and negative infinity become 0.
double clamp01(double f)
{
    return std::isfinite(f) ? std::clamp(f, 0.0, 1.0) : (f > 0 ? 1.0 : 0.0);
}

double largest(const std::vector<double> &values)
{
    return values.empty() ? 0.0 : *std::max_element(values.begin(), values.end());
}

// Appends and keeps at most `limit` entries, the oldest leaving first.
void pushKeeping(std::vector<double> &values, double value, qsizetype limit)
{
    // With a limit of 0 the new value is removed again as well, so a view without lines keeps no
    // history.
    values.push_back(value);
    while (qsizetype(values.size()) > limit && !values.empty())
        values.erase(values.begin());
}

// Setup shared by the views here: the background stays see-through, and mouse events go to
// whatever lies beneath.
void prepare(QWidget *w)
{
    w->setAttribute(Qt::WA_TranslucentBackground);
    w->setAttribute(Qt::WA_TransparentForMouseEvents);
}
} // namespace

// --- NetworkSpeedLine3

NetworkSpeedLine3::NetworkSpeedLine3(QWidget *parent) : QWidget(parent)
{
    prepare(this);
}

void NetworkSpeedLine3::setColor(const QColor &color)
{
    if (m_color == color)
        return;
    m_color = color;
    update();
}

void NetworkSpeedLine3::setValue(double fraction)
{
    const double f = clamp01(fraction);
    // One pixel always remains, so a zero is still visible, and 1 fills the height exactly. At
    // height 21, 0 gives 1, 0.5 gives 11 and 1 gives 21.
    const double h = f * (height() - 1) + 1;
    const QRectF fill(0, m_isUpsideDown ? 0 : height() - h, width(), h);
    // The active colour of the last update is compared too, so a changed m_activeColor repaints at
    // the next value even if the bar keeps its rectangle.
    if (fill == m_fill && m_shownActive == m_activeColor)
        return;
    m_fill = fill;
    m_shownActive = m_activeColor;
    update();
}

void NetworkSpeedLine3::setShapeColorWithBackground(const QColor &background, const QColor &progres,
                                                    const std::optional<QColor> &)
{
    m_activeColor = progres;
    // Marked as shown because the update below repaints with it; the next equal value then needs
    // no further repaint.
    m_shownActive = progres;
    m_color = background;
    update();
}

void NetworkSpeedLine3::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(m_color);
    p.drawRoundedRect(QRectF(rect()), 2, 2);
    if (!m_fill.isEmpty()) {
        p.setBrush(m_activeColor);
        p.drawRoundedRect(m_fill, 2, 2);
    }
}

// --- NetworkSpeedLoad3

NetworkSpeedLoad3::NetworkSpeedLoad3(QWidget *parent) : QWidget(parent)
{
    prepare(this);
}

void NetworkSpeedLoad3::setLinesColor(const QColor &color)
{
    for (auto *l : m_linesSent)
        l->setColor(color);
    for (auto *l : m_linesReceived)
        l->setColor(color);
}

void NetworkSpeedLoad3::setSentActiveColor(const QColor &color)
{
    for (auto *l : m_linesSent)
        l->setActiveColor(color);
}

void NetworkSpeedLoad3::setReceivedActiveColor(const QColor &color)
{
    for (auto *l : m_linesReceived)
        l->setActiveColor(color);
}

// Places the bars by the size the view has at this moment, so it needs its final size before the
// call. A negative count is ignored.
void NetworkSpeedLoad3::createLines(int count)
{
    if (count < 0)
        return;
    // With width 100 and five bars the gap is (100 - 20) / 4 = 20, so the bars start at 0, 24, 48,
    // 72 and 96 and the last one ends on the right edge.
    const double W = width(), H = height();
    const int n = count;
    // The gaps spread the bars edge to edge; a single bar stands centred.
    const double gap = n > 1 ? (W - 4.0 * n) / (n - 1) : 0.0;
    auto xOf = [&](int i) { return n == 1 ? (W - 4) / 2 : 4.0 * i + i * gap; };
    // Leaves 4 pixels between the rows: at height 60 the received row covers 0 to 28 and the sent
    // row 32 to 60.
    const double rowHeight = H * 0.5 - 2;
    for (int i = 0; i < count; ++i)
        m_linesSent << new NetworkSpeedLine3(this);
    for (int i = 0; i < m_linesSent.size(); ++i) {
        // Lower row: y-up 0 ... H/2 - 2.
        m_linesSent[i]->setGeometry(QRectF(xOf(i), H * 0.5 + 2, 4, rowHeight).toRect());
        m_linesSent[i]->show();
    }
    for (int i = 0; i < count; ++i)
        m_linesReceived << new NetworkSpeedLine3(this);
    for (int i = 0; i < m_linesReceived.size(); ++i) {
        m_linesReceived[i]->setGeometry(QRectF(xOf(i), 0, 4, rowHeight).toRect());
        m_linesReceived[i]->show();
    }
    // Full histories of zeros keep value i matched to bar i, and new samples enter at the right:
    // with three bars, a first 5 gives 0, 0, 5.
    m_valuesSent.assign(count, 0.0);
    m_valuesReceived.assign(count, 0.0);
}

void NetworkSpeedLoad3::addValue(double value, bool isSent)
{
    auto &values = isSent ? m_valuesSent : m_valuesReceived;
    const auto &lines = isSent ? m_linesSent : m_linesReceived;
    pushKeeping(values, value, lines.size());
    // Both directions share one maximum so their bars can be compared. A new peak in one rescales
    // the other, which is why both rows are refreshed below: after a sent peak of 512000, a
    // received 128000 falls from 0.5 to 0.25.
    const double maximum = std::max({kMinimumScale, largest(m_valuesSent), largest(m_valuesReceived)});
    for (int i = 0; i < m_linesSent.size(); ++i) {
        // Has to precede setValue, which computes the bar's rectangle from this flag. Sent bars
        // thereby hang from the middle of the view downwards.
        m_linesSent[i]->setIsUpsideDown(true);
        if (i < int(m_valuesSent.size()))
            m_linesSent[i]->setValue(m_valuesSent[i] / maximum);
    }
    for (int i = 0; i < m_linesReceived.size(); ++i)
        if (i < int(m_valuesReceived.size()))
            m_linesReceived[i]->setValue(m_valuesReceived[i] / maximum);
}

// --- NetworkSpeedLine6 / NetworkSpeedGraph6

NetworkSpeedLine6::NetworkSpeedLine6(QWidget *parent) : QWidget(parent)
{
    prepare(this);
}

void NetworkSpeedLine6::setColor(const QColor &color)
{
    if (m_color == color)
        return;
    m_color = color;
    update();
}

void NetworkSpeedLine6::updateProgress(double fraction)
{
    // The extra pixel keeps a zero visible. At height 40 the bar ranges from 1 to 41, and the
    // widget's bounds cut the pixel that sticks out at the top.
    const double h = height() * clamp01(fraction) + 1;
    if (h == m_barHeight)
        return;
    m_barHeight = h;
    update();
}

void NetworkSpeedLine6::paintEvent(QPaintEvent *)
{
    if (m_barHeight <= 0)
        return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(m_color);
    // Capped at half of either side so that the corners never overlap; a bar 1 wide gets radius
    // 0.5.
    const double radius = std::min({2.0, width() / 2.0, m_barHeight / 2});
    p.drawRoundedRect(QRectF(0, height() - m_barHeight, width(), m_barHeight), radius, radius);
}

NetworkSpeedGraph6::NetworkSpeedGraph6(QWidget *parent) : QWidget(parent)
{
    prepare(this);
}

void NetworkSpeedGraph6::setScale(double scale)
{
    m_scale = scale;
    updateLineWidths();
}

void NetworkSpeedGraph6::updateLineWidths()
{
    // Keeps the current widths for a scale that can't be divided by.
    if (m_scale == 0 || !std::isfinite(m_scale))
        return;
    // One screen point at least when the widget is drawn smaller.
    const double w = m_scale < 1 ? 2 / m_scale : 1;
    // Changes widths alone; positions and heights stay as configure set them. Widgets take whole
    // units, hence the rounding: scale 0.8 gives 2.5 and so 3, scale 0.5 gives 4.
    for (const auto *list : {&m_linesReceived, &m_linesSent})
        for (auto *l : *list)
            l->setGeometry(l->x(), l->y(), int(std::lround(w)), l->height());
}

void NetworkSpeedGraph6::configure(int count)
{
    if (count < 0)
        return;
    for (int i = 0; i < count; ++i)
        m_linesReceived << new NetworkSpeedLine6(this);
    for (int i = 0; i < m_linesReceived.size(); ++i) {
        // Received and sent bars stand in pairs 18 apart, the sent one 3 to the right: 11 and 14,
        // then 29 and 32.
        m_linesReceived[i]->setGeometry(11 + 18 * i, 0, 1, height());
        m_linesReceived[i]->show();
    }
    for (int i = 0; i < count; ++i)
        m_linesSent << new NetworkSpeedLine6(this);
    for (int i = 0; i < m_linesSent.size(); ++i) {
        m_linesSent[i]->setGeometry(14 + 18 * i, 0, 1, height());
        m_linesSent[i]->show();
    }
    m_valuesSent.assign(count, 0.0);
    m_valuesReceived.assign(count, 0.0);
    // Comes last because the loops above set width 1, which would otherwise override a scale that
    // was set earlier.
    updateLineWidths();
}

void NetworkSpeedGraph6::setSentColor(const QColor &color)
{
    for (auto *l : m_linesSent)
        l->setColor(color);
}

void NetworkSpeedGraph6::setReceivedColor(const QColor &color)
{
    for (auto *l : m_linesReceived)
        l->setColor(color);
}

void NetworkSpeedGraph6::addValue(bool isSent, double value)
{
    pushKeeping(isSent ? m_valuesSent : m_valuesReceived, value, (isSent ? m_linesSent : m_linesReceived).size());
    // One maximum serves both directions, so a value of either kind can change the height of the
    // other's bars.
    const double m = std::max({kMinimumScale, largest(m_valuesSent), largest(m_valuesReceived)});
    for (int i = 0; i < m_linesSent.size() && i < int(m_valuesSent.size()); ++i)
        m_linesSent[i]->updateProgress(m_valuesSent[i] / m);
    for (int i = 0; i < m_linesReceived.size() && i < int(m_valuesReceived.size()); ++i)
        m_linesReceived[i]->updateProgress(m_valuesReceived[i] / m);
}

// --- NetworkSpeedLoad6

NetworkSpeedLoad6::NetworkSpeedLoad6(QWidget *parent) : QWidget(parent)
{
    prepare(this);
}

// Despite its name this is a fraction: paintEvent draws 1 as the full half circle.
void NetworkSpeedLoad6::setPercent(double percent)
{
    if (m_percent == percent)
        return;
    m_percent = percent;
    update();
}

void NetworkSpeedLoad6::setColor(const QColor &color)
{
    if (m_color == color)
        return;
    m_color = color;
    update();
}

void NetworkSpeedLoad6::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const double r = 22.2;
    // The centre lies 2 above the bottom edge, so the upper half of the circle is what falls
    // inside the view.
    const QPointF c(width() / 2.0, height() - 2.0);
    const QRectF circle(c.x() - r, c.y() - r, 2 * r, 2 * r);
    // A faint track shows the whole half circle; the stroke from the left
    // end over the top is the value.
    QColor track = m_color;
    track.setAlphaF(track.alphaF() * 0.15f);
    p.setPen(QPen(track, 3.8, Qt::SolidLine, Qt::FlatCap));
    // Qt counts arcs in sixteenths of a degree from three o'clock, counter-clockwise when
    // positive. Starting at 180 degrees with a negative span therefore runs from the left end over
    // the top.
    p.drawArc(circle, 180 * 16, -180 * 16);
    // Written as a negated comparison so that NaN leaves just the track, as zero and negative
    // values do.
    if (!(m_percent > 0) || !std::isfinite(m_percent))
        return;
    // Values above 1 stop at the right end. A fraction of 0.25 gives a span of 720 sixteenths,
    // which is 45 degrees.
    const double end = std::min(1.0, m_percent);
    p.setPen(QPen(m_color, 3.8, Qt::SolidLine, Qt::FlatCap));
    p.drawArc(circle, 180 * 16, -int(std::lround(180 * 16 * end)));
}

// --- NetworkSpeedLoad7

NetworkSpeedLoad7::NetworkSpeedLoad7(QWidget *parent) : QWidget(parent)
{
    prepare(this);
}

void NetworkSpeedLoad7::setScale(double scale)
{
    if (m_scale == scale)
        return;
    m_scale = scale;
    layoutLines();
}

void NetworkSpeedLoad7::createLines(int count)
{
    if (count < 0)
        return;
    for (int i = 0; i < count; ++i)
        m_lines << new NetworkSpeedLine(this);
    for (int i = 0; i < m_lines.size(); ++i) {
        // Bars 8 wide at a pitch of 12 leave gaps of 4.
        m_lines[i]->setGeometry(12 * i, 0, 8, height());
        m_lines[i]->show();
    }
    m_values.assign(count, 0.0);
    // New lines need the radii and borders of the current scale; setScale won't supply them later
    // if it is called with the same value.
    layoutLines();
    for (auto *l : m_lines)
        l->updateProgress(0, 4);
}

void NetworkSpeedLoad7::layoutLines()
{
    // Below scale 1 the radii and borders grow in the view's units so they
    // keep their size on screen.
    double s = m_scale == 0 || !std::isfinite(m_scale) ? 1 : m_scale;
    // Scales above 1 are treated as 1. At 0.5 the track radius becomes 8, the border 4 and the
    // line radius 4.
    s = std::min(1.0, s);
    for (auto *l : m_lines) {
        l->setTrackCornerRadius(4 / s);
        l->setBorderWidth(2 / s);
        l->setLineLayerCornerRadius(2 / s);
    }
}

void NetworkSpeedLoad7::setLinesBackgroundColor(const QColor &color)
{
    for (auto *l : m_lines) {
        l->setBackgroundFillColor(color);
        // The border takes the fill's colour, so track and border look like one shape.
        l->setBorderColor(color);
    }
}

void NetworkSpeedLoad7::setLinesColor(const QColor &color)
{
    for (auto *l : m_lines)
        l->setColor(color);
}

void NetworkSpeedLoad7::setShapeColorWithBackground(const QColor &background, const QColor &progres,
                                                    const std::optional<QColor> &)
{
    setLinesBackgroundColor(background);
    setLinesColor(progres);
}

// The caller supplies the maximum, unlike in the views that derive it from their own history. Raw
// values are stored, so older bars follow when it changes: 50 is drawn at 0.5 for a maximum of 100
// and at 0.25 for 200. A maximum of 0 empties the bars instead of dividing by it.
void NetworkSpeedLoad7::addValue(double value, double maxValue)
{
    m_valueMax = maxValue;
    pushKeeping(m_values, value, m_lines.size());
    for (int i = 0; i < m_lines.size() && i < int(m_values.size()); ++i)
        m_lines[i]->updateProgress(m_valueMax == 0 ? 0.0 : m_values[i] / m_valueMax, 4);
}

// --- NetworkSpeedLine8 / NetworkSpeedLoad8

NetworkSpeedLine8::NetworkSpeedLine8(QWidget *parent) : QWidget(parent)
{
    prepare(this);
}

void NetworkSpeedLine8::setIsUpsideDown(bool on)
{
    if (m_isUpsideDown == on)
        return;
    m_isUpsideDown = on;
    layoutBar();
    // layoutBar repaints when the rectangle changes, but the gradient turns round even if it stays
    // the same.
    update();
}

void NetworkSpeedLine8::setLineLayerCornerRadius(double radius)
{
    if (m_radius == radius)
        return;
    m_radius = radius;
    update();
}

void NetworkSpeedLine8::setValue(double fraction)
{
    // The fraction is stored rather than the height, so that resizeEvent can work out the bar
    // again for a new height.
    m_fraction = clamp01(fraction);
    layoutBar();
}

void NetworkSpeedLine8::resizeEvent(QResizeEvent *)
{
    layoutBar();
}

void NetworkSpeedLine8::layoutBar()
{
    const double h = height() * m_fraction + 1;
    // Upright bars stand on the bottom edge, upside-down ones hang from the top.
    const QRectF bar(0, m_isUpsideDown ? 0 : height() - h, width(), h);
    if (bar == m_bar)
        return;
    m_bar = bar;
    update();
}

void NetworkSpeedLine8::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The opaque end is the tip, the faint end the base.
    QLinearGradient g(m_bar.center().x(), m_isUpsideDown ? m_bar.bottom() : m_bar.top(), m_bar.center().x(),
                      m_isUpsideDown ? m_bar.top() : m_bar.bottom());
    g.setColorAt(0, QColor(0xFF, 0xC5, 0x59));
    QColor base(0xFF, 0xC8, 0x5F);
    base.setAlphaF(0.1f);
    g.setColorAt(1, base);
    p.setPen(Qt::NoPen);
    p.setBrush(g);
    // The radius is limited by the bar itself, so a bar 1 high gets at most 0.5.
    const double r = std::min({m_radius, m_bar.width() / 2, m_bar.height() / 2});
    p.drawRoundedRect(m_bar, r, r);
}

NetworkSpeedLoad8::NetworkSpeedLoad8(QWidget *parent) : QWidget(parent)
{
    prepare(this);
}

void NetworkSpeedLoad8::setScale(double scale)
{
    m_scale = scale;
    updateLineFrames();
}

void NetworkSpeedLoad8::updateLineFrames()
{
    if (m_scale == 0 || !std::isfinite(m_scale))
        return;
    // The width grows as the scale shrinks, so a bar keeps 2 points on screen: at scale 0.5 it is
    // 4 units wide.
    const double w = m_scale < 1 ? 2 / m_scale : 2;
    for (int i = 0; i < m_lines.size(); ++i)
        m_lines[i]->setGeometry(12 * i, 0, int(std::lround(w)), height());
}

void NetworkSpeedLoad8::createLines(int count)
{
    if (count < 0)
        return;
    // Old bars are deleted first, so a repeated call replaces them. The replacements don't inherit
    // a direction set before; setUpsideDown has to be called after this.
    qDeleteAll(m_lines);
    m_lines.clear();
    for (int i = 0; i < count; ++i) {
        auto *l = new NetworkSpeedLine8(this);
        l->setGeometry(12 * i, 0, 2, height());
        l->show();
        m_lines << l;
    }
    m_values.assign(count, 0.0);
    // Replaces the provisional width of 2 with the one for the current scale.
    updateLineFrames();
}

void NetworkSpeedLoad8::setUpsideDown(bool on)
{
    for (auto *l : m_lines)
        l->setIsUpsideDown(on);
}

void NetworkSpeedLoad8::addValue(double value, double maxValue)
{
    pushKeeping(m_values, value, m_lines.size());
    for (int i = 0; i < m_lines.size() && i < int(m_values.size()); ++i)
        m_lines[i]->setValue(maxValue == 0 ? 0.0 : m_values[i] / maxValue);
}

// --- SpeedGraph2

namespace {
// About 30 frames a second while the curves slide.
constexpr int kSlideFrameMsec = 33;
// A double, so that dividing the elapsed milliseconds by it gives a fraction instead of whole
// numbers. At 33 ms a frame a slide takes about nine steps.
constexpr double kSlideMsec = 300;
} // namespace

SpeedGraph2::SpeedGraph2(QWidget *parent) : QWidget(parent)
{
    prepare(this);
    m_slide.setInterval(kSlideFrameMsec);
    connect(&m_slide, &QTimer::timeout, this, &SpeedGraph2::slideTick);
}

SpeedGraph2::~SpeedGraph2()
{
    // Both views are created without a parent, so the graph has to delete them itself; one that
    // was never requested is null, which delete accepts.
    delete m_sentView;
    delete m_receivedView;
}

// Creates the view on first request. It serves as the source of the sent curve's colour and,
// through the callback, of its opacity.
EventsBackgroundView *SpeedGraph2::sentView()
{
    if (!m_sentView) {
        m_sentView = new EventsBackgroundView();
        // The callback lives in another object, so it holds a guarded pointer and does nothing
        // once the graph is gone.
        QPointer<SpeedGraph2> self(this);
        m_sentView->setDidChangeAlpha([self](double alpha) {
            if (self) {
                self->m_sentAlpha = alpha;
                self->update();
            }
        });
    }
    return m_sentView;
}

EventsBackgroundView *SpeedGraph2::receivedView()
{
    if (!m_receivedView) {
        m_receivedView = new EventsBackgroundView();
        QPointer<SpeedGraph2> self(this);
        m_receivedView->setDidChangeAlpha([self](double alpha) {
            if (self) {
                self->m_receivedAlpha = alpha;
                self->update();
            }
        });
    }
    return m_receivedView;
}

QColor SpeedGraph2::sentLineColor() const
{
    // Reads the member directly so that painting does not create the view; white stands in until
    // it has a valid colour.
    return m_sentView && m_sentView->shapeColor().isValid() ? m_sentView->shapeColor() : QColor(Qt::white);
}

QColor SpeedGraph2::receivedLineColor() const
{
    return m_receivedView && m_receivedView->shapeColor().isValid() ? m_receivedView->shapeColor()
                                                                     : QColor(Qt::white);
}

double SpeedGraph2::step() const
{
    if (width() <= 0 || m_stepHorizontal <= 0)
        return 0;
    // Two samples fit in a grid column: width 200 with 5 columns gives 20. The 0 returned above
    // tells callers that nothing can be laid out yet.
    return double(width()) / m_stepHorizontal * 0.5;
}

double SpeedGraph2::amplitude() const
{
    // Half the height less a margin, which is larger when dots are drawn. At height 61 the dots
    // leave 24, so a received peak lies at 30.5 + 24 + 1 = 55.5 and the dot of radius 4 still fits
    // above the middle.
    return (height() - (m_needShowPoint ? 13.0 : 5.0)) * 0.5;
}

double SpeedGraph2::graphScale() const
{
    return std::max({kMinimumScale, largest(m_valuesReceived), largest(m_valuesSent)});
}

double SpeedGraph2::receivedY(double v) const
{
    return receivedY(v, graphScale());
}

double SpeedGraph2::sentY(double v) const
{
    return sentY(v, graphScale());
}

// Results are y-up. At height 61 with amplitude 24, a value at half the scale gives 43.5 here and
// 17.5 in sentY, mirrored about the middle.
double SpeedGraph2::receivedY(double v, double scale) const
{
    return height() * 0.5 + v / scale * amplitude() + 1;
}

double SpeedGraph2::sentY(double v, double scale) const
{
    return height() * 0.5 - v / scale * amplitude() - 1;
}

void SpeedGraph2::layoutValues()
{
    const double s = step();
    if (s <= 0)
        return;
    // Enough points to span the view: width 200 and step 20 give 11. A shorter history is replaced
    // by zeros, not extended; a longer one is left for append to trim.
    const auto n = size_t(std::trunc(width() / s)) + 1;
    if (m_valuesSent.size() < n)
        m_valuesSent.assign(n, 0.0);
    if (m_valuesReceived.size() < n)
        m_valuesReceived.assign(n, 0.0);
}

void SpeedGraph2::resizeEvent(QResizeEvent *)
{
    // The stored grid was painted for the old size.
    m_grid.invalidate();
    layoutValues();
}

void SpeedGraph2::append(std::vector<double> &values, double value)
{
    // Fills the history first, so that the new value joins at the right end instead of starting a
    // curve on the left.
    layoutValues();
    // One infinite sample would spoil the scale of both curves, so non-finite and negative values
    // count as 0.
    values.push_back(std::isfinite(value) ? std::max(value, 0.0) : 0.0);
    const double s = step();
    // Without a width there is nothing to size the history by yet.
    if (s <= 0)
        return;
    const double fit = width() / s;
    // Keeps one point more than the view spans, because the newest starts outside the right edge.
    // With a fit of 10 the history settles at 12 values; a thirteenth pushes out the oldest.
    if (double(values.size()) > fit + 2) {
        const auto end = std::min(values.size(), size_t(std::trunc(fit)) + 3);
        values = std::vector<double>(values.begin() + 1, values.begin() + end);
    }
    startSlide();
}

void SpeedGraph2::addSentValue(double value)
{
    append(m_valuesSent, value);
}

void SpeedGraph2::addReceivedValue(double value)
{
    append(m_valuesReceived, value);
}

namespace {
bool isFlat(const std::vector<double> &values)
{
    // Empty and single-value histories count as flat, since no unequal neighbours are found.
    return std::adjacent_find(values.begin(), values.end(), std::not_equal_to<>()) == values.end();
}
} // namespace

void SpeedGraph2::startSlide()
{
    // Flat curves at rest slide onto the very same pixels (an idle link
    // samples zeros all day): nothing to draw.
    if (m_drawn && !m_slide.isActive() && m_offset == -step() && isFlat(m_valuesSent) && isFlat(m_valuesReceived))
        return;
    if (!m_drawn || !isVisible()) {
        // The first drawing shows the curves in place at once.
        m_offset = -step();
        update();
        return;
    }
    // At offset 0 the new point lies one step beyond the right edge and the older ones where they
    // last rested, so the slide starts without a jump.
    m_offset = 0;
    // A value that arrives during a slide restarts the clock, while the running timer is left
    // alone.
    m_slideClock.start();
    if (!m_slide.isActive())
        m_slide.start();
    update();
}

void SpeedGraph2::slideTick()
{
    // Progress follows the clock, not the number of ticks, so late ticks don't lengthen the slide.
    // With step 20, 150 ms gives an offset of -10.
    const double t = std::min(1.0, m_slideClock.elapsed() / kSlideMsec);
    m_offset = -step() * t;
    if (t >= 1 || !isVisible())
        m_slide.stop();
    update();
}

void SpeedGraph2::hideEvent(QHideEvent *)
{
    m_slide.stop();
    // Ends an unfinished slide at its resting place, so the curves are in position when the view
    // is shown again.
    m_offset = -step();
}

void SpeedGraph2::setShapeColor(const QColor &color)
{
    m_colorLines = color;
    m_grid.invalidate();
    update();
}

void SpeedGraph2::paintEvent(QPaintEvent *)
{
    const double W = width(), H = height(), s = step();
    if (W <= 0 || H <= 0)
        return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    if (m_cornerRadius > 0) {
        QPainterPath clip;
        clip.addRoundedRect(QRectF(rect()), m_cornerRadius, m_cornerRadius);
        p.setClipPath(clip);
    }
    // y-up drawing: the middle line at H / 2, received above it.
    m_grid.draw(p, size(), [&](QPainter &q) {
        q.setRenderHint(QPainter::Antialiasing);
        // m_colorLines has two roles: it colours the vertical lines here, or fills the whole
        // background in the other branch, with a faint middle line on top.
        if (m_needVerticalLines) {
            q.setPen(QPen(m_colorLines, 1));
            for (int i = 0; i <= m_stepHorizontal && m_stepHorizontal > 0; ++i) {
                // Width 200 with 5 columns puts the lines at -0.5, 39.5 and so on up to 199.5.
                const double x = -1 + i * W / m_stepHorizontal + 0.5;
                q.drawLine(QPointF(x, 0), QPointF(x, H));
            }
        } else {
            q.fillRect(QRectF(0, 0, W, H), m_colorLines);
            q.setPen(QPen(QColor(0, 0, 0, 26), 1));
            q.drawLine(QPointF(0, H * 0.5), QPointF(W, H * 0.5));
        }
    });
    if (s <= 0 || m_valuesReceived.empty() || m_valuesSent.empty())
        return;
    // From now on startSlide may animate; before a first drawing it puts the curves straight in
    // place.
    m_drawn = true;
    const double mid = H * 0.5;
    // One look at both histories per paint, not one per point.
    const double scale = graphScale();
    auto toQt = [H](double yUp) { return H - yUp; };
    auto curve = [&](const std::vector<double> &values, bool received) {
        QPainterPath path;
        const double first = values.front() / scale * amplitude();
        path.moveTo(-1, toQt(received ? mid + first : mid - first));
        for (size_t i = 0; i < values.size(); ++i)
            path.lineTo(-1 + i * s, toQt(received ? receivedY(values[i], scale) : sentY(values[i], scale)));
        return path;
    };
    // Moves the curves alone; the grid is already painted, and the shift is undone before the
    // dots.
    p.translate(m_offset, 0);
    for (bool received : {true, false}) {
        const auto &values = received ? m_valuesReceived : m_valuesSent;
        const QColor line = received ? receivedLineColor() : sentLineColor();
        const double alpha = received ? m_receivedAlpha : m_sentAlpha;
        const QPainterPath path = curve(values, received);
        if (m_needFillLines) {
            QPainterPath fill = path;
            // The fill runs one step past the last point and then down to the middle line, so its
            // edge lies beyond the curve's newest end.
            const double xEnd = -1 + values.size() * s;
            const double base = received ? mid : (H - 1) * 0.5;
            fill.lineTo(xEnd, toQt(base));
            fill.lineTo(received ? -1 : 0, toQt(base));
            fill.closeSubpath();
            QColor c = line;
            c.setAlphaF(0.1f * c.alphaF());
            p.fillPath(fill, c);
        }
        // The view's alpha applies to the stroke; the fill above was painted without it. It is
        // reset before the next curve's fill.
        p.setOpacity(alpha);
        p.setPen(QPen(line, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.setBrush(Qt::NoBrush);
        p.drawPath(path);
        p.setOpacity(1);
    }
    p.translate(-m_offset, 0);
    if (m_needShowPoint) {
        // The newest value's dot, kept inside the view.
        for (bool received : {true, false}) {
            const auto &values = received ? m_valuesReceived : m_valuesSent;
            const double r = received ? 4 : 3;
            const double y = toQt(received ? receivedY(values.back(), scale) : sentY(values.back(), scale));
            const QColor c = received ? receivedPointColor() : sentPointColor();
            p.setPen(Qt::NoPen);
            p.setBrush(c);
            // The dot stays at a fixed x with 2 units free to its right, while its height follows
            // the newest value: the centre is W - 6 for received and W - 5 for sent.
            p.drawEllipse(QPointF(W - r - 2, y), r, r);
        }
    }
}

// --- SpeedGraph5

SpeedGraph5::SpeedGraph5(QWidget *parent) : QWidget(parent)
{
    prepare(this);
}

void SpeedGraph5::setColor(const QColor &color)
{
    m_color = color;
    update();
}

void SpeedGraph5::setShapeColorWithBackground(const QColor &background, const QColor &progres,
                                              const std::optional<QColor> &)
{
    setColor(progres);
    // May follow setColor, since update only schedules the paint, and paintEvent notices the
    // changed grid colour itself.
    m_strokeColor = background;
}

void SpeedGraph5::addValue(double value, double maximum)
{
    m_values.push_back(value);
    // Nothing is sized until the view has a width and columns: the step
    // would be 0 and the count a non-finite quotient.
    if (width() > 0 && m_stepHorizontal > 0) {
        const double dx = double(width()) / m_stepHorizontal * 0.5;
        const double fit = width() / dx;
        // With 5 columns the fit is 10 and the history holds 11 values, whose points run from edge
        // to edge. It isn't filled with zeros beforehand, so the curve grows from the left.
        if (double(m_values.size()) > fit + 1) {
            const auto end = std::min(m_values.size(), size_t(std::trunc(fit)) + 2);
            m_values = std::vector<double>(m_values.begin() + 1, m_values.begin() + end);
        }
    }
    m_maxValue = maximum;
    update();
}

// Returns y-up points, the first value twice at x = 0 with slightly different heights; paintEvent
// flips them. Empty when there are no values, width or columns.
QList<QPointF> SpeedGraph5::points() const
{
    QList<QPointF> out;
    const double W = width(), H = height();
    if (m_values.empty() || W <= 0 || m_stepHorizontal <= 0)
        return out;
    auto fraction = [&](double v) {
        // A maximum of 0 puts the values at fraction 0 instead of dividing by it.
        const double f = m_maxValue != 0 ? v / m_maxValue : 0;
        return m_isUpsideDown ? 1 - f : f;
    };
    out << QPointF(0, (H - 3) * fraction(m_values.front()) + 1);
    const double dx = W / m_stepHorizontal * 0.5;
    double x = 0;
    for (double v : m_values) {
        const double f = fraction(v);
        // At height 40 an upright curve runs from 2 to 38. Upside down, a zero lies at 38 and the
        // maximum at 0.
        out << QPointF(x, m_isUpsideDown ? f * (H - 2) : (H - 4) * f + 2);
        x += dx;
    }
    return out;
}

void SpeedGraph5::paintEvent(QPaintEvent *)
{
    const double W = width(), H = height();
    if (W <= 0 || H <= 0)
        return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The stored grid contains the stroke colour, so a change since it was last drawn has to
    // discard it, whichever way the colour was set.
    if (m_gridDrawn != m_strokeColor) {
        m_gridDrawn = m_strokeColor;
        m_grid.invalidate();
    }
    m_grid.draw(p, size(), [&](QPainter &q) {
        q.setRenderHint(QPainter::Antialiasing);
        q.setPen(QPen(m_strokeColor, 1));
        // With no columns the loop below doesn't run, so its division by n is never reached.
        const int n = std::max(0, m_stepHorizontal);
        // Lines on the edges are drawn half a point in so they show whole.
        auto vx = [&](double x) { return std::clamp(x, 0.5, W - 0.5); };
        q.drawLine(QPointF(vx(0), 0), QPointF(vx(0), H));
        for (int i = 1; i <= n; ++i)
            q.drawLine(QPointF(vx(i * W / n), 0), QPointF(vx(i * W / n), H));
        for (double y : {0.5, H / 2, H - 0.5})
            q.drawLine(QPointF(0, y), QPointF(W, y));
    });
    const QList<QPointF> pts = points();
    if (pts.isEmpty())
        return;
    QPainterPath path;
    path.moveTo(pts[0].x(), H - pts[0].y());
    for (int i = 1; i < pts.size(); ++i)
        path.lineTo(pts[i].x(), H - pts[i].y());
    p.setPen(QPen(m_color, 1, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    p.drawPath(path);
}
