/*
 * Builds eight numbered CPU layouts from painted child views and feeds them load and temperature
 * samples. Each constructor takes its size from CPULayouts::table() under its own number, places
 * its children at design coordinates and then has the default look applied. Load arrives as a
 * fraction through updateTotalLoad(), overridden or inherited, and temperature as whole degrees
 * through updateStatsWithIsActive(), where LoadMath decides whether the value is a reading at all.
 * Look and scale changes go to the base class first, then to the shapes, gauges and line widths
 * the layout owns.
 */
#include "widgets/cpu/CPUContentVariants.h"

#include "uikit/Localization.h"
#include "widgets/common/ArcGauges.h"
#include "widgets/common/CPULoadGraphic.h"
#include "widgets/common/CPULoadView.h"
#include "widgets/common/LoadMath.h"
#include "widgets/common/ShapeViews.h"
#include "widgets/common/ValueLabel.h"

#include <QRandomGenerator>

#include <cmath>

// A plain container whose alpha the temperature display dims. Its children
// draw themselves at that alpha: an opacity effect would render the gauge
// through an off-screen pixmap at the design size, which the widget window's
// scale then cut and blurred.
class ArcHost : public QWidget, public WidgetAlphaView
{
public:
    // The class stands outside the unnamed namespace below because the header forward-declares
    // ArcHost for a member pointer. Inside that namespace it would be a different type, and the
    // member could not point to it.
    explicit ArcHost(QWidget *parent) : QWidget(parent)
    {
        setAttribute(Qt::WA_TranslucentBackground);
        // Qt applies this to the children as well, so the mouse reaches whatever lies beneath the
        // whole temperature gauge.
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    // Hands the clamped alpha to the direct children that implement WidgetAlphaView; deeper
    // descendants are not reached. A child added later keeps its own alpha until the next call.
    void setAlphaValue(double alpha) override
    {
        m_alpha = std::clamp(alpha, 0.0, 1.0);
        for (QWidget *child : findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
            // WidgetAlphaView is a second base beside QWidget, not derived from it, so only
            // dynamic_cast can get from one to the other. Children without the interface give null
            // and are skipped.
            if (auto *target = dynamic_cast<WidgetAlphaView *>(child))
                target->setAlphaValue(m_alpha);
        }
    }
    double alphaValue() const { return m_alpha; }

private:
    double m_alpha = 1.0;
};

namespace {

// All three alignments centre vertically, so fields that share a top and a height keep their texts
// on one middle line even when the font sizes differ.
constexpr Qt::Alignment kLeft = Qt::AlignLeft | Qt::AlignVCenter;
constexpr Qt::Alignment kRight = Qt::AlignRight | Qt::AlignVCenter;
constexpr Qt::Alignment kCentre = Qt::AlignCenter;
// The text place inside a 92-point gauge of variant 7: the gap between the
// lower ends of its arc.
const QRect kGapText(16, 76, 60, 20);

QColor amber()
{
    return QColor::fromRgbF(1.0f, 0.7650543f, 0.0f, 1.0f);
}

// The result is at least low and stays below high, because bounded(double) leaves out its upper
// end. low must be smaller than high: randomIn(95, 100) draws from a span of 5 and adds 95.
double randomIn(double low, double high)
{
    return low + QRandomGenerator::global()->bounded(high - low);
}

// The badge starts hidden, so no missing-sensor mark shows on a fresh layout. The parent widget
// owns it; the constructors pass it to setNoDataView(), and noDataView() hands it back.
NoSensorBadge *makeBadge(QWidget *parent, const QRect &frame)
{
    auto *badge = new NoSensorBadge(parent);
    badge->setObjectName(QStringLiteral("noDataView"));
    badge->setGeometry(frame);
    badge->hide();
    return badge;
}

// Qt paints overlapping siblings in the order they were created. A plate or panel made here must
// therefore be created before the labels, bars or graphs that stand on it, or it would cover them.
ShapeView *makeShape(QWidget *parent, const char *name, ShapeView::Style style, const QRect &frame)
{
    auto *shape = new ShapeView(style, parent);
    shape->setObjectName(QString::fromLatin1(name));
    shape->setGeometry(frame);
    return shape;
}

// Gives the line width that comes out one unit wide after scaling: 1 / 2.0 = 0.5 at double size, 1
// / 0.5 = 2.0 at half size. A scale of 0 gives infinity, which is replaced by 1.0 so that no
// infinite or NaN width is handed to a view.
double inverseScale(double scale)
{
    const double w = 1.0 / scale;
    return std::isfinite(w) ? w : 1.0;
}

} // namespace

// --- variant 1 -------------------------------------------------------------

CPUContentView1::CPUContentView1(QWidget *parent)
    : FullCPULoadContentView(1, CPULayouts::table().designSize(1), parent)
{
    m_cpuTextLabel = makeLabel("cpuTextLabel", QRect(8, 0, 44, 40), kLeft);
    m_cpuTextLabel->setText(qrlLocalized(QStringLiteral("CPU")));
    m_fullCPULoadLabel = makeLabel("fullCPULoadLabel", QRect(56, 0, 64, 40), kLeft);
    m_cpuLoadView = new CPULoadView(this);
    m_cpuLoadView->setObjectName(QStringLiteral("cpuLoadView"));
    m_cpuLoadView->setGeometry(124, 8, 76, 24);
    // The plate and the temperature label share one rectangle, with the plate made first so the
    // text is painted over it. The badge is centred on the same spot: 208 + 48 / 2 and 224 + 16 /
    // 2 are both 232.
    m_temperatureView = makeShape(this, "temperatureView", ShapeView::Style::Fill, QRect(208, 12, 48, 16));
    m_temperatureLabel = makeLabel("temperatureLabel", QRect(208, 12, 48, 16), kCentre);
    setNoDataView(makeBadge(this, QRect(224, 12, 16, 16)));
    applyDefaultLookToLabels();
    m_fullCPULoadLabel->setText(QStringLiteral("0 %"));
}

// The plate's amber fill and rounded corners are set here and not in the constructor, so a new
// layout has them only after configure() has run.
void CPUContentView1::configure()
{
    m_temperatureView->setShapeColor(amber());
    m_temperatureView->setCornerRadius(1.5);
}

void CPUContentView1::updateAppereanceWithColor(const QColor &color, bool isWhite)
{
    // Goes straight to CPUContentView, past the FullCPULoadContentView in between, so an override
    // of this hook in that class does not run for this layout. The statistics hook below does go
    // through it.
    CPUContentView::updateAppereanceWithColor(color, isWhite);
}

void CPUContentView1::updateStatsWithIsActive(bool isActive, bool showNonExistValues, qint64 temperature)
{
    FullCPULoadContentView::updateStatsWithIsActive(isActive, showNonExistValues, temperature);
    m_temperatureView->setAlphaValue(LoadMath::temperatureAlpha(temperature));
    // Visibility is touched only when missing values are not to be shown. Otherwise the plate
    // stays as visible as it was, and its alpha alone tells whether there is a reading.
    if (!showNonExistValues)
        m_temperatureView->setVisible(LoadMath::hasTemperature(temperature));
}

// --- variant 2 -------------------------------------------------------------

CPUContentView2::CPUContentView2(QWidget *parent)
    : CPULoadContentView(2, CPULayouts::table().designSize(2), parent)
{
    m_borderView = makeShape(this, "borderView", ShapeView::Style::Border, QRect(0, 0, 176, 88));
    m_borderView->setCornerRadius(4);
    m_fullCPULoadLabel = makeLabel("fullCPULoadLabel", QRect(8, 6, 80, 14), kLeft);
    m_temperatureLabel = makeLabel("temperatureLabel", QRect(96, 6, 72, 14), kRight);
    // The badge stands where the text of the temperature field would end: the field is
    // right-aligned and reaches x = 96 + 72 = 168, and so does the badge with 156 + 12.
    setNoDataView(makeBadge(this, QRect(156, 6, 12, 12)));
    m_cpuLoadGraphic = new CPULoadGraphic2(this);
    m_cpuLoadGraphic->setObjectName(QStringLiteral("cpuLoadGraphic"));
    m_cpuLoadGraphic->setGeometry(8, 24, 160, 28);
    auto *bars = new CPULoadView2(this);
    bars->setObjectName(QStringLiteral("cpuLoadView"));
    m_cpuLoadView = bars;
    applyDefaultLookToLabels();
    m_fullCPULoadLabel->setText(QStringLiteral("0 %"));
    m_cpuLoadView->setGeometry(8, 56, 160, 24);
}

void CPUContentView2::resizeEvent(QResizeEvent *event)
{
    CPULoadContentView::resizeEvent(event);
    // The window grows by one row of bars above 8 cores; the bars take it.
    m_borderView->setGeometry(rect());
    // The 64 points are the 56 above the bars plus a margin of 8 below. At 176 x 88 the bars get
    // 160 x 24, the size set in the constructor; at height 104 they get 160 x 40. The floor of 8
    // keeps the height positive if the widget is made very low.
    m_cpuLoadView->setGeometry(8, 56, width() - 16, std::max(8, height() - 64));
}

void CPUContentView2::updateAppereanceWithColor(const QColor &color, bool isWhite)
{
    CPUContentView::updateAppereanceWithColor(color, isWhite);
}

void CPUContentView2::updateTotalLoad(float load, const QString &aditionalText, bool isActive)
{
    updateLoadLabel(m_fullCPULoadLabel, aditionalText, isActive, load);
    m_cpuLoadGraphic->addValue(double(load));
}

void CPUContentView2::makePreviewData()
{
    CPUContentView::makePreviewData();
    // The core count has to be set before the loop, which addresses cores 0 to 7 by index.
    configureLoadWithCoresCount(8);
    for (unsigned core = 0; core < 8; ++core) {
        // Cores 0, 3 and 6 are drawn from 95 to 100 percent and the others from 20 to 100, so the
        // preview shows full bars next to mixed ones.
        const bool hot = core == 0 || core == 3 || core == 6;
        const float load = float(randomIn(hot ? 95.0 : 20.0, 100.0) / 100.0);
        updateProgressLoad(load, core);
        // Each core's load is also sent as a total, which gives the history eight samples in one
        // pass. The label ends up with the load of core 7, the last one.
        updateTotalLoad(load, QString(), true);
    }
    updateStatsWithIsActive(true, true, 50);
}

void CPUContentView2::setScale(double scale)
{
    CPULoadContentView::setScale(scale);
    const double w = inverseScale(scale);
    m_borderView->setBorderWidth(w);
    m_cpuLoadGraphic->setLineWidth(w);
    // The bars are held through the base member m_cpuLoadView, while setLineWidth() is called on
    // the derived CPULoadView2, hence the cast. Border, history and bars get the same width so
    // that their lines match at any scale.
    if (auto *bars = qobject_cast<CPULoadView2 *>(m_cpuLoadView))
        bars->setLineWidth(w);
}

// --- variant 3 -------------------------------------------------------------

CPUContentView3::CPUContentView3(QWidget *parent)
    : FullCPULoadContentView(3, CPULayouts::table().designSize(3), parent)
{
    m_cpuTextLabel = makeLabel("cpuTextLabel", QRect(8, 8, 36, 20), kLeft);
    m_cpuTextLabel->setText(qrlLocalized(QStringLiteral("CPU")));
    m_fullCPULoadLabel = makeLabel("fullCPULoadLabel", QRect(44, 8, 52, 20), kLeft);
    m_slashLabel = makeLabel("slashLabel", QRect(100, 8, 12, 20), kCentre);
    m_slashLabel->setText(QStringLiteral("/"));
    m_temperatureLabel = makeLabel("temperatureLabel", QRect(116, 8, 92, 20), kLeft);
    // This temperature field is left-aligned, so the badge stands near its left end (118 against
    // 116), where the text would begin.
    setNoDataView(makeBadge(this, QRect(118, 10, 16, 16)));
    m_cpuLoadView = new CPULoadView3(this);
    m_cpuLoadView->setObjectName(QStringLiteral("cpuLoadView"));
    m_cpuLoadView->setGeometry(8, 36, 200, 20);
    applyDefaultLookToLabels();
    m_fullCPULoadLabel->setText(QStringLiteral("0 %"));
}

void CPUContentView3::updateAppereanceWithColor(const QColor &color, bool isWhite)
{
    CPUContentView::updateAppereanceWithColor(color, isWhite);
}

void CPUContentView3::makePreviewData()
{
    // The family's fill, then a second sample right after it.
    CPUContentView::makePreviewData();
    runPreviewFill();
}

// --- variant 4 -------------------------------------------------------------

CPUContentView4::CPUContentView4(QWidget *parent)
    : FullCPULoadContentView(4, CPULayouts::table().designSize(4), parent)
{
    m_cpuTextLabel = makeLabel("cpuTextLabel", QRect(8, 0, 48, 48), kLeft);
    m_cpuTextLabel->setText(qrlLocalized(QStringLiteral("CPU")));
    m_fullCPULoadLabel = makeLabel("fullCPULoadLabel", QRect(56, 0, 64, 48), kLeft);
    // The tinted panel is made before the bars so that they are painted on it. It spans x 128 to
    // 280 and y 8 to 40; the bars, at 136 to 276 and 14 to 34, stay inside it on all sides.
    m_backgroundAlphaView = makeShape(this, "backgroundAlphaView", ShapeView::Style::Fill, QRect(128, 8, 152, 32));
    m_backgroundAlphaView->setCornerRadius(6);
    m_cpuLoadView = new CPULoadView4(this);
    m_cpuLoadView->setObjectName(QStringLiteral("cpuLoadView"));
    m_cpuLoadView->setGeometry(136, 14, 140, 20);
    m_temperatureLabel = makeLabel("temperatureLabel", QRect(288, 0, 72, 48), kRight);
    setNoDataView(makeBadge(this, QRect(340, 16, 16, 16)));
    applyDefaultLookToLabels();
    m_fullCPULoadLabel->setText(QStringLiteral("0 %"));
}

void CPUContentView4::updateAppereanceWithColor(const QColor &color, bool isWhite)
{
    CPUContentView::updateAppereanceWithColor(color, isWhite);
}

void CPUContentView4::makePreviewData()
{
    // The family's fill, then a second sample right after it.
    CPUContentView::makePreviewData();
    runPreviewFill();
}

// --- variant 5 -------------------------------------------------------------

CPUContentView5::CPUContentView5(QWidget *parent)
    : CPUTemperatureContentView(5, CPULayouts::table().designSize(5), parent)
{
    m_titleLabel = makeLabel("titleLabel", QRect(16, 8, 296, 24), kLeft);
    m_titleLabel->setText(QStringLiteral("> ") + qrlLocalized(QStringLiteral("CPU")));
    m_separatorLine = makeShape(this, "separatorLine", ShapeView::Style::Fill, QRect(16, 36, 296, 1));
    // Both texts have two lines, a heading and a value, and are aligned to the top so that the
    // lines of the two columns stay level. The fields end at y = 88, which leaves 4 points before
    // the underlines at 92.
    m_fullCPULoadLabel = makeLabel("fullCPULoadLabel", QRect(16, 44, 140, 44), Qt::AlignLeft | Qt::AlignTop);
    m_temperatureLabel = makeLabel("temperatureLabel", QRect(172, 44, 140, 44), Qt::AlignLeft | Qt::AlignTop);
    // An empty, hidden field: in this layout the title and the first line of the load text carry
    // the name instead.
    m_cpuTextLabel = makeLabel("cpuTextLabel", QRect(16, 44, 0, 0), kLeft);
    m_cpuTextLabel->hide();
    m_cpuUnderline = makeShape(this, "cpuUnderline", ShapeView::Style::Underline, QRect(16, 92, 40, 3));
    m_temperatureUnderline = makeShape(this, "temperatureUnderline", ShapeView::Style::Underline, QRect(172, 92, 40, 3));
    setNoDataView(makeBadge(this, QRect(290, 48, 18, 18)));
    m_cpuLoadGraphic = new CPULoadGraphic(this);
    m_cpuLoadGraphic->setObjectName(QStringLiteral("cpuLoadGraphic"));
    m_cpuLoadGraphic->setGeometry(16, 104, 140, 64);
    m_temperatureGraphic = new CPULoadGraphic(this);
    m_temperatureGraphic->setObjectName(QStringLiteral("temperatureGraphic"));
    m_temperatureGraphic->setGeometry(172, 104, 140, 64);
    // Temperatures are plotted in degrees against a full scale of 120, so 60 degrees is half of
    // it. Variant 7 divides by the same 120 for its gauge.
    m_temperatureGraphic->setMaximumValue(120);
    applyDefaultLookToLabels();
    m_fullCPULoadLabel->setText(QStringLiteral("#CPU\n# 0 %"));
    m_temperatureLabel->setText(QStringLiteral("#%1\n# --").arg(qrlLocalized(QStringLiteral("TEMP"))));
    // The underlines take the ink of the texts they underline.
    const QColor ink = isWhite() ? QColor(0x13, 0xEC, 0x00) : QColor(Qt::black);
    m_cpuUnderline->setShapeColor(ink);
    m_temperatureUnderline->setShapeColor(ink);
}

void CPUContentView5::updateAppereanceWithColor(const QColor &color, bool isWhite)
{
    CPUContentView::updateAppereanceWithColor(color, isWhite);
    // The ink is read back from the load label after the base call, so the underlines follow the
    // colour the label really ended up with. Reading it earlier could pick up the previous look.
    const QColor ink = m_fullCPULoadLabel->textColor();
    m_cpuUnderline->setShapeColor(ink);
    m_temperatureUnderline->setShapeColor(ink);
}

// The additional text and the active flag are ignored here: the field always shows the two-line
// form with the percentage, and the same load goes into the history as a fraction.
void CPUContentView5::updateTotalLoad(float load, const QString &, bool)
{
    m_fullCPULoadLabel->setText(QStringLiteral("#CPU\n# %1 %").arg(LoadMath::loadPercent(load)));
    m_cpuLoadGraphic->addValue(double(load));
}

void CPUContentView5::updateStatsWithIsActive(bool isActive, bool showNonExistValues, qint64 temperature)
{
    CPUTemperatureContentView::updateStatsWithIsActive(isActive, showNonExistValues, temperature);
    m_temperatureGraphic->setMaximumValue(120);
    // One alpha is used for graph, text and underline, so the temperature column dims as a whole.
    const double a = LoadMath::temperatureAlpha(temperature);
    m_temperatureGraphic->setAlphaValue(a);
    m_temperatureLabel->setAlphaValue(a);
    m_temperatureUnderline->setAlphaValue(a);
    // The text is written after the base call so that the two-line form is what remains in the
    // field. The arg() call with two arguments fills both places in one pass, so a percent sign
    // inside the translated title cannot be mistaken for a place.
    const QString title = qrlLocalized(QStringLiteral("TEMP"));
    // A reading is shown whenever there is one; the dash only stands for a
    // missing or faulty sensor.
    if (LoadMath::hasTemperature(temperature))
        m_temperatureLabel->setText(QStringLiteral("#%1\n# %2").arg(title, LoadMath::temperatureText(double(temperature))));
    else
        m_temperatureLabel->setText(QStringLiteral("#%1\n# --").arg(title));
    // The three temperature views are switched together, so no underline or graph is left standing
    // without its text.
    if (!showNonExistValues) {
        const bool visible = LoadMath::hasTemperature(temperature);
        m_temperatureLabel->setVisible(visible);
        m_temperatureGraphic->setVisible(visible);
        m_temperatureUnderline->setVisible(visible);
    }
    m_temperatureGraphic->addValue(double(temperature));
}

void CPUContentView5::makePreviewData()
{
    CPUContentView::makePreviewData();
    // Fifty rounds fill both histories. Temperatures are whole degrees from 20 to 49, as the upper
    // bound of bounded() is left out, and loads run from 0.5 up to 1.
    for (int i = 0; i < 50; ++i) {
        updateStatsWithIsActive(true, true, QRandomGenerator::global()->bounded(20, 50));
        updateTotalLoad(float(randomIn(50.0, 100.0) / 100.0), QString(), true);
    }
}

void CPUContentView5::setScale(double scale)
{
    CPUTemperatureContentView::setScale(scale);
    // At scale 0.5 the height becomes 2, which is drawn one unit high again. At 0.75 it is 1.33
    // and the line's geometry is rounded up to 2, while the member keeps 1.33. Scales above 1 stay
    // at 1, and a scale of 0 leaves the last height in place.
    const double b = 1.0 / scale;
    if (std::isfinite(b)) {
        m_topSeparatorHeight = std::max(1.0, b);
        m_separatorLine->setGeometry(16, 36, 296, int(std::ceil(m_topSeparatorHeight)));
    }
}

// --- variant 6 -------------------------------------------------------------

CPUContentView6::CPUContentView6(QWidget *parent)
    : CPUContentView(6, CPULayouts::table().designSize(6), parent)
{
    m_backgroundAlphaView = makeShape(this, "backgroundAlphaView", ShapeView::Style::Fill, QRect(8, 8, 352, 24));
    m_backgroundAlphaView->setCornerRadius(6);
    m_titleLabel = makeLabel("titleLabel", QRect(16, 8, 200, 24), kLeft);
    m_titleLabel->setText(qrlLocalized(QStringLiteral("CPU")) + QStringLiteral("  \u00B7  ")
                          + qrlLocalized(QStringLiteral("TEMP")));
    setNoDataView(makeBadge(this, QRect(336, 12, 16, 16)));
    m_separatorImage = makeShape(this, "separatorImage", ShapeView::Style::HLine, QRect(8, 36, 352, 2));
    // The plate comes before the graph, which is painted on it with a margin of 4 points on each
    // side: 352 - 344 and 124 - 116 both leave 8.
    m_backgroundGraphImage = makeShape(this, "backgroundGraphImage", ShapeView::Style::Fill, QRect(8, 44, 352, 124));
    m_backgroundGraphImage->setCornerRadius(8);
    m_graph = new CPULoadGraphic6(this);
    m_graph->setObjectName(QStringLiteral("cpuAndTemperatureGraphic"));
    m_graph->setGeometry(12, 48, 344, 116);
    applyDefaultLookToLabels();
}

void CPUContentView6::updateAppereanceWithColor(const QColor &color, bool isWhite)
{
    CPUContentView::updateAppereanceWithColor(color, isWhite);
}

void CPUContentView6::updateTotalLoad(float load, const QString &, bool)
{
    // The flag picks the series: true is load, false is temperature. Load is passed as a fraction
    // and temperature in degrees, so swapping the flags would mix the two units. No label shows
    // the load here, only the graph.
    m_graph->addValue(double(load), true);
}

void CPUContentView6::updateStatsWithIsActive(bool isActive, bool showNonExistValues, qint64 temperature)
{
    CPUContentView::updateStatsWithIsActive(isActive, showNonExistValues, temperature);
    m_graph->setMaximumValue(100);
    // A missing reading is no sample: the graph writes its newest temperature
    // beside the scale, and "-1 °C" on a machine without a sensor is false.
    if (LoadMath::hasTemperature(temperature))
        m_graph->addValue(double(temperature), false);
}

void CPUContentView6::updateAppereance(const std::shared_ptr<WidgetAppereanceInfo> &appearance, bool isWhite)
{
    CPUContentView::updateAppereance(appearance, isWhite);
    // The dark form tints the graph's plate black and writes black scales and
    // temperatures on it: there the plate is only a veil, or they would vanish.
    m_backgroundGraphImage->setPictureOpacity(isWhite ? 1.0 : 0.2);
    m_graph->update();
}

void CPUContentView6::makePreviewData()
{
    CPUContentView::makePreviewData();
    // Each round adds one temperature and one load, so both series of the shared graph reach the
    // same length.
    for (int i = 0; i < 50; ++i) {
        updateStatsWithIsActive(true, true, QRandomGenerator::global()->bounded(20, 50));
        updateTotalLoad(float(randomIn(50.0, 100.0) / 100.0), QString(), true);
    }
}

// --- variant 7 -------------------------------------------------------------

CPUContentView7::CPUContentView7(QWidget *parent)
    : CPUContentView(7, CPULayouts::table().designSize(7), parent)
{
    m_cpuLoadLine = new CPULoadLine7(this);
    m_cpuLoadLine->setObjectName(QStringLiteral("cpuLoadLine"));
    // Two gauges share the 184-point width, each drawn a little under its
    // 94-point box so neither is cut by the widget's edges.
    m_cpuLoadLine->setGeometry(0, 1, 92, 92);
    // Only the gauge and its title are children of this host, and they are placed relative to it.
    // The temperature text below is a child of the layout itself and gets its alpha separately.
    m_tempView = new ArcHost(this);
    m_tempView->setObjectName(QStringLiteral("tempView"));
    m_tempView->setGeometry(92, 1, 92, 92);
    m_temperatureLoadLine = new TemperatureArcLine(m_tempView);
    m_temperatureLoadLine->setObjectName(QStringLiteral("temperatureLoadLine"));
    m_temperatureLoadLine->setGeometry(0, 0, 92, 92);
    // Each gauge's text stands in the gap at the bottom of its arc, below the
    // needle's pivot: the arc ends and the needle (which sweeps only the upper
    // three quarters) never reach it. The second text of each gauge stands below it.
    m_cpuTitle = makeLabel("cpuTitle", QRect(4, 96, 84, 24), kCentre);
    m_cpuTitle->setText(qrlLocalized(QStringLiteral("CPU")));
    // Created directly and not through makeLabel(), because its parent has to be the host: that
    // way the title is dimmed together with the gauge. Object name and alignment are therefore set
    // by hand.
    m_tempTitle = new ValueLabel(m_tempView);
    m_tempTitle->setObjectName(QStringLiteral("tempTitle"));
    m_tempTitle->setGeometry(kGapText);
    m_tempTitle->setAlignment(kCentre);
    m_tempTitle->setText(qrlLocalized(QStringLiteral("TEMP")));
    // The gap rectangle is relative to a gauge, but this label's parent is the whole layout, so it
    // is moved by the gauge's position: (16, 76) plus (0, 1) gives (16, 77). The gauge must have
    // its geometry before this line.
    m_fullCPULoadLabel = makeLabel("fullCPULoadLabel", kGapText.translated(m_cpuLoadLine->pos()), kCentre);
    m_temperatureLabel = makeLabel("temperatureLabel", QRect(96, 96, 84, 24), kCentre);
    // The no-reading mark stands at the pivot of the empty temperature gauge
    // (no needle shows there without a reading), clear of the arc and of the
    // dimmed text that may still show under the gauge.
    setNoDataView(makeBadge(this, QRect(131, 40, 15, 15)));
    applyDefaultLookToLabels();
    m_fullCPULoadLabel->setText(QStringLiteral("0 %"));
}

QWidget *CPUContentView7::tempView() const
{
    // Defined here and not in the header, because turning an ArcHost pointer into a QWidget
    // pointer needs the full class, which only this source file has.
    return m_tempView;
}

double CPUContentView7::tempViewAlpha() const
{
    return m_tempView->alphaValue();
}

void CPUContentView7::updateAppereanceWithColor(const QColor &color, bool isWhite)
{
    CPUContentView::updateAppereanceWithColor(color, isWhite);
    m_cpuLoadLine->updateIsWhite(isWhite);
}

void CPUContentView7::updateTotalLoad(float load, const QString &aditionalText, bool isActive)
{
    // Text and needle are fed from the same sample, so they cannot drift apart.
    updateLoadLabel(m_fullCPULoadLabel, aditionalText, isActive, load);
    m_cpuLoadLine->setPercent(load);
}

void CPUContentView7::configureLoadLine()
{
    m_cpuLoadLine->setZero();
    m_cpuLoadLine->setPercent(0);
}

void CPUContentView7::updateStatsWithIsActive(bool isActive, bool showNonExistValues, qint64 temperature)
{
    CPUContentView::updateStatsWithIsActive(isActive, showNonExistValues, temperature);
    const bool has = LoadMath::hasTemperature(temperature);
    // Without a reading the text fades to 0.3 while the gauge keeps 0.75, so the empty dial stays
    // readable and the text steps back.
    m_temperatureLabel->setAlphaValue(has ? 1.0 : 0.3);
    m_tempView->setAlphaValue(has ? 1.0 : 0.75);
    updateTemperatureLabel(m_temperatureLabel, temperature, isActive);
    if (!showNonExistValues)
        m_temperatureLabel->setVisible(has);
    // The gauge takes a fraction of 120 degrees: 60 gives 0.5 and 90 gives 0.75. The quotient is
    // not clamped here, so a reading above 120 is passed on as more than 1.
    m_temperatureLoadLine->setPercent(float(temperature) / 120.0f);
}

void CPUContentView7::updateAppereance(const std::shared_ptr<WidgetAppereanceInfo> &appearance, bool isWhite)
{
    CPUContentView::updateAppereance(appearance, isWhite);
    // The load gauge keeps its own light or dark state, so both appearance hooks pass it on after
    // the base call.
    m_cpuLoadLine->updateIsWhite(isWhite);
}

void CPUContentView7::makePreviewData()
{
    // The family's fill, then a second sample right after it.
    CPUContentView::makePreviewData();
    runPreviewFill();
}

void CPUContentView7::setScale(double scale)
{
    CPUContentView::setScale(scale);
    // Passes on the scale read back from the base class and not the argument, so the gauge uses
    // exactly the value the layout holds. The base call has to come first.
    m_cpuLoadLine->setScale(this->scale());
}

// --- variant 8 -------------------------------------------------------------

CPUContentView8::CPUContentView8(QWidget *parent)
    : CPUContentView(8, CPULayouts::table().designSize(8), parent)
{
    // Both panels are created before everything else, since the arc, the thermometer and the texts
    // are painted on top of them. They end at x = 176 and start again at 184, leaving a gap of 8
    // points.
    m_backgroundCPUView = new BackgroundPanel(this);
    m_backgroundCPUView->setObjectName(QStringLiteral("backgroundCPUView"));
    m_backgroundCPUView->setGeometry(0, 0, 176, 184);
    m_backgroundTemperatureView = new BackgroundPanel(this);
    m_backgroundTemperatureView->setObjectName(QStringLiteral("backgroundTemperatureView"));
    m_backgroundTemperatureView->setGeometry(184, 0, 104, 184);
    m_progressView = new CPUProgressView(this);
    m_progressView->setObjectName(QStringLiteral("progressView"));
    m_progressView->setGeometry(8, 8, 160, 150);
    m_fullCPULoadLabel = makeLabel("fullCPULoadLabel", QRect(24, 76, 128, 40), kCentre);
    m_cpuTitleLabel = makeLabel("cpuTitleLabel", QRect(48, 136, 80, 32), kCentre);
    m_cpuTitleLabel->setText(qrlLocalized(QStringLiteral("CPU")));
    m_temperatureTitleLabel = makeLabel("temperatureTitleLabel", QRect(192, 16, 88, 24), kCentre);
    m_temperatureTitleLabel->setText(qrlLocalized(QStringLiteral("TEMP")));
    m_temperatureImage = new ThermometerView(this);
    m_temperatureImage->setObjectName(QStringLiteral("temperatureImage"));
    m_temperatureImage->setGeometry(216, 48, 40, 88);
    m_temperatureLabel = makeLabel("temperatureLabel", QRect(192, 144, 88, 28), kCentre);
    setNoDataView(makeBadge(this, QRect(226, 148, 20, 20)));
    applyDefaultLookToLabels();
    m_fullCPULoadLabel->setText(QStringLiteral("0 %"));
    // Until a look is applied the panels show their default dimming.
    const QColor dim = isWhite() ? QColor(0, 0, 0, 64) : QColor(0, 0, 0, 191);
    m_backgroundCPUView->customizeBackgroundWithColor(dim, QColor(0, 0, 0, 0), 16);
    m_backgroundTemperatureView->customizeBackgroundWithColor(dim, QColor(0, 0, 0, 0), 16);
}

void CPUContentView8::updateAppereanceWithColor(const QColor &color, bool isWhite)
{
    CPUContentView::updateAppereanceWithColor(color, isWhite);
    // The mark stands on the thermometer's dimmed panel, dark in the dark
    // form too, like the variant's other light texts.
    if (auto *badge = qobject_cast<NoSensorBadge *>(noDataView()))
        badge->setWhite(true);
}

void CPUContentView8::updateTotalLoad(float load, const QString &aditionalText, bool isActive)
{
    updateLoadLabel(m_fullCPULoadLabel, aditionalText, isActive, load);
    m_progressView->setPercent(load);
}

// The thermometer's fill is updated on every call, with or without a reading. Only the text below
// it is dimmed, and hidden when missing values are not to be shown.
void CPUContentView8::updateStatsWithIsActive(bool isActive, bool showNonExistValues, qint64 temperature)
{
    CPUContentView::updateStatsWithIsActive(isActive, showNonExistValues, temperature);
    m_temperatureLabel->setAlphaValue(LoadMath::temperatureAlpha(temperature));
    updateTemperatureLabel(m_temperatureLabel, temperature, isActive);
    if (!showNonExistValues)
        m_temperatureLabel->setVisible(LoadMath::hasTemperature(temperature));
    m_temperatureImage->setFill(LoadMath::temperatureFill(temperature));
}

// --- layout names -----------------------------------------------------------

namespace CPULayouts {

// The table is built on the first call and lives until the program ends, so the reference stays
// valid. The build functions are only handed over, not called: the constructors themselves call
// table() for their size, and creating a layout during this initialisation would enter it again. A
// new layout must use one number for its entry here, its designSize() call and its base
// constructor.
const WidgetLayoutTable<CPUContentView> &table()
{
    using T = WidgetLayoutTable<CPUContentView>;
    static const T t(8,
                     {{1, T::build<CPUContentView1>}, {2, T::build<CPUContentView2>}, {3, T::build<CPUContentView3>},
                      {4, T::build<CPUContentView4>}, {5, T::build<CPUContentView5>}, {6, T::build<CPUContentView6>},
                      {7, T::build<CPUContentView7>}, {8, T::build<CPUContentView8>}});
    return t;
}

} // namespace CPULayouts
