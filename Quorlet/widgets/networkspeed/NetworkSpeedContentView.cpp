/*
 * Draws a network speed widget in eight layouts, built on one base view that owns the received and
 * sent labels and the no-internet panel. Constructors place child widgets at fixed design
 * coordinates, and updateTitles finishes set-up such as creating the load bars. Each updateSpeed
 * call carries one sample: the base turns it into text, then the variant feeds its own gauges and
 * graphs. Styling is a separate path, in which updateAppereance stores and applies a look and
 * variantViews answers a string key with the widgets it covers. The table at the end maps variant
 * numbers to builders and gives the base constructor its size.
 */
#include "widgets/networkspeed/NetworkSpeedContentView.h"

#include "appearance/ApplyAppearance.h"
#include "uikit/Formatters.h"
#include "uikit/Localization.h"
#include "uikit/StockBorderShapeView2.h"
#include "widgets/common/ArcGauges.h"
#include "widgets/common/BatteryLevelViews.h"
#include "widgets/common/EventsBackgroundView.h"
#include "widgets/common/NetworkSpeedLine.h"
#include "widgets/common/ShapeViews.h"
#include "widgets/common/SystemWidgetFonts.h"
#include "widgets/common/ValueLabel.h"
#include "widgets/networkspeed/NetworkSpeedLooks.h"
#include "widgets/networkspeed/SpeedViews.h"

#include <QPainter>
#include <QRandomGenerator>
#include <algorithm>
#include <cmath>

namespace {
const auto Left = Qt::AlignLeft | Qt::AlignVCenter;
const auto Center = Qt::AlignHCenter | Qt::AlignVCenter;

// Names and positions a freshly made widget and hands it back with its own type, so creation and
// assignment fit in one expression. The frame is rounded to whole pixels by toRect, because widget
// geometry is integral.
template<class T>
T *placed(T *w, const char *name, const QRectF &frame)
{
    w->setObjectName(QLatin1String(name));
    w->setGeometry(frame.toRect());
    return w;
}

// Received traffic points down and sent traffic points up; the variants that show arrows rely on
// this one mapping.
NetworkGlyphView *arrow(QWidget *parent, bool received, const char *name, const QRectF &frame)
{
    return placed(new NetworkGlyphView(received ? NetworkGlyphView::Glyph::ArrowDown : NetworkGlyphView::Glyph::ArrowUp,
                                       parent),
                  name, frame);
}

// A QList of a derived pointer type does not convert to QList<QWidget *>, so the pointers are
// copied one by one. The result is a new list, which lets callers append an icon without touching
// the source.
template<class List>
QList<QWidget *> widgets(const List &list)
{
    QList<QWidget *> out;
    for (auto *w : list)
        out << w;
    return out;
}
} // namespace

// --- texts

namespace NetworkSpeedFigures {
// Both directions share one unit so their figures can be compared. Either one above 1,000,000
// switches both: 2,500,000 received and 40,000 sent gives MB, with values 2.5 and 0.04. Exactly
// 1,000,000 still counts as KB.
QString unitFor(double received, double sent)
{
    return received / 1000000.0 > 1 || sent / 1000000.0 > 1 ? QStringLiteral("MB") : QStringLiteral("KB");
}

// Units are decimal, so 2048 bytes per second is 2.048 KB. Whatever is not "MB" is divided by
// 1000, which makes KB the fallback.
double inUnit(double bytesPerSecond, const QString &unit)
{
    return bytesPerSecond / (unit == QLatin1String("MB") ? 1000000.0 : 1000.0);
}

// NaN and infinity are replaced by zero before formatting, so a bad reading never reaches the
// label as text.
QString valueText(double value)
{
    return fixedPointText(2, std::isfinite(value) ? value : 0.0);
}

// The translated string needs a %1 placeholder, which arg replaces with the unit; without it the
// unit would not appear. The same holds for sentTitle.
QString receivedTitle(const QString &unit)
{
    return Localization::localized(QStringLiteral("received.label")).arg(unit);
}

QString sentTitle(const QString &unit)
{
    return Localization::localized(QStringLiteral("sent.label")).arg(unit);
}
} // namespace NetworkSpeedFigures

// --- no-internet panel

NoInternetPanel::NoInternetPanel(QWidget *parent) : QWidget(parent)
{
    setAttribute(Qt::WA_TranslucentBackground);
}

// An unchanged colour returns early, so repeated styling passes cause no extra repaint.
void NoInternetPanel::setBackgroundColor(const QColor &color)
{
    if (m_color == color)
        return;
    m_color = color;
    update();
}

// The frame is in the panel's own coordinates. Callers pass the icon's geometry, which fits
// because the icon is a child of the panel.
void NoInternetPanel::setBadge(const QRectF &frame, bool dark)
{
    if (m_badge == frame && m_badgeDark == dark)
        return;
    m_badge = frame;
    m_badgeDark = dark;
    update();
}

// Paints the rounded tint first and the badge disc over it. The icon is a child widget, so Qt
// draws it after this and it ends up on top of both.
void NoInternetPanel::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(m_color);
    p.drawRoundedRect(QRectF(rect()), m_radius, m_radius);
    // An empty badge frame means no disc. Otherwise the disc reaches 4 beyond the icon on each
    // side, so a 24 wide icon sits on a circle 32 across.
    if (!m_badge.isEmpty()) {
        p.setBrush(m_badgeDark ? QColor(0x1C, 0x1C, 0x20, 190) : QColor(255, 255, 255, 200));
        p.drawEllipse(m_badge.adjusted(-4, -4, 4, 4));
    }
}

// --- base

NetworkSpeedContentView::NetworkSpeedContentView(int variant, QWidget *parent)
    : WidgetContentView(parent), m_variant(variant)
{
    setAttribute(Qt::WA_TranslucentBackground);
    setDrawsBackgroundCard(true);
    // The size has to be set here because variant constructors run afterwards and some use rect()
    // as the frame for a border or for the no-internet panel.
    resize(NetworkSpeedLayouts::table().designSize(variant));
}

NetworkSpeedContentView::~NetworkSpeedContentView() = default;

// Changes only the captions, not the figures. Variants with late set-up call this first and then
// do their own work.
void NetworkSpeedContentView::updateTitles(const QString &unit)
{
    if (receivedLabel)
        receivedLabel->setText(NetworkSpeedFigures::receivedTitle(unit));
    if (sentLabel)
        sentLabel->setText(NetworkSpeedFigures::sentTitle(unit));
}

// One colour yields three strengths by scaling its own alpha: values keep it whole, captions get
// 75% and the panel 10%. A colour with alpha 0.8 therefore gives captions 0.6 and the panel 0.08.
void NetworkSpeedContentView::updateColors(const QColor &color, bool isWhite)
{
    QColor caption = color;
    caption.setAlphaF(color.alphaF() * 0.75f);
    for (ValueLabel *l : {receivedLabel.data(), sentLabel.data()})
        if (l)
            l->setTextColor(caption);
    for (ValueLabel *l : {receivedValueLabel.data(), sentValueLabel.data()})
        if (l)
            l->setTextColor(color);
    if (noInternetView) {
        QColor tint = color;
        tint.setAlphaF(color.alphaF() * 0.1f);
        noInternetView->setBackgroundColor(tint);
    }
    // The icon is created together with the panel and is its child, so an existing icon implies an
    // existing panel and the second pointer needs no check of its own. A white scheme takes the
    // plain image on a dark disc.
    if (noInternetIcon) {
        noInternetIcon->setImageName(isWhite ? QStringLiteral("NoInternet") : QStringLiteral("NoInternet_black"));
        noInternetView->setBadge(noInternetIcon->geometry(), isWhite);
    }
}

// Shared first step for the variants: shows or hides the no-internet panel and writes captions and
// figures. The two fractions are ignored here; variant 1 puts them to use itself.
void NetworkSpeedContentView::updateSpeed(bool isConnected, double received, double, double sent, double)
{
    // The panel should be hidden exactly when there is a connection. isHidden() tells the panel's
    // own state even while the window is not shown, which isVisible() would not.
    if (noInternetView && noInternetView->isHidden() != isConnected)
        noInternetView->setHidden(isConnected);
    // The unit is chosen anew for each sample, so captions and figures must change together.
    // Calling updateTitles here instead would run the variants' set-up, and variant 7 would return
    // its gauges to zero at every sample.
    const QString unit = NetworkSpeedFigures::unitFor(received, sent);
    if (receivedLabel)
        receivedLabel->setText(NetworkSpeedFigures::receivedTitle(unit));
    if (sentLabel)
        sentLabel->setText(NetworkSpeedFigures::sentTitle(unit));
    if (receivedValueLabel)
        receivedValueLabel->setText(NetworkSpeedFigures::valueText(NetworkSpeedFigures::inUnit(received, unit)));
    if (sentValueLabel)
        sentValueLabel->setText(NetworkSpeedFigures::valueText(NetworkSpeedFigures::inUnit(sent, unit)));
}

// The floor of 256,000 keeps light traffic from filling a gauge: 25,600 bytes per second alone
// shows as 10%. It also means the result can be divided by without a check for zero.
double NetworkSpeedContentView::scaleMaximum(double a, double b, double c)
{
    return std::max({a, b, c, 256000.0});
}

// Feeds a single connected sample, shown in KB as 1.024 received and 2.048 sent before rounding.
void NetworkSpeedContentView::makePreviewData()
{
    updateSpeed(true, 1024, 0.5, 2048, 0.25);
}

// Pushes count samples through updateSpeed so that graphs have a history to draw. Each speed lies
// from 100,000 up to but below 600,000, is the same in both directions and so stays in KB. A count
// of zero or less does nothing.
void NetworkSpeedContentView::randomPreview(int count)
{
    for (int i = 0; i < count; ++i) {
        const double r = 100000.0 + QRandomGenerator::global()->bounded(500000.0);
        updateSpeed(true, r, 0.5, r, 0.25);
    }
}

std::shared_ptr<WidgetAppereanceInfo> NetworkSpeedContentView::defaultAppereance() const
{
    return NetworkSpeedLooks::build(m_variant);
}

QStringList NetworkSpeedContentView::sortTitles() const
{
    return NetworkSpeedLooks::sortTitles(m_variant);
}

// A variant lists just the widgets behind its own keys; elementViews gets that list along with the
// key and decides the final answer.
QList<QWidget *> NetworkSpeedContentView::viewsforAppereanceKey(const QString &key) const
{
    return elementViews(key, variantViews(key));
}

void NetworkSpeedContentView::updateAppereance(const std::shared_ptr<WidgetAppereanceInfo> &appearance,
                                               bool isWhite)
{
    // Both arguments are kept so that reapplyAppereance can repeat the pass once a variant has
    // created more widgets.
    m_appearance = appearance;
    m_appearanceIsWhite = isWhite;
    ::updateAppereance(this, appearance, isWhite);
    // Variants styled by their look keep the panel in the form's tint; the
    // window's colour pass (updateColors) is theirs to skip.
    if (noInternetView && m_variant != 8)
        noInternetView->setBackgroundColor(isWhite ? QColor(255, 255, 255, 26) : QColor(0, 0, 0, 26));
    // Variant 8 is left out because its updateColors sets a gold icon and tint, which this step
    // would overwrite.
    if (noInternetIcon && m_variant != 8) {
        noInternetIcon->setImageName(isWhite ? QStringLiteral("NoInternet") : QStringLiteral("NoInternet_black"));
        noInternetView->setBadge(noInternetIcon->geometry(), isWhite);
    }
}

// Does nothing until a first appearance has been stored, so updateTitles may come before or after
// styling. The stored pointer is passed by reference and assigned to itself, which shared_ptr
// allows.
void NetworkSpeedContentView::reapplyAppereance()
{
    if (m_appearance)
        updateAppereance(m_appearance, m_appearanceIsWhite);
}

// Creates a label as a child of this view and gives it a starting font and colour from the
// variant's look table. The key should be one that variantViews also answers, so that later
// styling reaches the same label. A key not found in the table leaves the label's defaults in
// place.
ValueLabel *NetworkSpeedContentView::makeLabel(const char *name, const QRectF &frame, Qt::Alignment alignment,
                                               const char *lookKey, std::optional<CalculateFontSizeStyle> fitting)
{
    auto *label = placed(new ValueLabel(this), name, frame);
    label->setAlignment(alignment);
    if (fitting)
        label->setFontFittingStyle(*fitting);
    // The light colours serve as the initial ones; an appearance applied later can replace them.
    if (const auto *e = SystemLooks::find(NetworkSpeedLooks::table(m_variant), QLatin1String(lookKey))) {
        label->setFont(SystemWidgetFonts::font(e->fontName, e->fontSize));
        if (e->primary)
            label->setTextColor(e->primary->light);
        // The secondary colour acts as a stroke only for bordered labels, so other kinds that
        // carry one are left without it.
        if (e->secondary && e->kind == SystemLooks::Kind::BorderedLabel)
            label->setStrokeColor(e->secondary->light);
    }
    return label;
}

// Variant constructors call this after creating their other widgets, because later siblings are
// stacked above earlier ones and the panel has to cover them. The icon is centred in panel
// coordinates: a 104 by 88 panel puts the 24 wide icon at 40, 32.
void NetworkSpeedContentView::makeNoInternetView(const QRectF &frame, double cornerRadius)
{
    noInternetView = placed(new NoInternetPanel(this), "noInternetView", frame);
    noInternetView->setCornerRadius(cornerRadius);
    const double side = 24;
    noInternetIcon = placed(new NetworkGlyphView(NetworkGlyphView::Glyph::NoInternet, noInternetView), "noInternetIcon",
                            QRectF((frame.width() - side) / 2, (frame.height() - side) / 2, side, side));
    // The icon must already have its geometry here, since the badge disc is derived from it.
    noInternetView->setBadge(noInternetIcon->geometry(), true);
    // Starts hidden; the first updateSpeed without a connection reveals it.
    noInternetView->hide();
}

// --- variant 1

NetworkSpeedContentView1::NetworkSpeedContentView1(QWidget *parent) : NetworkSpeedContentView(1, parent)
{
    // The first pass builds the received half at x 8, the second the same half for sent at x 128.
    // The locals are stored in members at the end of each pass, so both halves keep identical
    // offsets.
    for (bool received : {true, false}) {
        const double x = received ? 8 : 128;
        auto *line = placed(new NetworkSpeedLine(this), received ? "recievedLine" : "sentLine", QRectF(x, 8, 20, 48));
        // Ten is half the track's width of 20, so a new frame width calls for a new radius too.
        line->setTrackCornerRadius(10);
        line->setLineLayerCornerRadius(8);
        line->updateProgress(0, 16);
        auto *image = arrow(this, received, received ? "receivedArrowImage" : "sentArrowImage",
                            QRectF(x + 26, 12, 12, 12));
        auto *caption = makeLabel(received ? "receivedLabel" : "sentLabel", QRectF(x + 38, 10, 74, 16), Left, "info");
        auto *value = makeLabel(received ? "receivedValueLabel" : "sentValueLabel", QRectF(x + 26, 28, 84, 26), Left,
                                "value");
        if (received) {
            recievedLine = line;
            receivedArrowImage = image;
            receivedLabel = caption;
            receivedValueLabel = value;
        } else {
            sentLine = line;
            sentArrowImage = image;
            sentLabel = caption;
            sentValueLabel = value;
        }
    }
    makeNoInternetView(QRectF(rect()), 8);
}

// Takes the fractions supplied by the caller for its lines, whereas other variants with gauges
// work out shares from scaleMaximum.
void NetworkSpeedContentView1::updateSpeed(bool isConnected, double received, double receivedFraction, double sent,
                                           double sentFraction)
{
    NetworkSpeedContentView::updateSpeed(isConnected, received, receivedFraction, sent, sentFraction);
    recievedLine->updateProgress(receivedFraction, 16);
    sentLine->updateProgress(sentFraction, 16);
}

// These strings have to match the keys of the variant's look table. An unknown key gives an empty
// list, so nothing is returned for it rather than a wrong widget.
QList<QWidget *> NetworkSpeedContentView1::variantViews(const QString &key) const
{
    if (key == QLatin1String("value"))
        return {receivedValueLabel, sentValueLabel};
    if (key == QLatin1String("sent color"))
        return {sentLine, sentArrowImage};
    if (key == QLatin1String("receive color"))
        return {recievedLine, receivedArrowImage};
    if (key == QLatin1String("info"))
        return {receivedLabel, sentLabel};
    return {};
}

// --- variant 2

NetworkSpeedContentView2::NetworkSpeedContentView2(QWidget *parent) : NetworkSpeedContentView(2, parent)
{
    // Created first so that it lies beneath the other children.
    borderView = placed(new StockBorderShapeView2(this), "borderView", QRectF(rect()));
    for (bool received : {true, false}) {
        auto *line = placed(new NetworkSpeedLine(this), received ? "recievedLine" : "sentLine",
                            QRectF(received ? 12 : 36, 12, 20, 88));
        line->setTrackCornerRadius(10);
        line->setLineLayerCornerRadius(8);
        line->setBackgroundFillColor(QColor(128, 128, 128, 40));
        line->updateProgress(0, 16);
        // Sets the top of each text block; the value sits 16 below its caption, at 30 for received
        // and 76 for sent.
        const double y = received ? 14 : 60;
        auto *icon = arrow(this, received, received ? "recievedIcon" : "sentIcon", QRectF(64, y + 1, 12, 12));
        auto *caption = makeLabel(received ? "receivedLabel" : "sentLabel", QRectF(78, y, 76, 14), Left, "info");
        auto *value = makeLabel(received ? "receivedValueLabel" : "sentValueLabel", QRectF(64, y + 16, 88, 24), Left,
                                received ? "receive value" : "sent value");
        if (received) {
            recievedLine = line;
            recievedIcon = icon;
            receivedLabel = caption;
            receivedValueLabel = value;
        } else {
            sentLine = line;
            sentIcon = icon;
            sentLabel = caption;
            sentValueLabel = value;
        }
    }
    speedGraph = placed(new SpeedGraph2(this), "speedGraph", QRectF(156, 12, 104, 88));
    // Covers the graph alone, with the same frame, so the figures stay readable while offline.
    makeNoInternetView(QRectF(156, 12, 104, 88), 4);
    // Has to come after borderView exists, because this class's setScale writes the border width.
    setScale(1.0);
}

void NetworkSpeedContentView2::updateSpeed(bool isConnected, double received, double receivedFraction, double sent,
                                           double sentFraction)
{
    NetworkSpeedContentView::updateSpeed(isConnected, received, receivedFraction, sent, sentFraction);
    speedGraph->addSentValue(sent);
    speedGraph->addReceivedValue(received);
    // The graph's history is left out by passing 0, so only the present sample sets the scale.
    // With 512,000 received and 128,000 sent the lines stand at 1.0 and 0.25; the faster direction
    // is full whenever it reaches 256,000.
    const double scale = scaleMaximum(0, sent, received);
    recievedLine->updateProgress(received / scale, 16);
    sentLine->updateProgress(sent / scale, 16);
}

// The border is thinned as the view grows, so it keeps its apparent width: scale 2 gives 0.5. A
// scale of zero makes the quotient infinite, and the width falls back to 1.
void NetworkSpeedContentView2::setScale(double scale)
{
    NetworkSpeedContentView::setScale(scale);
    const double w = 1.0 / this->scale();
    borderView->setBorderWidth(std::isfinite(w) ? w : 1.0);
}

QList<QWidget *> NetworkSpeedContentView2::variantViews(const QString &key) const
{
    auto *graph = const_cast<SpeedGraph2 *>(speedGraph.data());
    if (key == QLatin1String("receive value"))
        return {receivedValueLabel};
    if (key == QLatin1String("sent value"))
        return {sentValueLabel};
    if (key == QLatin1String("info"))
        return {receivedLabel, sentLabel};
    // If the graph is gone, the list holds a null entry in its place instead of being shorter.
    if (key == QLatin1String("receive color"))
        return {recievedLine, recievedIcon, graph ? graph->receivedView() : nullptr};
    if (key == QLatin1String("sent color"))
        return {sentLine, sentIcon, graph ? graph->sentView() : nullptr};
    // The grid key reaches the graph as a whole, while its two curves are coloured through their
    // own views under the colour keys.
    if (key == QLatin1String("grid"))
        return {speedGraph};
    return {};
}

// --- variant 3

NetworkSpeedContentView3::NetworkSpeedContentView3(QWidget *parent) : NetworkSpeedContentView(3, parent)
{
    receiveImageView = arrow(this, true, "receiveImageView", QRectF(16, 13, 12, 12));
    receivedLabel = makeLabel("receivedLabel", QRectF(32, 11, 96, 16), Left, "info");
    receivedValueLabel = makeLabel("receivedValueLabel", QRectF(16, 28, 112, 24), Left, "value");
    sentImageView = arrow(this, false, "sentImageView", QRectF(136, 13, 12, 12));
    sentLabel = makeLabel("sentLabel", QRectF(152, 11, 96, 16), Left, "info");
    sentValueLabel = makeLabel("sentValueLabel", QRectF(136, 28, 112, 24), Left, "value");
    speedLine = placed(new NetworkSpeedLoad3(this), "speedLine", QRectF(16, 60, 224, 40));
    // Extends 4 beyond the speed line on each side, so the line is fully covered.
    makeNoInternetView(QRectF(12, 56, 232, 48), 6);
}

// The bars are created on the first call only; the check on linesSent keeps later unit changes
// from building them again. Bars made now missed any earlier styling, hence the second pass over
// the stored appearance.
void NetworkSpeedContentView3::updateTitles(const QString &unit)
{
    NetworkSpeedContentView::updateTitles(unit);
    if (speedLine->linesSent().isEmpty()) {
        speedLine->createLines(20);
        reapplyAppereance();
    }
}

void NetworkSpeedContentView3::updateSpeed(bool isConnected, double received, double receivedFraction, double sent,
                                           double sentFraction)
{
    NetworkSpeedContentView::updateSpeed(isConnected, received, receivedFraction, sent, sentFraction);
    // Raw speeds go in without a maximum, unlike the loads of variants 5, 7 and 8. The flag is
    // true for sent and false for received.
    speedLine->addValue(sent, true);
    speedLine->addValue(received, false);
}

QList<QWidget *> NetworkSpeedContentView3::variantViews(const QString &key) const
{
    if (key == QLatin1String("value"))
        return {receivedValueLabel, sentValueLabel};
    if (key == QLatin1String("info"))
        return {receivedLabel, sentLabel};
    // Before updateTitles has created the bars this holds just the arrow, which is why the look is
    // applied again afterwards.
    if (key == QLatin1String("receive color"))
        return widgets(speedLine->linesReceived()) << receiveImageView;
    if (key == QLatin1String("sent color"))
        return widgets(speedLine->linesSent()) << sentImageView;
    return {};
}

// --- variant 4

NetworkSpeedContentView4::NetworkSpeedContentView4(QWidget *parent) : NetworkSpeedContentView(4, parent)
{
    receivedLabel = makeLabel("receivedLabel", QRectF(16, 20, 104, 16), Left, "info");
    receivedValueLabel = makeLabel("receivedValueLabel", QRectF(16, 36, 104, 26), Left, "received value");
    sentLabel = makeLabel("sentLabel", QRectF(16, 74, 104, 16), Left, "info");
    sentValueLabel = makeLabel("sentValueLabel", QRectF(16, 90, 104, 26), Left, "sent value");
    // Shares the graph's frame and is created before it, so it lies directly behind.
    backgroundGraph = placed(new ShapeView(ShapeView::Style::Fill, this), "backgroundGraph", QRectF(128, 16, 256, 104));
    backgroundGraph->setCornerRadius(8);
    speedGraph = placed(new SpeedGraph2(this), "speedGraph", QRectF(128, 16, 256, 104));
    makeNoInternetView(QRectF(128, 16, 256, 104), 8);
}

void NetworkSpeedContentView4::updateTitles(const QString &unit)
{
    NetworkSpeedContentView::updateTitles(unit);
    // These setters are repeated at each title update and simply assign the same values again.
    speedGraph->setCornerRadius(8);
    speedGraph->setNeedFillLines(true);
    speedGraph->setNeedShowPoint(true);
    speedGraph->setNeedVerticalLines(false);
    speedGraph->setGraphLineWidth(2);
    // The panel behind shows through: the graph's own background stays clear.
    speedGraph->setShapeColor(Qt::transparent);
}

void NetworkSpeedContentView4::updateSpeed(bool isConnected, double received, double receivedFraction, double sent,
                                           double sentFraction)
{
    NetworkSpeedContentView::updateSpeed(isConnected, received, receivedFraction, sent, sentFraction);
    speedGraph->addSentValue(sent);
    speedGraph->addReceivedValue(received);
}

// The base pass comes first because it hands colours to the graph's sent and received views; the
// graph is then told to refresh from them.
void NetworkSpeedContentView4::updateAppereance(const std::shared_ptr<WidgetAppereanceInfo> &appearance,
                                                bool isWhite)
{
    NetworkSpeedContentView::updateAppereance(appearance, isWhite);
    speedGraph->updateColors();
}

QList<QWidget *> NetworkSpeedContentView4::variantViews(const QString &key) const
{
    auto *graph = const_cast<SpeedGraph2 *>(speedGraph.data());
    if (key == QLatin1String("received value"))
        return {receivedValueLabel};
    if (key == QLatin1String("sent value"))
        return {sentValueLabel};
    if (key == QLatin1String("sent color"))
        return {graph->sentView()};
    if (key == QLatin1String("receive color"))
        return {graph->receivedView()};
    if (key == QLatin1String("info"))
        return {receivedLabel, sentLabel};
    if (key == QLatin1String("graph background"))
        return {backgroundGraph};
    return {};
}

// --- variant 5

NetworkSpeedContentView5::NetworkSpeedContentView5(QWidget *parent) : NetworkSpeedContentView(5, parent)
{
    titleLabel = makeLabel("titleLabel", QRectF(12, 6, 304, 22), Left, "title");
    // Set once here, as this title does not depend on the unit.
    titleLabel->setText(Localization::localized(QStringLiteral("NETWORK SPEED")));
    separateLine = placed(new ShapeView(ShapeView::Style::Fill, this), "separateLine", QRectF(12, 32, 304, 1));
    receivedLabel = makeLabel("receivedLabel", QRectF(12, 42, 92, 14), Left, "receive info");
    receivedValueLabel = makeLabel("receivedValueLabel", QRectF(12, 58, 92, 20), Left, "receive value");
    speedGraphReceived = placed(new SpeedGraph5(this), "speedGraphReceived", QRectF(108, 40, 208, 40));
    sentLabel = makeLabel("sentLabel", QRectF(12, 90, 92, 14), Left, "sent info");
    sentValueLabel = makeLabel("sentValueLabel", QRectF(12, 106, 92, 20), Left, "sent value");
    speedGraphSent = placed(new SpeedGraph5(this), "speedGraphSent", QRectF(108, 88, 208, 40));
    // Spans both graphs, from 40 to 128, including the gap between them.
    makeNoInternetView(QRectF(108, 40, 208, 88), 4);
    setScale(1.0);
}

// The sent graph lies below the received one and is flipped, so the two mirror each other across
// the gap.
void NetworkSpeedContentView5::updateTitles(const QString &unit)
{
    NetworkSpeedContentView::updateTitles(unit);
    speedGraphSent->setIsUpsideDown(true);
}

void NetworkSpeedContentView5::updateSpeed(bool isConnected, double received, double receivedFraction, double sent,
                                           double sentFraction)
{
    NetworkSpeedContentView::updateSpeed(isConnected, received, receivedFraction, sent, sentFraction);
    // An empty history has no largest element, and max_element would return an end iterator that
    // must not be read, so zero stands in.
    auto top = [](const std::vector<double> &v) { return v.empty() ? 0.0 : *std::max_element(v.begin(), v.end()); };
    const double history = std::max(top(speedGraphSent->values()), top(speedGraphReceived->values()));
    // One maximum serves both graphs, so equal heights mean equal speeds. With a past peak of
    // 900,000, a sample of 300,000 sent and 450,000 received is measured against 900,000, giving a
    // third and a half.
    const double maximum = scaleMaximum(history, sent, received);
    speedGraphSent->addValue(sent, maximum);
    speedGraphReceived->addValue(received, maximum);
}

// The line gets thicker when the view shrinks: scale 0.5 gives height 2, and 0.8 gives 1.25,
// rounded up to 2. Scales above 1 stay at height 1. A scale of zero has no finite inverse, so the
// previous height remains.
void NetworkSpeedContentView5::setScale(double scale)
{
    NetworkSpeedContentView::setScale(scale);
    const double inverse = 1.0 / this->scale();
    if (!std::isfinite(inverse))
        return;
    m_separatorHeight = std::max(1.0, inverse);
    separateLine->setGeometry(12, 32, 304, int(std::ceil(m_separatorHeight)));
}

QList<QWidget *> NetworkSpeedContentView5::variantViews(const QString &key) const
{
    if (key == QLatin1String("title"))
        return {titleLabel};
    if (key == QLatin1String("sent value"))
        return {sentValueLabel};
    if (key == QLatin1String("sent info"))
        return {sentLabel};
    if (key == QLatin1String("receive value"))
        return {receivedValueLabel};
    if (key == QLatin1String("receive info"))
        return {receivedLabel};
    if (key == QLatin1String("sent color"))
        return {speedGraphSent};
    if (key == QLatin1String("receive color"))
        return {speedGraphReceived};
    if (key == QLatin1String("separate"))
        return {separateLine};
    return {};
}

// --- variant 6

NetworkSpeedContentView6::NetworkSpeedContentView6(QWidget *parent) : NetworkSpeedContentView(6, parent)
{
    // The sent half repeats the received one 152 further right. In each pass the background is
    // created first, so the gauge, icon and labels lie above it.
    for (bool received : {true, false}) {
        const double x = received ? 12 : 164;
        auto *back = placed(new ShapeView(ShapeView::Style::Fill, this),
                            received ? "recieveBackground" : "sentBackground", QRectF(x, 8, 144, 60));
        back->setCornerRadius(8);
        // The background answers the same colour key as the gauge, so the low alpha is what sets
        // it apart from the gauge in front.
        back->setAlphaValue(0.15);
        auto *gauge = placed(new NetworkSpeedLoad6(this), received ? "recieveLine" : "sentLine",
                             QRectF(x + 8, 20, 48, 40));
        auto *icon = arrow(this, received, received ? "receivedIcon" : "sentIcon", QRectF(x + 26, 42, 12, 12));
        // The two value labels here are given a font fitting style; the other labels in these
        // layouts keep the size from the look table.
        auto *value = makeLabel(received ? "receivedValueLabel" : "sentValueLabel", QRectF(x + 64, 14, 76, 30), Left,
                                received ? "receive value" : "sent value", CalculateFontSizeStyle::networkSpeed6);
        auto *caption = makeLabel(received ? "receivedLabel" : "sentLabel", QRectF(x + 64, 44, 76, 14), Left,
                                  received ? "receive info" : "sent info");
        if (received) {
            recieveBackground = back;
            recieveLine = gauge;
            receivedIcon = icon;
            receivedValueLabel = value;
            receivedLabel = caption;
        } else {
            sentBackground = back;
            sentLine = gauge;
            sentIcon = icon;
            sentValueLabel = value;
            sentLabel = caption;
        }
    }
    underLine = placed(new ShapeView(ShapeView::Style::Fill, this), "underLine", QRectF(12, 76, 296, 1));
    speedGraphView = placed(new NetworkSpeedGraph6(this), "speedGraphView", QRectF(12, 84, 296, 36));
    makeNoInternetView(QRectF(12, 82, 296, 40), 6);
}

// Bars are configured once, then given the current scale, and only then styled, since variantViews
// can list them from this point on.
void NetworkSpeedContentView6::updateTitles(const QString &unit)
{
    NetworkSpeedContentView::updateTitles(unit);
    if (speedGraphView->linesSent().isEmpty()) {
        speedGraphView->configure(16);
        speedGraphView->setScale(scale());
        reapplyAppereance();
    }
}

void NetworkSpeedContentView6::updateSpeed(bool isConnected, double received, double receivedFraction, double sent,
                                           double sentFraction)
{
    NetworkSpeedContentView::updateSpeed(isConnected, received, receivedFraction, sent, sentFraction);
    // The sample joins the history before the peak is read, the reverse of variants 5, 7 and 8.
    // The peak is unaffected, because scaleMaximum takes the present speeds into account either
    // way.
    speedGraphView->addValue(true, sent);
    speedGraphView->addValue(false, received);
    auto top = [](const std::vector<double> &v) { return v.empty() ? 0.0 : *std::max_element(v.begin(), v.end()); };
    const double m = std::max(top(speedGraphView->valuesSent()), top(speedGraphView->valuesReceived()));
    const double K = scaleMaximum(m, sent, received);
    // While a peak of 1,000,000 remains in the history, a sample of 250,000 shows as 0.25.
    sentLine->setPercent(sent / K);
    recieveLine->setPercent(received / K);
}

void NetworkSpeedContentView6::setScale(double scale)
{
    NetworkSpeedContentView::setScale(scale);
    speedGraphView->setScale(this->scale());
}

QList<QWidget *> NetworkSpeedContentView6::variantViews(const QString &key) const
{
    if (key == QLatin1String("receive value"))
        return {receivedValueLabel};
    if (key == QLatin1String("receive info"))
        return {receivedLabel};
    if (key == QLatin1String("sent value"))
        return {sentValueLabel};
    if (key == QLatin1String("sent info"))
        return {sentLabel};
    if (key == QLatin1String("underLine"))
        return {underLine};
    // The fixed widgets come first and the bars follow; the bar part is empty until updateTitles
    // has configured the graph.
    if (key == QLatin1String("receive color"))
        return QList<QWidget *>{recieveLine, recieveBackground, receivedIcon} + widgets(speedGraphView->linesReceived());
    if (key == QLatin1String("sent color"))
        return QList<QWidget *>{sentLine, sentBackground, sentIcon} + widgets(speedGraphView->linesSent());
    return {};
}

// --- variant 7

NetworkSpeedContentView7::NetworkSpeedContentView7(QWidget *parent) : NetworkSpeedContentView(7, parent)
{
    for (bool received : {true, false}) {
        // Each column is laid out around its centre line, so offsets are half widths: the 88 wide
        // gauge starts at cx - 44 and the 152 wide labels at cx - 76.
        const double cx = received ? 80 : 240;
        auto *gauge = placed(new CPULoadLine7(this), received ? "receivedLine" : "sentLine",
                             QRectF(cx - 44, 8, 88, 88));
        auto *icon = arrow(this, received, received ? "receivedIcon" : "sentIcon", QRectF(cx - 8, 68, 16, 16));
        auto *value = makeLabel(received ? "receivedValueLabel" : "sentValueLabel", QRectF(cx - 76, 98, 152, 32),
                                Center, "value");
        auto *caption = makeLabel(received ? "receivedLabel" : "sentLabel", QRectF(cx - 76, 130, 152, 20), Center,
                                  "info");
        auto *load = placed(new NetworkSpeedLoad7(this), received ? "receivedLoad" : "sentLoad",
                            QRectF(cx - 46, 158, 92, 32));
        if (received) {
            receivedLine = gauge;
            receivedIcon = icon;
            receivedValueLabel = value;
            receivedLabel = caption;
            receivedLoad = load;
        } else {
            sentLine = gauge;
            sentIcon = icon;
            sentValueLabel = value;
            sentLabel = caption;
            sentLoad = load;
        }
    }
    makeNoInternetView(QRectF(rect()), 12);
}

// Returns both gauges to zero on every call, not just the first, so they stay there until the next
// sample. The bars are created once, with sentLoad standing for both loads in the check.
void NetworkSpeedContentView7::updateTitles(const QString &unit)
{
    NetworkSpeedContentView::updateTitles(unit);
    receivedLine->setPercent(0);
    sentLine->setPercent(0);
    if (sentLoad->lines().isEmpty()) {
        sentLoad->createLines(8);
        receivedLoad->createLines(8);
        reapplyAppereance();
    }
}

// Does not call the base, so labels and panel keep what the look gave them and only the gauges
// learn whether the scheme is white.
void NetworkSpeedContentView7::updateColors(const QColor &, bool isWhite)
{
    sentLine->updateIsWhite(isWhite);
    receivedLine->updateIsWhite(isWhite);
}

void NetworkSpeedContentView7::updateSpeed(bool isConnected, double received, double receivedFraction, double sent,
                                           double sentFraction)
{
    NetworkSpeedContentView::updateSpeed(isConnected, received, receivedFraction, sent, sentFraction);
    auto top = [](const std::vector<double> &v) { return v.empty() ? 0.0 : *std::max_element(v.begin(), v.end()); };
    const double history = std::max(top(sentLoad->values()), top(receivedLoad->values()));
    // Both gauges share this maximum: with a past peak of 800,000, a sample of 200,000 moves the
    // needle to 0.25. The shares are then narrowed to float, so a percent held as a float compares
    // equal to the share it came from.
    const double maximum = scaleMaximum(history, sent, received);
    // The gauge swings its needle at every call: an unchanged share stays put.
    for (auto [gauge, share] : {std::pair{sentLine.data(), float(sent / maximum)},
                                std::pair{receivedLine.data(), float(received / maximum)}})
        if (gauge->percent() != share)
            gauge->setPercent(share);
    // The bars receive the sample after the gauges, so from the next call on it counts as history.
    sentLoad->addValue(sent, maximum);
    receivedLoad->addValue(received, maximum);
}

// The base pass does not pass the white flag to the gauges, so it is given to them here as well.
void NetworkSpeedContentView7::updateAppereance(const std::shared_ptr<WidgetAppereanceInfo> &appearance,
                                                bool isWhite)
{
    NetworkSpeedContentView::updateAppereance(appearance, isWhite);
    receivedLine->updateIsWhite(isWhite);
    sentLine->updateIsWhite(isWhite);
}

QList<QWidget *> NetworkSpeedContentView7::variantViews(const QString &key) const
{
    if (key == QLatin1String("value"))
        return {receivedValueLabel, sentValueLabel};
    if (key == QLatin1String("sent color"))
        return {sentLine, sentLoad, sentIcon};
    if (key == QLatin1String("receive color"))
        return {receivedLine, receivedLoad, receivedIcon};
    if (key == QLatin1String("info"))
        return {receivedLabel, sentLabel};
    return {};
}

// --- variant 8

NetworkSpeedContentView8::NetworkSpeedContentView8(QWidget *parent) : NetworkSpeedContentView(8, parent)
{
    // Text starts 66 from the ring's left edge, which leaves a gap of 10 after the 56 wide ring.
    for (bool received : {true, false}) {
        const double x = received ? 16 : 188;
        auto *ring = placed(new MainBatteryView8(this), received ? "receivedLine" : "sentLine", QRectF(x, 12, 56, 56));
        auto *caption = makeLabel(received ? "receivedLabel" : "sentLabel", QRectF(x + 66, 18, 90, 14), Left, "info");
        auto *value = makeLabel(received ? "receivedValueLabel" : "sentValueLabel", QRectF(x + 66, 32, 90, 28), Left,
                                "value");
        if (received) {
            receivedLine = ring;
            receivedLabel = caption;
            receivedValueLabel = value;
        } else {
            sentLine = ring;
            sentLabel = caption;
            sentValueLabel = value;
        }
    }
    receivedLoad = placed(new NetworkSpeedLoad8(this), "receivedLoad", QRectF(29, 78, 302, 28));
    sentLoad = placed(new NetworkSpeedLoad8(this), "sentLoad", QRectF(29, 108, 302, 28));
    makeNoInternetView(QRectF(16, 76, 328, 62), 8);
    // Both arguments are ignored by this class's version; the call just puts the gold icon and
    // tint in place and needs the panel made above.
    updateColors(QColor(), true);
}

void NetworkSpeedContentView8::updateTitles(const QString &unit)
{
    NetworkSpeedContentView::updateTitles(unit);
    // One check covers both rows, which are always created together. The sent row lies below and
    // is turned over to mirror the received one. No look is reapplied, because variantViews has no
    // key that leads to these bars.
    if (receivedLoad->lines().isEmpty()) {
        receivedLoad->createLines(26);
        sentLoad->createLines(26);
        sentLoad->setUpsideDown(true);
        receivedLoad->setScale(scale());
        sentLoad->setScale(scale());
    }
    sentLine->setLineWidth(6);
    receivedLine->setLineWidth(6);
}

// Keeps the same gold whatever scheme is passed, and leaves the labels alone. The badge stays with
// the dark disc chosen by makeNoInternetView.
void NetworkSpeedContentView8::updateColors(const QColor &, bool)
{
    noInternetIcon->setImageName(QStringLiteral("NoInternet_gold"));
    QColor tint(0xFE, 0xC6, 0x7E);
    tint.setAlphaF(0.2f);
    noInternetView->setBackgroundColor(tint);
}

void NetworkSpeedContentView8::updateSpeed(bool isConnected, double received, double receivedFraction, double sent,
                                           double sentFraction)
{
    NetworkSpeedContentView::updateSpeed(isConnected, received, receivedFraction, sent, sentFraction);
    // The maximum counts the history before this sample joins it.
    auto top = [](const std::vector<double> &v) { return v.empty() ? 0.0 : *std::max_element(v.begin(), v.end()); };
    const double m = std::max(top(sentLoad->values()), top(receivedLoad->values()));
    const double K = scaleMaximum(m, sent, received);
    // Rings and bars use the same divisor. With no history, 64,000 received is measured against
    // the floor of 256,000 and fills a quarter of its ring.
    receivedLine->setBatteryCapacity(float(received / K));
    sentLine->setBatteryCapacity(float(sent / K));
    receivedLoad->addValue(received, K);
    sentLoad->addValue(sent, K);
}

// Reads the scale back from the base, so the bars follow the value the base actually holds.
void NetworkSpeedContentView8::setScale(double scale)
{
    NetworkSpeedContentView::setScale(scale);
    receivedLoad->setScale(this->scale());
    sentLoad->setScale(this->scale());
}

// Only the text can be reached by key; the rings and bars are not offered to the look at all.
QList<QWidget *> NetworkSpeedContentView8::variantViews(const QString &key) const
{
    if (key == QLatin1String("value"))
        return {receivedValueLabel, sentValueLabel};
    if (key == QLatin1String("info"))
        return {receivedLabel, sentLabel};
    return {};
}

// --- layouts

namespace NetworkSpeedLayouts {

// Built on the first call and shared from then on. It holds only builder functions, so creating it
// constructs no view, which lets the base constructor ask it for a size. A new variant needs an
// entry here under the same number that its constructor passes to the base.
const WidgetLayoutTable<NetworkSpeedContentView> &table()
{
    using T = WidgetLayoutTable<NetworkSpeedContentView>;
    static const T t(13,
                     {{1, T::build<NetworkSpeedContentView1>}, {2, T::build<NetworkSpeedContentView2>},
                      {3, T::build<NetworkSpeedContentView3>}, {4, T::build<NetworkSpeedContentView4>},
                      {5, T::build<NetworkSpeedContentView5>}, {6, T::build<NetworkSpeedContentView6>},
                      {7, T::build<NetworkSpeedContentView7>}, {8, T::build<NetworkSpeedContentView8>}});
    return t;
}

} // namespace NetworkSpeedLayouts
