/*
 * Builds the eight network-data layouts: each variant's constructor places a caption, a total and
 * one chart at fixed design coordinates, with starting fonts and colours from its look table. Data
 * comes in through updateTotalTitle, which reads the view model once, writes the total and passes
 * the series to setChartData, where the bar or graph base feeds its chart. Looks come in by key:
 * variantViews turns a key into the widgets that show it, and hidden taps stand in for chart parts
 * that are no widgets. Children are owned by their Qt parent and watched through QPointers, which
 * read as null once the child is gone.
 */
#include "widgets/networkdata/NetworkDataContentView.h"

#include "appearance/ApplyAppearance.h"
#include "uikit/Localization.h"
#include "widgets/common/ShapeViews.h"
#include "widgets/common/SystemWidgetFonts.h"
#include "widgets/common/ValueLabel.h"
#include "widgets/networkdata/NetworkDataCharts.h"
#include "widgets/networkdata/NetworkDataLooks.h"
#include "widgets/networkdata/NetworkDataViewModel.h"

#include <QDebug>
#include <QPainter>
#include <QPointer>
#include <QRandomGenerator>
#include <QTimer>
#include <algorithm>
#include <cmath>

namespace {
const auto Left = Qt::AlignLeft | Qt::AlignVCenter;
const auto Right = Qt::AlignRight | Qt::AlignVCenter;

// Names and positions a new child and returns it with its own type, so callers can go on with
// subclass setters. The frame is rounded to whole points: a height of 1.2, as in variant 5's
// separator, becomes 1.
template<class T>
T *placed(T *w, const char *name, const QRectF &frame)
{
    w->setObjectName(QLatin1String(name));
    w->setGeometry(frame.toRect());
    return w;
}

// Starts from 0 and skips NaN and infinities, so an empty list or one without positive values
// gives 0. For {3, NaN, 7} the result is 7. One bad sample therefore cannot spoil the scale of the
// whole chart.
double maximumOf(const QList<double> &values)
{
    double m = 0;
    for (double v : values)
        if (std::isfinite(v))
            m = std::max(m, v);
    return m;
}

QString caption()
{
    return Localization::localized(QStringLiteral("Total download"));
}
} // namespace

// --- total button

InternetTraficTotalButton::InternetTraficTotalButton(QWidget *parent) : QPushButton(parent)
{
    setFlat(true);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::NoFocus);
    // Hover events make Qt repaint the button when the pointer enters or leaves, which paintEvent
    // needs to change the arrow's opacity.
    setAttribute(Qt::WA_Hover);
    // Font and label must both exist before setTitle runs below, as that call reaches layoutTitle,
    // which measures with the font and moves the label.
    m_font = SystemWidgetFonts::font(QStringLiteral("SF Pro Display Bold"), 16);
    // The title is drawn like every other text of the widgets (shrunk rather than clipped).
    m_label = new ValueLabel(this);
    m_label->setObjectName(QStringLiteral("totalTitle"));
    // The label lies over the button, so mouse events on the text have to pass to the button,
    // which owns the click and the hover state.
    m_label->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_label->setTabularFigures(false);
    m_label->setFont(m_font);
    m_label->setTextColor(m_color);
    // A placeholder title, as the total has not been read yet.
    setTitle(QStringLiteral("0 KB"));
}

void InternetTraficTotalButton::setTitle(const QString &text)
{
    if (text.isEmpty() && m_title.isEmpty())
        return;
    // An unchanged total returns here, so repeated updates with the same text cost no new layout.
    if (text == m_title)
        return;
    m_title = text;
    m_label->setText(text);
    layoutTitle();
}

// The name works as a switch: an empty one hides the arrow and frees its room, any other one shows
// the same drawn glyph. The layout is redone because the arrow takes width from the title.
void InternetTraficTotalButton::setRefreshButtonImageName(const QString &name)
{
    if (name == m_imageName)
        return;
    m_imageName = name;
    layoutTitle();
    update();
}

// An absent value leaves the stored one as it is. The fields are kept besides the label's own
// settings because layoutTitle measures with m_font and paintEvent colours the arrow with m_color.
void InternetTraficTotalButton::set(const std::optional<QFont> &font, const std::optional<QColor> &textColor)
{
    if (font) {
        m_font = *font;
        m_label->setFont(m_font);
    }
    if (textColor) {
        m_color = *textColor;
        m_label->setTextColor(m_color);
    }
    layoutTitle();
    update();
}

// The label is a child widget that paints itself, so it gets the opacity separately; the arrow
// takes it from m_alpha in paintEvent. Values outside 0 to 1 are clamped.
void InternetTraficTotalButton::setAlphaValue(double alpha)
{
    m_alpha = std::clamp(alpha, 0.0, 1.0);
    m_label->setAlphaValue(m_alpha);
    update();
}

void InternetTraficTotalButton::resizeEvent(QResizeEvent *event)
{
    QPushButton::resizeEvent(event);
    layoutTitle();
}

// Places title and arrow as one group inside the contents rectangle, by m_alignment. Example:
// width 112, font height 20 and a text advance of 50.3 give an arrow of 12, a gap of 5 and a text
// width of 53, so the group is 70 wide. Right-aligned it starts at 42 and the arrow runs from 100
// to 112. Whatever changes the title, font, alignment, size or arrow has to call this again.
void InternetTraficTotalButton::layoutTitle()
{
    const QFontMetricsF fm(m_font);
    const double icon = m_imageName.isEmpty() ? 0 : std::round(fm.height() * 0.62);
    const double spacing = icon > 0 ? 5 : 0;
    // Within the contents rectangle: a button may reach over text drawn
    // beside it (variant 7's stroked total) and keep its icon inset.
    const QRectF area = contentsRect();
    const double room = std::max(0.0, area.width() - icon - spacing);
    // The 2 points added are slack for the rounded advance. A text wider than the room is held to
    // the room, so the arrow keeps its place and the label has to fit its text into what is left.
    const double textW = m_title.isEmpty() ? 0 : std::min(std::ceil(fm.horizontalAdvance(m_title)) + 2, room);
    const double total = textW + spacing + icon;
    double x = area.x();
    if (m_alignment & Qt::AlignRight)
        x = area.right() - total;
    else if (m_alignment & Qt::AlignHCenter)
        x = area.x() + (area.width() - total) / 2;
    m_label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_label->setGeometry(QRectF(x, 0, textW, height()).toAlignedRect());
    // Without a title the label is hidden and just the arrow remains, which is the state variant 7
    // uses.
    m_label->setVisible(textW > 0);
    m_icon = QRectF(x + textW + spacing, (height() - icon) / 2, icon, icon);
    update();
}

// The base class's painting is left out on purpose of this override: no button frame or text is
// drawn, the title comes from the child label, and just the arrow is painted here.
void InternetTraficTotalButton::paintEvent(QPaintEvent *)
{
    if (m_imageName.isEmpty() || m_icon.isEmpty())
        return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setOpacity(m_alpha);
    QColor c = m_color;
    // Scales the colour's own alpha, so a translucent look colour stays translucent: at alpha 0.5
    // the arrow gets 0.4 at rest and 0.5 under the pointer.
    c.setAlphaF(c.alphaF() * (underMouse() ? 1.0f : 0.8f));
    drawRefreshGlyph(p, m_icon, c);
}

// --- taps and the separator

ChartColorTap::ChartColorTap(QWidget *parent, std::function<void(const QColor &)> onColor,
                             std::function<void(const std::optional<QFont> &, const std::optional<QColor> &)> onLabel)
    : QWidget(parent), m_onColor(std::move(onColor)), m_onLabel(std::move(onLabel))
{
    // Qt shows child widgets together with their parent unless they were hidden explicitly.
    // Without this the tap would appear as an empty widget over the card's corner.
    hide();
}

void ChartColorTap::setShapeColor(const QColor &color)
{
    if (m_onColor)
        m_onColor(color);
}

void ChartColorTap::set(const std::optional<QFont> &font, const std::optional<QColor> &textColor)
{
    if (m_onLabel)
        m_onLabel(font, textColor);
}

SeparatorDataLine6::SeparatorDataLine6(QWidget *parent) : QWidget(parent)
{
    setAttribute(Qt::WA_TranslucentBackground);
}

void SeparatorDataLine6::setDotsColor(const QColor &c)
{
    if (c == m_dots)
        return;
    m_dots = c;
    update();
}

void SeparatorDataLine6::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    QPen pen(m_dots, 2);
    // Dash lengths count in pen widths: with a width of 2, 0.5 and 2 mean a dot of 1 point and a
    // gap of 4, so a dot starts every 5 points.
    pen.setDashPattern({0.5, 2});
    // Qt's default square cap would add half the pen width at both ends and turn each 1-point dot
    // into 3 points.
    pen.setCapStyle(Qt::FlatCap);
    p.setPen(pen);
    p.drawLine(QPointF(0, height() - 1), QPointF(width(), height() - 1));
}

// --- base

NetworkDataContentView::NetworkDataContentView(int variant, QWidget *parent)
    : WidgetContentView(parent), m_variant(variant)
{
    setAttribute(Qt::WA_TranslucentBackground);
    setDrawsBackgroundCard(true);
    setBackgroundBorderWidth(1.0); // a hairline: see setScale
    // The card takes the size that the layout table holds for this number, so a variant must be
    // known to the table under the number its constructor passes here.
    resize(NetworkDataLayouts::table().designSize(variant));
}

NetworkDataContentView::~NetworkDataContentView() = default;

int NetworkDataContentView::countOfValues() const
{
    return 16;
}

// Without a delegate the click does nothing. Variant 6 is the one that asks for the pop-up upside
// down.
void NetworkDataContentView::showTotalDataWindow(QWidget *sender)
{
    if (delegate)
        delegate->showTotalData(sender, m_variant == 6);
}

void NetworkDataContentView::configureChart(int, NetworkDataLoadDelegate *) {}

bool NetworkDataContentView::isPointerOverLine(const QPointF &) const
{
    return false;
}

void NetworkDataContentView::updateTotalColor(const QColor &color, bool)
{
    if (totalDownloadTitleLabel)
        totalDownloadTitleLabel->setTextColor(color);
    updateRefreshTint(color, true);
}

// The order matters: chartData has to run before totalDataText, or the text would show the total
// from before this read. The same series then goes to the chart, so total and chart belong to one
// moment. A null model leaves the view as it is.
void NetworkDataContentView::updateTotalTitle(NetworkDataViewModel *viewModel)
{
    if (!viewModel)
        return;
    // One read of the series: it also brings the running total up to date.
    const auto [dates, values] = viewModel->chartData();
    const QString text = totalText(viewModel->totalDataText());
    if (totalButton)
        totalButton->setTitle(text);
    setChartData(dates, values, viewModel->chartPeriod());
}

// The colour passed in is ignored in favour of the variant's accent. Setting the image name makes
// the arrow visible, and nothing here takes it away again, so it stays after the pop-up closes.
void NetworkDataContentView::totalWindowDidOpen(const QColor &, bool)
{
    updateRefreshTint(accentColor(), true);
    if (totalButton)
        totalButton->setRefreshButtonImageName(QStringLiteral("refresh"));
}

// Reads scale() back after the base has stored it instead of using the argument. The border is
// divided by the scale: 1 point at scale 1, 2 at 0.5 and 0.5 at 2. The floor of 0.5 holds for
// larger scales, and the 0.1 keeps a scale of 0 from dividing by zero, giving a width of 10.
void NetworkDataContentView::setScale(double scale)
{
    WidgetContentView::setScale(scale);
    // The card's border stays a hairline on screen whatever the scale.
    setBackgroundBorderWidth(std::max(0.5, 1.0 / std::max(this->scale(), 0.1)));
    if (totalButton)
        totalButton->setScale(this->scale());
}

void NetworkDataContentView::makePreviewData() {}

// Gives as many values as the variant shows, each from 5000 up to but not including 100000. The
// count comes from a virtual method, so call this on a finished view and not from a base
// constructor.
QList<double> NetworkDataContentView::previewValues() const
{
    QList<double> values;
    for (int i = 0; i < countOfValues(); ++i)
        values << 5000.0 + QRandomGenerator::global()->bounded(95000.0);
    return values;
}

std::shared_ptr<WidgetAppereanceInfo> NetworkDataContentView::defaultAppereance() const
{
    return NetworkDataLooks::build(m_variant);
}

QStringList NetworkDataContentView::sortTitles() const
{
    return NetworkDataLooks::sortTitles(m_variant);
}

QList<QWidget *> NetworkDataContentView::viewsforAppereanceKey(const QString &key) const
{
    return elementViews(key, variantViews(key));
}

// The leading :: selects the free function. Without it the lookup would stop at this member, which
// takes no view argument.
void NetworkDataContentView::updateAppereance(const std::shared_ptr<WidgetAppereanceInfo> &appearance, bool isWhite)
{
    ::updateAppereance(this, appearance, isWhite);
}

// Font and colours start from the light values of the look element lookKey, so the label looks
// right before any appearance is applied. A key missing from the table leaves the label's
// defaults. The stroke colour is set just for bordered labels, as other kinds may use the
// secondary colour differently. The caller sets the text.
ValueLabel *NetworkDataContentView::makeLabel(const char *name, const QRectF &frame, Qt::Alignment alignment,
                                              const char *lookKey)
{
    auto *label = placed(new ValueLabel(this), name, frame);
    label->setAlignment(alignment);
    label->setTabularFigures(false);
    if (const auto *e = SystemLooks::find(NetworkDataLooks::table(m_variant), QLatin1String(lookKey))) {
        label->setFont(SystemWidgetFonts::font(e->fontName, e->fontSize));
        if (e->primary)
            label->setTextColor(e->primary->light);
        if (e->secondary && e->kind == SystemLooks::Kind::BorderedLabel)
            label->setStrokeColor(e->secondary->light);
    }
    return label;
}

// Placed before it is aligned, so the layout that setAlignment triggers already works with the
// final width. A look without a primary colour leaves the optional empty and the button keeps its
// white.
InternetTraficTotalButton *NetworkDataContentView::makeTotalButton(const QRectF &frame, Qt::Alignment alignment)
{
    auto *button = placed(new InternetTraficTotalButton(this), "totalButton", frame);
    button->setAlignment(alignment);
    if (const auto *e = SystemLooks::find(NetworkDataLooks::table(m_variant), QStringLiteral("total"))) {
        std::optional<QColor> color;
        if (e->primary)
            color = e->primary->light;
        button->set(SystemWidgetFonts::font(e->fontName, e->fontSize), color);
    }
    QPointer<InternetTraficTotalButton> b(button);
    // Using this view as the context ends the connection when the view is destroyed. The button
    // goes along as the sender, which the delegate receives as the source of the pop-up.
    connect(button, &QPushButton::clicked, this, [this, b] { showTotalDataWindow(b); });
    totalButton = button;
    return button;
}

// --- bar-chart base

void NetworkDataLoadContentView::setChartScale(double scale)
{
    if (networkDataLoad)
        networkDataLoad->setScale(scale);
}

// Creates the bars before it attaches the delegate. The count is the caller's choice;
// countOfValues gives the number the layout is drawn for.
void NetworkDataLoadContentView::configureChart(int count, NetworkDataLoadDelegate *d)
{
    if (!networkDataLoad)
        return;
    networkDataLoad->createLines(count);
    networkDataLoad->setDelegate(d);
}

// Takes a global position and leaves the mapping to the chart. The graph base does not override
// this, so line-graph variants answer false.
bool NetworkDataLoadContentView::isPointerOverLine(const QPointF &globalPos) const
{
    return networkDataLoad && networkDataLoad->isEventOverLine(globalPos);
}

void NetworkDataLoadContentView::updateActiveLine()
{
    if (networkDataLoad)
        networkDataLoad->updateActiveLine(true);
}

void NetworkDataLoadContentView::updateTotalColor(const QColor &color, bool isWhite)
{
    NetworkDataContentView::updateTotalColor(color, isWhite);
    if (!networkDataLoad)
        return;
    // Bars and their background share one hue: the background is the same colour at a tenth of
    // full opacity.
    QColor faint = color;
    faint.setAlphaF(0.1f);
    networkDataLoad->setLinesBackgroundColor(faint);
    networkDataLoad->setLinesColor(color);
}

// The dated chart gets its dates before the values, so both are in place when the values arrive;
// other bar charts take no dates. The series is passed on unfiltered, with a maximum that ignores
// non-finite entries.
void NetworkDataLoadContentView::setChartData(const QList<QDateTime> &dates, const QList<double> &values,
                                              double chartPeriod)
{
    if (!networkDataLoad)
        return;
    if (auto *load2 = qobject_cast<NetworkDataLoad2 *>(networkDataLoad.data()))
        load2->setDates(dates, datePeriodFor(chartPeriod));
    networkDataLoad->updateValues(values, maximumOf(values));
}

void NetworkDataLoadContentView::makePreviewData()
{
    const QList<double> values = previewValues();
    QList<QDateTime> dates;
    const QDateTime now = QDateTime::currentDateTime();
    // Spaces the samples one hour apart and ends at the present: with 8 values the first lies 7
    // hours back and the last is now. The 3600 passed below is the same step in seconds.
    for (int i = 0; i < values.size(); ++i)
        dates << now.addSecs(3600 * (i - values.size() + 1));
    setChartData(dates, values, 3600);
}

// --- line-graph base

void NetworkDataGraphContentView::setChartScale(double scale)
{
    if (networkGraph)
        networkGraph->setScale(scale);
}

void NetworkDataGraphContentView::configureChart(int, NetworkDataLoadDelegate *d)
{
    if (networkGraph)
        networkGraph->setDelegate(d);
}

void NetworkDataGraphContentView::updateActiveLine()
{
    if (networkGraph)
        networkGraph->updateActiveLine(true);
}

// Unlike the bar base, just the fill follows the given colour, at 15 percent opacity. The line
// itself is green or black, depending on isWhite.
void NetworkDataGraphContentView::updateTotalColor(const QColor &color, bool isWhite)
{
    NetworkDataContentView::updateTotalColor(color, isWhite);
    if (!networkGraph)
        return;
    QColor faint = color;
    faint.setAlphaF(0.15f);
    networkGraph->setFillColor(faint);
    networkGraph->setColor(isWhite ? QColor(0x76A700) : QColor(Qt::black));
}

void NetworkDataGraphContentView::setChartData(const QList<QDateTime> &, const QList<double> &values, double)
{
    if (networkGraph)
        networkGraph->updateValues(values);
}

// The graph ignores dates and period, so an empty date list is enough here.
void NetworkDataGraphContentView::makePreviewData()
{
    setChartData({}, previewValues(), 3600);
}

// --- variant 1: caption and total on the left, 16 bars on the right

NetworkDataContentView1::NetworkDataContentView1(QWidget *parent) : NetworkDataLoadContentView(1, parent)
{
    totalDownloadTitleLabel = makeLabel("totalDownloadTitleLabel", QRectF(16, 22, 112, 18), Left, "title");
    totalDownloadTitleLabel->setText(caption());
    makeTotalButton(QRectF(16, 42, 112, 28), Left);
    auto *load = placed(new NetworkDataLoad(this), "networkDataLoad", QRectF(136, 16, 120, 64));
    // accentColor is virtual, yet calling it here is sound because this constructor's own class
    // supplies the override. Moved to a base constructor, the same call would give the base's
    // black.
    load->setActiveColor(accentColor());
    networkDataLoad = load;
}

QList<QWidget *> NetworkDataContentView1::variantViews(const QString &key) const
{
    if (key == QLatin1String("title"))
        return {totalDownloadTitleLabel};
    if (key == QLatin1String("total"))
        return {totalButton};
    if (key == QLatin1String("lines"))
        return {networkDataLoad};
    return {};
}

// --- variant 2: a framed panel, eight dated bars with their amounts

NetworkDataContentView2::NetworkDataContentView2(QWidget *parent) : NetworkDataLoadContentView(2, parent)
{
    totalDownloadTitleLabel = makeLabel("totalDownloadTitleLabel", QRectF(16, 12, 200, 14), Left, "title");
    totalDownloadTitleLabel->setText(upperCased(caption()));
    makeTotalButton(QRectF(16, 26, 220, 24), Left);
    auto *load = placed(new NetworkDataLoad2(this), "networkDataLoad", QRectF(16, 58, 304, 82));
    load->setCaptionFont(SystemWidgetFonts::font(QStringLiteral("SFProDisplay-Regular"), 8));
    load->setLinesColor(QColor(0xAA, 0xAA, 0xAA));
    networkDataLoad = load;
    QPointer<NetworkDataLoad2> chart(load);
    // Both taps below share this callback, so date and value captions have one font and one
    // colour, and the look element applied last decides. The QPointer guards against a tap that
    // outlives the chart, since both are separate children of this view.
    auto captions = [chart](const std::optional<QFont> &font, const std::optional<QColor> &color) {
        if (!chart)
            return;
        if (font)
            chart->setCaptionFont(*font);
        if (color)
            chart->setCaptionColor(*color);
    };
    m_dateTemplate = new ChartColorTap(this, {}, captions);
    m_valueTemplate = new ChartColorTap(this, {}, captions);
}

// Keeps the chart's lines one point wide on screen: at scale 2 the width is 0.5. A scale of 0
// gives infinity, which falls back to 1.
void NetworkDataContentView2::setScale(double scale)
{
    NetworkDataLoadContentView::setScale(scale);
    const double w = 1.0 / this->scale();
    if (networkDataLoad)
        networkDataLoad->setLineWidth(std::isfinite(w) ? w : 1.0);
    update();
}

QList<QWidget *> NetworkDataContentView2::variantViews(const QString &key) const
{
    if (key == QLatin1String("title"))
        return {totalDownloadTitleLabel};
    if (key == QLatin1String("total"))
        return {totalButton};
    if (key == QLatin1String("date"))
        return {m_dateTemplate};
    if (key == QLatin1String("value"))
        return {m_valueTemplate};
    // Two look elements lead to the same chart widget, so the chart is what receives the settings
    // of both.
    if (key == QLatin1String("graph") || key == QLatin1String("active graph"))
        return {networkDataLoad};
    return {};
}

// --- variant 3: the total above a full-width line graph

NetworkDataContentView3::NetworkDataContentView3(QWidget *parent) : NetworkDataGraphContentView(3, parent)
{
    totalDownloadTitleLabel = makeLabel("totalDownloadTitleLabel", QRectF(16, 14, 224, 16), Left, "title");
    totalDownloadTitleLabel->setText(caption());
    makeTotalButton(QRectF(16, 32, 224, 24), Left);
    auto *graph = placed(new NetworkDataGraph(this), "networkGraph", QRectF(0, 64, 256, 72));
    graph->setColor(QColor(0x9DCE18));
    graph->setFillColor(QColor(255, 255, 255, 26));
    networkGraph = graph;
}

QList<QWidget *> NetworkDataContentView3::variantViews(const QString &key) const
{
    if (key == QLatin1String("title"))
        return {totalDownloadTitleLabel};
    if (key == QLatin1String("total"))
        return {totalButton};
    if (key == QLatin1String("graph"))
        return {networkGraph};
    return {};
}

// --- variant 4: the total above a graph panel with a marked newest point

NetworkDataContentView4::NetworkDataContentView4(QWidget *parent) : NetworkDataGraphContentView(4, parent)
{
    totalDownloadTitleLabel = makeLabel("totalDownloadTitleLabel", QRectF(24, 16, 272, 16), Left, "title");
    totalDownloadTitleLabel->setText(caption());
    makeTotalButton(QRectF(24, 34, 272, 24), Left);
    // 38 strips of 8 points.
    auto *graph = placed(new NetworkDataGraph4(this), "networkGraph", QRectF(8, 68, 304, 100));
    graph->setColor(Qt::white);
    graph->setFillColor(QColor(255, 255, 255, 38));
    graph->setPanel(QColor(255, 255, 255, 38), 8);
    networkGraph = graph;
    QPointer<NetworkDataGraph> g(graph);
    // The marked point is painted by the graph and is no widget, so its look element reaches it
    // through this tap.
    m_pointTap = new ChartColorTap(this, [g](const QColor &c) {
        if (g)
            g->setPointColor(c);
    });
}

// Point marker and reduced height are set here and not in the constructor, so they take effect
// once the chart is configured.
void NetworkDataContentView4::configureChart(int count, NetworkDataLoadDelegate *d)
{
    NetworkDataGraphContentView::configureChart(count, d);
    if (networkGraph) {
        networkGraph->setNeedShowPoint(true);
        networkGraph->setHeightCoeff(0.7);
    }
}

// The graph line stays 2 points wide on screen: 2 at scale 1 and 1 at scale 2. A scale of 0 gives
// no finite width, and the graph then keeps its last one.
void NetworkDataContentView4::setScale(double scale)
{
    NetworkDataGraphContentView::setScale(scale);
    const double w = 2.0 / this->scale();
    if (networkGraph && std::isfinite(w))
        networkGraph->setLineWidth(w);
}

QList<QWidget *> NetworkDataContentView4::variantViews(const QString &key) const
{
    if (key == QLatin1String("title"))
        return {totalDownloadTitleLabel};
    if (key == QLatin1String("total"))
        return {totalButton};
    if (key == QLatin1String("graph"))
        return {networkGraph};
    if (key == QLatin1String("point"))
        return {m_pointTap};
    // The panel behind the graph is painted by the graph itself, so this key leads to the same
    // widget as the graph key.
    if (key == QLatin1String("background"))
        return {networkGraph};
    return {};
}

// --- variant 5: a terminal line and 40 columns of cells under a separator

NetworkDataContentView5::NetworkDataContentView5(QWidget *parent) : NetworkDataLoadContentView(5, parent)
{
    totalDownloadTitleLabel = makeLabel("totalDownloadTitleLabel", QRectF(12, 8, 150, 24), Left, "title");
    totalDownloadTitleLabel->setText(upperCased(caption()) + QLatin1Char(':'));
    makeTotalButton(QRectF(160, 8, 156, 24), Right);
    separateLine = placed(new ShapeView(ShapeView::Style::Fill, this), "separateLine", QRectF(4, 36, 320, 1.2));
    separateLine->setShapeColor(QColor(0x13EC00));
    // 40 columns of 8 points, 5 cells each.
    auto *load = placed(new NetworkDataLoad5(this), "networkDataLoad", QRectF(5, 46, 318, 38));
    // Forty cells of 6 points with 39 gaps of 2 make 240 + 78 = 318, exactly the chart's width; a
    // change to one of these numbers needs the others to follow.
    load->setBarWidth(6);
    load->setLinesColor(QColor(0x13EC00));
    load->setLinesBackgroundColor(QColor(0x13, 0xEC, 0x00, 51));
    networkDataLoad = load;
}

// Gives 1.2 at scale 1, 2.4 at 0.5 and 1 at 2, where 0.6 is raised to the minimum. Dividing by 0
// gives infinity, which is caught and becomes 1.
double NetworkDataContentView5::separatorHeight(double scale)
{
    const double h = 1.2 / scale;
    if (!std::isfinite(h))
        return 1;
    return std::max(1.0, h);
}

// Changes just the height, so the separator's top edge stays put. The value is rounded to whole
// points: 1.2 becomes 1 and 2.4 becomes 2.
void NetworkDataContentView5::setScale(double scale)
{
    NetworkDataLoadContentView::setScale(scale);
    if (!separateLine)
        return;
    const double h = separatorHeight(this->scale());
    QRect g = separateLine->geometry();
    // Whole points in the view; the line's own paint covers its height.
    g.setHeight(std::max(1, int(std::round(h))));
    separateLine->setGeometry(g);
}

// Takes the colour handed in, unlike the base, because this variant defines no accent of its own
// and would get the default black.
void NetworkDataContentView5::totalWindowDidOpen(const QColor &color, bool)
{
    updateRefreshTint(color, true);
    if (totalButton)
        totalButton->setRefreshButtonImageName(QStringLiteral("refresh"));
}

QList<QWidget *> NetworkDataContentView5::variantViews(const QString &key) const
{
    if (key == QLatin1String("title"))
        return {totalDownloadTitleLabel};
    if (key == QLatin1String("total"))
        return {totalButton};
    if (key == QLatin1String("lines"))
        return {networkDataLoad};
    if (key == QLatin1String("separate"))
        return {separateLine};
    return {};
}

// --- variant 6: a total panel, a dotted separator and bars over a grid

NetworkDataContentView6::NetworkDataContentView6(QWidget *parent) : NetworkDataLoadContentView(6, parent)
{
    // Siblings created later lie on top in Qt, so each panel has to be built before the texts or
    // the chart it carries. Built afterwards it would cover them.
    totalBackgroundView = placed(new ShapeView(ShapeView::Style::Fill, this), "totalBackgroundView",
                                 QRectF(8, 8, 296, 60));
    totalBackgroundView->setCornerRadius(10);
    totalBackgroundView->setShapeColor(QColor(0, 0, 0, 26));
    totalDownloadTitleLabel = makeLabel("totalDownloadTitleLabel", QRectF(20, 14, 272, 14), Left, "title");
    totalDownloadTitleLabel->setText(caption());
    makeTotalButton(QRectF(20, 30, 272, 32), Left);
    separateLineView6 = placed(new SeparatorDataLine6(this), "separateLineView6", QRectF(8, 70, 296, 4));
    backgroundGraphImage = placed(new ShapeView(ShapeView::Style::Fill, this), "backgroundGraphImage",
                                  QRectF(8, 78, 296, 114));
    backgroundGraphImage->setCornerRadius(10);
    backgroundGraphImage->setShapeColor(QColor(0, 0, 0, 128));
    auto *load = placed(new NetworkDataLoad6(this), "networkDataLoad", QRectF(18, 90, 278, 92));
    load->setCaptionFont(SystemWidgetFonts::font(QStringLiteral("SFCompactDisplay-Medium"), 8));
    networkDataLoad = load;
    QPointer<NetworkDataLoad6> chart(load);
    m_valuesTap = new ChartColorTap(this, {}, [chart](const std::optional<QFont> &f, const std::optional<QColor> &c) {
        if (!chart)
            return;
        if (f)
            chart->setCaptionFont(*f);
        if (c)
            chart->setCaptionColor(*c);
    });
    // Key and setter names differ here: the scale tap colours the chart's grid, while the grid tap
    // below colours the background of the bars.
    m_scaleTap = new ChartColorTap(this, [chart](const QColor &c) {
        if (chart)
            chart->setGridColor(c);
    });
    m_gridTap = new ChartColorTap(this, [chart](const QColor &c) {
        if (chart)
            chart->setLinesBackgroundColor(c);
    });
    m_linesTap = new ChartColorTap(this, [chart](const QColor &c) {
        if (chart)
            chart->setLinesColor(c);
    });
}

// The caption is rebuilt from the label's present text, so each call adds another trailing space;
// configure the chart once per view.
void NetworkDataContentView6::configureChart(int count, NetworkDataLoadDelegate *d)
{
    NetworkDataLoadContentView::configureChart(count, d);
    if (totalDownloadTitleLabel)
        totalDownloadTitleLabel->setText(upperCased(totalDownloadTitleLabel->text()) + QLatin1Char(' '));
}

// The given colour is not used, since the look supplies this variant's colours; the separator is
// just repainted.
void NetworkDataContentView6::updateTotalColor(const QColor &, bool)
{
    if (separateLineView6)
        separateLineView6->update();
}

QList<QWidget *> NetworkDataContentView6::variantViews(const QString &key) const
{
    if (key == QLatin1String("title"))
        return {totalDownloadTitleLabel};
    if (key == QLatin1String("total"))
        return {totalButton};
    if (key == QLatin1String("title background"))
        return {totalBackgroundView};
    if (key == QLatin1String("values"))
        return {m_valuesTap};
    if (key == QLatin1String("scale"))
        return {m_scaleTap};
    if (key == QLatin1String("lines"))
        return {m_linesTap};
    if (key == QLatin1String("background graph"))
        return {backgroundGraphImage};
    if (key == QLatin1String("grid"))
        return {m_gridTap};
    if (key == QLatin1String("dots color"))
        return {separateLineView6};
    return {};
}

// --- variant 7: stroked texts over 15 wide rounded bars

NetworkDataContentView7::NetworkDataContentView7(QWidget *parent) : NetworkDataLoadContentView(7, parent)
{
    totalDownloadTitleLabel = makeLabel("totalDownloadTitleLabel", QRectF(16, 14, 130, 22), Left, "title");
    totalDownloadTitleLabel->setText(caption());
    totalTitleLabel = makeLabel("totalTitleLabel", QRectF(140, 10, 136, 30), Right, "total");
    // The total and the refresh sign beside it are one button: it lies over
    // the stroked total (which draws the text) and ends with the sign.
    auto *button = makeTotalButton(QRectF(140, 10, 166, 30), Qt::AlignHCenter | Qt::AlignVCenter);
    // The margin leaves 166 - 140 = 26 points at the right, from 280 to 306 in the view. The arrow
    // is centred there, clear of the total label that ends at 276, while the whole button still
    // takes clicks. It is set before the calls below because they redo the layout.
    button->setContentsMargins(140, 0, 0, 0);
    button->setTitle(QString());
    button->setRefreshButtonImageName(QStringLiteral("refresh"));
    // Just the colour is replaced: the arrow turns white whatever the look's total colour is, and
    // the font from makeTotalButton still sets its size.
    button->set(std::nullopt, QColor(Qt::white));
    auto *load = placed(new NetworkDataLoad7(this), "networkDataLoad", QRectF(16, 50, 288, 42));
    // The bars as the look draws them, also before a look is applied: the
    // track's colour for the border of an unselected bar.
    const QColor track(255, 255, 255, 26);
    load->setShapeColorWithBackground(track, QColor(0x19E2B2), track);
    networkDataLoad = load;
}

// Replaces the base version because the total belongs in the stroked label. The base would give
// the button a title again and draw the total twice. The series is still read before the text.
void NetworkDataContentView7::updateTotalTitle(NetworkDataViewModel *viewModel)
{
    if (!viewModel)
        return;
    const auto [dates, values] = viewModel->chartData();
    if (totalTitleLabel)
        totalTitleLabel->setText(viewModel->totalDataText());
    setChartData(dates, values, viewModel->chartPeriod());
}

QList<QWidget *> NetworkDataContentView7::variantViews(const QString &key) const
{
    if (key == QLatin1String("title"))
        return {totalDownloadTitleLabel};
    // The label, not the button, takes the look of the total, so the arrow keeps its white when an
    // appearance is applied.
    if (key == QLatin1String("total"))
        return {totalTitleLabel};
    if (key == QLatin1String("lines"))
        return {networkDataLoad};
    return {};
}

// --- variant 8: a dimmed card, 26 thin bars

NetworkDataContentView8::NetworkDataContentView8(QWidget *parent) : NetworkDataLoadContentView(8, parent)
{
    totalDownloadTitleLabel = makeLabel("totalDownloadTitleLabel", QRectF(24, 14, 170, 24), Left, "title");
    totalDownloadTitleLabel->setText(caption());
    // Overrides the starting colour that makeLabel took from the look table.
    totalDownloadTitleLabel->setTextColor(Qt::white);
    makeTotalButton(QRectF(184, 12, 152, 28), Right);
    // 26 bars of 12 points.
    auto *load = placed(new NetworkDataLoad8(this), "networkDataLoad", QRectF(24, 48, 312, 34));
    load->setLinesColor(Qt::white);
    load->setLinesBackgroundColor(QColor(255, 255, 255, 26));
    load->setActiveColor(accentColor());
    networkDataLoad = load;
}

// Leaves the colours alone and turns the caption to upper case. Repeated calls do no harm, as the
// text is then already in capitals.
void NetworkDataContentView8::updateTotalColor(const QColor &, bool)
{
    if (totalDownloadTitleLabel)
        totalDownloadTitleLabel->setText(upperCased(totalDownloadTitleLabel->text()));
}

// The bars have no key here, so they keep the colours set in the constructor as far as this list
// is concerned.
QList<QWidget *> NetworkDataContentView8::variantViews(const QString &key) const
{
    if (key == QLatin1String("title"))
        return {totalDownloadTitleLabel};
    if (key == QLatin1String("total"))
        return {totalButton};
    return {};
}

// --- layouts

namespace NetworkDataLayouts {

// Built on first use and shared from then on. Each number must match the one that the class's
// constructor passes to its base, because the base looks up its design size here by that number.
const WidgetLayoutTable<NetworkDataContentView> &table()
{
    using T = WidgetLayoutTable<NetworkDataContentView>;
    static const T t(12,
                     {{1, T::build<NetworkDataContentView1>}, {2, T::build<NetworkDataContentView2>},
                      {3, T::build<NetworkDataContentView3>}, {4, T::build<NetworkDataContentView4>},
                      {5, T::build<NetworkDataContentView5>}, {6, T::build<NetworkDataContentView6>},
                      {7, T::build<NetworkDataContentView7>}, {8, T::build<NetworkDataContentView8>}});
    return t;
}

} // namespace NetworkDataLayouts
