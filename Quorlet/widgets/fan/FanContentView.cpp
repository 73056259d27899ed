/*
 * Builds the fan widget's content views and fills them with speed and load.
 * updateValuesWithViewModel picks one of two virtual updates; a variant's override first calls its
 * base, which hides or shows the no-data view, and then sets its own texts, alphas and gauges.
 * makeLabel and variantViews share the look keys of the FanLooks tables: the first reads a key's
 * starting font and colour, the second leads from the key back to the widgets, so the strings have
 * to agree. The layout table creates views by variant number, while layout 8 is a plain view put
 * together by its own function.
 */
#include "widgets/fan/FanContentView.h"

#include "appearance/ApplyAppearance.h"
#include "appearance/ViewPainting.h"
#include "engine/NoDataView.h"
#include "uikit/BorderedText.h"
#include "uikit/FittedTextFields.h"
#include "uikit/Localization.h"
#include "uikit/ShapeViews.h"
#include "widgets/common/DiskInfoLine.h"
#include "widgets/common/LoadMath.h"
#include "widgets/common/SystemWidgetFonts.h"
#include "widgets/common/ValueLabel.h"
#include "widgets/fan/FAN_ViewModel.h"
#include "widgets/fan/FanLooks.h"
#include "widgets/fan/FanViews.h"

#include <QPainter>
#include <algorithm>
#include <cmath>

namespace {
const auto Left = Qt::AlignLeft | Qt::AlignVCenter;
const auto Right = Qt::AlignRight | Qt::AlignVCenter;
const auto Center = Qt::AlignHCenter | Qt::AlignVCenter;

// Gives a new child its object name and frame and hands it back with its own type, so that
// creating and storing it fits in one expression. toRect() rounds fractional frames to whole
// pixels.
template<class T>
T *placed(T *w, const char *name, const QRectF &frame)
{
    w->setObjectName(QLatin1String(name));
    w->setGeometry(frame.toRect());
    return w;
}

NoDataView *makeNoDataView(QWidget *parent, const QRect &frame)
{
    auto *view = placed(new NoDataView(parent), "noDataView", frame);
    // Hidden explicitly, because Qt would otherwise show the child together with its parent.
    view->hide();
    return view;
}

// The members passed here are QPointers, which turn null when their label is destroyed, hence the
// test.
void setText(ValueLabel *label, const QString &text)
{
    if (label)
        label->setText(text);
}

// Leaves the field alone when the text is the same, so samples that repeat a percent cause no work
// in it.
void setText(BorderedTextField *label, const QString &text)
{
    if (label && label->text() != text)
        label->setText(text);
}

// With a fitting style, an outlined field that shows the look's family at the size its table gives it.
BorderedTextField *borderedLabel(QWidget *parent, const char *name, const QRectF &frame, Qt::Alignment align,
                                 std::optional<CalculateFontSizeStyle> fitting = std::nullopt)
{
    BorderedTextField *l = nullptr;
    if (fitting) {
        auto *fitted = new CalculateFontSizeBorderedTextField(parent);
        fitted->setStyleInt(int(*fitting)); // before the font, which it sizes
        l = fitted;
    } else {
        l = new BorderedTextField(parent);
    }
    placed(l, name, frame);
    l->setAlignment(align);
    // Unlike makeLabel, this does not read the look table: the family, size 18, white text and
    // stroke repeat variant 7's entries in FanLooks and have to be changed together with them. The
    // stroke's alpha 102 of 255 is the 0.4 used there.
    l->setFont(SystemWidgetFonts::font(QStringLiteral("SF Compact Rounded Bold"), 18));
    l->setTextColor(QColor(Qt::white));
    l->setStrokeColor(QColor(0, 0, 0, 102));
    return l;
}
} // namespace

// --- base

FanContentView::FanContentView(int variant, QWidget *parent) : WidgetContentView(parent), m_variant(variant)
{
    setAttribute(Qt::WA_TranslucentBackground);
    setDrawsBackgroundCard(true);
    // The variant constructors run after this one and compute frames from width() and height(), so
    // the design size has to be in place by now.
    resize(FanLayouts::table().designSize(variant));
}

FanContentView::~FanContentView() = default;

// The source is a plain interface pointer that cannot notice its object's end. The owner's
// QPointer turns null when the owner is destroyed, and from then on the source counts as absent.
FanContentViewDataSource *FanContentView::datasource() const
{
    return m_datasourceOwner ? m_datasource : nullptr;
}

// The source must stay valid for as long as the owner lives. With a null owner, datasource()
// returns null even if a source was given.
void FanContentView::setDatasource(FanContentViewDataSource *source, QObject *owner)
{
    m_datasource = source;
    m_datasourceOwner = owner;
}

void FanContentView::updateValuesWithViewModel(const FAN_ViewModel *viewModel)
{
    // A null view model takes the same path as one that is not available, so the caller need not
    // test for it.
    if (viewModel && viewModel->isAvailable())
        updateValuesWithSpeedAndLoad(viewModel->fanSpeed(), viewModel->fanLoad());
    else
        updateValuesForNotAvailable();
}

// The base ignores the numbers and only puts the no-data view away. An override that skips this
// call would leave that view standing over fresh values.
void FanContentView::updateValuesWithSpeedAndLoad(float, float)
{
    if (m_noDataView)
        m_noDataView->hide();
}

void FanContentView::updateValuesForNotAvailable()
{
    if (m_noDataView)
        m_noDataView->show();
}

void FanContentView::makePreviewData()
{
    // Goes through the virtual update, so the preview uses the same formatting and gauges as a
    // real sample.
    updateValuesWithSpeedAndLoad(1500, 0.75f);
}

void FanContentView::setScale(double scale)
{
    WidgetContentView::setScale(scale);
    // The parameter hides the scale() method, so this-> is needed to read back the value the base
    // holds after its own setScale. The cast gives null if the view is gone or is of another type.
    if (auto *noData = qobject_cast<NoDataView *>(m_noDataView.data()))
        noData->setScale(this->scale());
}

std::shared_ptr<WidgetAppereanceInfo> FanContentView::defaultAppereance() const
{
    return SystemLooks::build(FanLooks::table(m_variant));
}

QStringList FanContentView::sortTitles() const
{
    return FanLooks::sortTitles(m_variant);
}

QList<QWidget *> FanContentView::viewsforAppereanceKey(const QString &key) const
{
    // variantViews returns an empty list for keys without a widget of the variant's own, such as
    // "opacity" and "background".
    return elementViews(key, variantViews(key));
}

// The leading :: in the first call reaches the free function of this name; without it the lookup
// would stop at this member. The no-data view is under no key of variantViews, so it is told about
// isWhite separately.
void FanContentView::updateAppereance(const std::shared_ptr<WidgetAppereanceInfo> &appearance, bool isWhite)
{
    ::updateAppereance(this, appearance, isWhite);
    if (auto *noData = qobject_cast<NoDataView *>(m_noDataView.data()))
        noData->setWhite(isWhite);
}

ValueLabel *FanContentView::makeLabel(const char *name, const QRectF &frame, Qt::Alignment alignment,
                                      const QString &lookKey)
{
    auto *label = placed(new ValueLabel(this), name, frame);
    label->setAlignment(alignment);
    // Variant and key select the entry. If there is none, the label keeps the font and colour it
    // was created with. Only the light colour is used here, since isWhite first arrives with
    // updateAppereance.
    if (const auto *e = SystemLooks::find(FanLooks::table(m_variant), lookKey)) {
        label->setFont(SystemWidgetFonts::font(e->fontName, e->fontSize));
        if (e->primary)
            label->setTextColor(e->primary->light);
    }
    return label;
}

double FanContentView::nonAvailableAlpha() const
{
    const FanContentViewDataSource *source = datasource();
    return source ? double(source->alphaForNonAvailableLabel()) : 1.0;
}

void FanContentView::setAlpha(const QList<QWidget *> &views, double alpha)
{
    // Callers build these lists from QPointers, so an entry is null once its widget has been
    // destroyed.
    for (QWidget *w : views)
        if (w)
            ViewPainting::setAlphaValue(w, alpha);
}

QString FanContentView::percentNumber(float load)
{
    const auto p = LoadMath::wholePercent(load);
    return p ? QString::number(*p) : QStringLiteral("-");
}

QString FanContentView::speedText(float speed)
{
    // The conversion to qint64 is undefined for NaN, infinities and values out of range. The limit
    // lies just below the type's maximum of about 9.22e18.
    if (!std::isfinite(speed) || std::fabs(speed) >= 9.2e18f)
        return QStringLiteral("- ");
    // The cast cuts off the fraction: 1499.9 gives "1499 ". The blank at the end separates the
    // number from the unit, which is a label of its own.
    return QString::number(qint64(speed)) + QLatin1Char(' ');
}

QString FanContentView::fanWord()
{
    return Localization::localized(QStringLiteral("FAN"));
}

float FanContentView::shownLoad(float load)
{
    return std::isfinite(load) ? load : 0.0f;
}

// --- variant 1 (and 2, 4)

FanContentView1::FanContentView1(QWidget *parent) : FanContentView1(1, parent) {}

// Shared by variants 1, 2 and 4, which have the same three labels in different frames. The speed
// is aligned right and its frame ends where the unit's begins. For variant 1 at width 264 the
// speed runs from 264 - 136 = 128 to 128 + 84 = 212, and the unit starts at 264 - 52 = 212. A
// change to one frame needs the matching change to the other.
FanContentView1::FanContentView1(int variant, QWidget *parent) : FanContentView(variant, parent)
{
    const double w = width(), h = height();
    switch (variant) {
    case 2:
        fanLoadLabel = makeLabel("fanLoadLabel", {8, 0, 88, h}, Left, "fan");
        fanSpeedLabel = makeLabel("fanSpeedLabel", {w - 86, 0, 56, h}, Right, "rpm");
        fanRPMLabel = makeLabel("fanRPMLabel", {w - 30, 0, 22, h}, Left, "rpm");
        // Ends 4 points left of the speed's frame: w - 104 + 14 = w - 90, and the speed begins at
        // w - 86. Variants 1 and 4 leave 8 points.
        m_noDataView = makeNoDataView(this, QRect(int(w) - 104, 5, 14, 14));
        break;
    case 4:
        fanLoadLabel = makeLabel("fanLoadLabel", {16, 2, 160, 26}, Left, "fan");
        fanSpeedLabel = makeLabel("fanSpeedLabel", {w - 152, 3, 100, 24}, Right, "rpm");
        fanRPMLabel = makeLabel("fanRPMLabel", {w - 52, 3, 36, 24}, Left, "rpm");
        m_noDataView = makeNoDataView(this, QRect(int(w) - 176, 7, 16, 16));
        break;
    default:
        fanLoadLabel = makeLabel("fanLoadLabel", {16, 0, 120, h}, Left, "fan");
        fanSpeedLabel = makeLabel("fanSpeedLabel", {w - 136, 0, 84, h}, Right, "rpm");
        fanRPMLabel = makeLabel("fanRPMLabel", {w - 52, 0, 40, h}, Left, "rpm");
        m_noDataView = makeNoDataView(this, QRect(int(w) - 160, 12, 16, 16));
        break;
    }
    // The updates change only the unit's alpha, so its text is set once, here.
    fanRPMLabel->setText(Localization::localized(QStringLiteral("rpm")));
    fanLoadLabel->setText(fanWord() + QStringLiteral(" 0 %"));
    fanSpeedLabel->setText(QStringLiteral("0 "));
}

void FanContentView1::updateValuesWithSpeedAndLoad(float speed, float load)
{
    FanContentView::updateValuesWithSpeedAndLoad(speed, load);
    // Undoes the dimming that an earlier updateValuesForNotAvailable may have left.
    setAlpha({fanLoadLabel, fanRPMLabel, fanSpeedLabel}, 1.0);
    // loadFormat is virtual, which is how variant 2 gets its "=" without an update of its own. The
    // two-argument arg() fills both places in one pass, so a place marker inside the translated
    // word would not be replaced. The last "%" has no digit after it and stays as text.
    setText(fanLoadLabel, loadFormat().arg(fanWord(), percentNumber(load)));
    setText(fanSpeedLabel, speedText(speed));
}

void FanContentView1::updateValuesForNotAvailable()
{
    FanContentView::updateValuesForNotAvailable();
    setText(fanLoadLabel, loadFormat().arg(fanWord(), QStringLiteral("-")));
    setText(fanSpeedLabel, QStringLiteral("-"));
    setAlpha({fanLoadLabel, fanRPMLabel, fanSpeedLabel}, nonAvailableAlpha());
}

QList<QWidget *> FanContentView1::variantViews(const QString &key) const
{
    if (key == QLatin1String("fan"))
        return {fanLoadLabel};
    // Speed and unit share one key, so a change of look reaches both.
    if (key == QLatin1String("rpm"))
        return {fanRPMLabel, fanSpeedLabel};
    return {};
}

// --- variant 2

FanContentView2::FanContentView2(QWidget *parent) : FanContentView1(2, parent)
{
    setBackgroundBorderWidth(1.0);
}

void FanContentView2::setScale(double scale)
{
    FanContentView1::setScale(scale);
    // Width times scale stays 1: at scale 2 the border is 1 / 2 = 0.5. A scale of 0 would give
    // infinity, in which case the width falls back to 1.
    const double width = 1.0 / this->scale();
    setBackgroundBorderWidth(std::isfinite(width) ? width : 1.0);
}

// --- variant 4

FanContentView4::FanContentView4(QWidget *parent) : FanContentView1(4, parent)
{
    // Leaves 16 points on each side: at width 392 the bar is 392 - 32 = 360 long and ends at 376.
    progressLine = placed(new DiskInfoLine4(this), "progressLine", QRectF(16, 32, width() - 32, 8));
}

void FanContentView4::updateValuesWithSpeedAndLoad(float speed, float load)
{
    FanContentView1::updateValuesWithSpeedAndLoad(speed, load);
    // shownLoad turns a load that is not finite into 0, so the label shows "-" over an empty bar.
    progressLine->setFillPercentRate(shownLoad(load));
}

void FanContentView4::updateValuesForNotAvailable()
{
    FanContentView1::updateValuesForNotAvailable();
    progressLine->setFillPercentRate(0);
}

QList<QWidget *> FanContentView4::variantViews(const QString &key) const
{
    if (key == QLatin1String("progress"))
        return {progressLine};
    // The other keys go on to variant 1; without this "fan" and "rpm" would find no labels.
    return FanContentView1::variantViews(key);
}

// --- variant 5

FanContentView5::FanContentView5(QWidget *parent) : FanContentView(5, parent)
{
    fanLabel = makeLabel("fanLabel", {12, 8, 96, 22}, Left, "title");
    fanLabel->setText(fanWord());
    fanLoadLabel = makeLabel("fanLoadLabel", {12, 34, 96, 20}, Left, "fan");
    fanLoadLabel->setText(QStringLiteral("0 %"));
    // Monospaced: four digits and the blank take 42 points, so "rpm" lines up
    // after the usual speeds.
    fanSpeedLabel = makeLabel("fanSpeedLabel", {12, 58, 44, 20}, Left, "rpm");
    fanSpeedLabel->setText(QStringLiteral("0 "));
    fanRPMLabel = makeLabel("fanRPMLabel", {56, 58, 52, 20}, Left, "rpm");
    fanRPMLabel->setText(Localization::localized(QStringLiteral("rpm")));
    // Ends at 92 + 16 = 108, the right edge of the title, the load and the unit.
    m_noDataView = makeNoDataView(this, QRect(92, 10, 16, 16));
}

void FanContentView5::updateValuesWithSpeedAndLoad(float speed, float load)
{
    FanContentView::updateValuesWithSpeedAndLoad(speed, load);
    setAlpha({fanLoadLabel, fanRPMLabel, fanSpeedLabel, fanLabel}, 1.0);
    setText(fanLoadLabel, percentNumber(load) + QStringLiteral(" %"));
    setText(fanSpeedLabel, speedText(speed));
}

void FanContentView5::updateValuesForNotAvailable()
{
    FanContentView::updateValuesForNotAvailable();
    setText(fanLoadLabel, QStringLiteral("- %"));
    setText(fanSpeedLabel, QStringLiteral("-"));
    setAlpha({fanLoadLabel, fanRPMLabel, fanSpeedLabel, fanLabel}, nonAvailableAlpha());
}

QList<QWidget *> FanContentView5::variantViews(const QString &key) const
{
    if (key == QLatin1String("title"))
        return {fanLabel};
    if (key == QLatin1String("fan"))
        return {fanLoadLabel};
    if (key == QLatin1String("rpm"))
        return {fanRPMLabel, fanSpeedLabel};
    return {};
}

// --- variant 6

FanContentView6::FanContentView6(QWidget *parent) : FanContentView(6, parent)
{
    const double w = width();
    fanLabel = makeLabel("fanLabel", {16, 6, 72, 16}, Left, "title");
    fanLabel->setText(fanWord());
    fanLoadValueLabel = makeLabel("fanLoadValueLabel", {12, 18, 60, 42}, Right, "value");
    fanLoadValueLabel->setText(QStringLiteral("0"));
    percentLabel = makeLabel("percentLabel", {74, 38, 20, 18}, Left, "percent");
    percentLabel->setText(QStringLiteral("%"));
    // Sits centred in the border line's frame, 8 points in from its sides and 10 from its top and
    // bottom. At width 352 the strip is 352 - 132 = 220 long, from 108 to 328, inside a frame from
    // 100 to 336.
    const QRect strip(108, 22, int(w) - 132, 20);
    borderLine = placed(new LuminousHorizontalBorderLine(this), "borderLine", QRectF(100, 12, w - 116, 40));
    // Created before fanProgressView because Qt stacks later siblings on top. Both strips have the
    // same frame and image, so the lit ticks cover the background ticks exactly.
    backgroundProgressLine = placed(new FanTickStrip(this), "backgroundProgressLine", QRectF(strip));
    fanProgressView = placed(new FanTickStrip(this), "fanProgressView", QRectF(strip));
    for (FanTickStrip *s : {backgroundProgressLine.data(), fanProgressView.data()})
        s->setImage(FanTickStrip::ticks(strip.size()));
    // Keeps the lit ticks out of sight until the first update.
    fanProgressView->setMaskWidth(0);
    m_noDataView = makeNoDataView(this, QRect(76, 10, 16, 16));
}

void FanContentView6::updateValuesWithSpeedAndLoad(float speed, float load)
{
    FanContentView::updateValuesWithSpeedAndLoad(speed, load);
    setText(fanLoadValueLabel, percentNumber(load));
    setAlpha({fanLabel, fanLoadValueLabel, percentLabel, fanProgressView}, 1.0);
    // A load of 0.75 uncovers 165 of the strip's 220 points. The speed has no label in this
    // variant.
    fanProgressView->setMaskWidth(shownLoad(load));
}

void FanContentView6::updateValuesForNotAvailable()
{
    FanContentView::updateValuesForNotAvailable();
    setText(fanLoadValueLabel, QStringLiteral("-"));
    setAlpha({fanLabel, fanLoadValueLabel, percentLabel}, nonAvailableAlpha());
    fanProgressView->setMaskWidth(1.0);
}

QList<QWidget *> FanContentView6::variantViews(const QString &key) const
{
    if (key == QLatin1String("title"))
        return {fanLabel};
    if (key == QLatin1String("value"))
        return {fanLoadValueLabel};
    if (key == QLatin1String("percent"))
        return {percentLabel};
    if (key == QLatin1String("progress"))
        return {fanProgressView};
    if (key == QLatin1String("progress background"))
        return {backgroundProgressLine};
    if (key == QLatin1String("border"))
        return {borderLine};
    return {};
}

// --- variant 7

FanContentView7::FanContentView7(QWidget *parent) : FanContentView(7, parent)
{
    titleLabel = borderedLabel(this, "titleLabel", {0, 2, 64, 26}, Center, CalculateFontSizeStyle::fan7);
    titleLabel->setText(fanWord());
    progressLine = placed(new FANLine(this), "progressLine", QRectF(10, 34, 16, 78));
    // The mark's centre, 33 + 12 = 45, is also the centre of the number and percent fields, which
    // run from 26 to 64.
    fanView = placed(new FanGlyphView(this), "fanView", QRectF(33, 36, 24, 24));
    fanLoadValueLabel = borderedLabel(this, "fanLoadValueLabel", {26, 62, 38, 26}, Center, CalculateFontSizeStyle::fan7);
    fanLoadValueLabel->setText(QStringLiteral("0"));
    percentLabel = borderedLabel(this, "percentLabel", {26, 86, 38, 26}, Center, CalculateFontSizeStyle::fan7);
    percentLabel->setText(QStringLiteral("%"));
    // Lies in the middle of the fan mark: both have their centre at (45, 48).
    m_noDataView = makeNoDataView(this, QRect(37, 40, 16, 16));
}

void FanContentView7::updateValuesWithSpeedAndLoad(float speed, float load)
{
    FanContentView::updateValuesWithSpeedAndLoad(speed, load);
    setAlpha({fanLoadValueLabel, percentLabel}, 1.0);
    fanView->setAlphaValue(1.0);
    setText(fanLoadValueLabel, percentNumber(load));
    progressLine->setPercent(shownLoad(load));
}

void FanContentView7::updateValuesForNotAvailable()
{
    FanContentView::updateValuesForNotAvailable();
    progressLine->setPercent(0);
    setAlpha({fanLoadValueLabel, percentLabel}, nonAvailableAlpha());
    // The mark fades to a fixed value through its own setter; the data source's alpha applies to
    // the two labels only.
    fanView->setAlphaValue(0.75);
    setText(fanLoadValueLabel, QStringLiteral("-"));
}

QList<QWidget *> FanContentView7::variantViews(const QString &key) const
{
    if (key == QLatin1String("title"))
        return {titleLabel};
    // The percent sign follows the look of the number. The fan mark is under no key, so no look
    // reaches it through this list.
    if (key == QLatin1String("value"))
        return {fanLoadValueLabel, percentLabel};
    if (key == QLatin1String("progress"))
        return {progressLine};
    return {};
}

// --- layouts

namespace FanLayouts {

const WidgetLayoutTable<FanContentView> &table()
{
    using T = WidgetLayoutTable<FanContentView>;
    // Built once, on the first call. The table holds builders and not views, so a view's
    // constructor can ask it for a design size without entering this initialization again.
    static const T t(6,
                     {{1, T::build<FanContentView1>}, {2, T::build<FanContentView2>}, {4, T::build<FanContentView4>},
                      {5, T::build<FanContentView5>}, {6, T::build<FanContentView6>}, {7, T::build<FanContentView7>},
                      {8, nullptr}});
    return t;
}

// No pointers to the children are kept here. The view owns them, and the object names are the
// handle left for finding them, so the names must not change, "funLoadValueLabel" included.
WidgetContentView *makeLayout8(QWidget *parent)
{
    auto *view = new WidgetContentView(parent);
    view->setObjectName(QStringLiteral("FANWindow8"));
    view->setAttribute(Qt::WA_TranslucentBackground);
    view->resize(table().designSize(8));
    // Faces and sizes are given directly because FanLooks has no table for variant 8, so
    // makeLabel's lookup would find nothing.
    auto label = [view](const char *name, const QRectF &frame, Qt::Alignment align, const char *face, double size) {
        auto *l = placed(new ValueLabel(view), name, frame);
        l->setAlignment(align);
        l->setFont(SystemWidgetFonts::font(QString::fromLatin1(face), size));
        return l;
    };
    label("fanLabel", {4, 6, 56, 14}, Center, "SFCompactDisplay-Bold", 11)->setText(FanContentView::fanWord());
    label("funLoadValueLabel", {2, 20, 42, 40}, Right, "D-DINCondensed-Bold", 32)->setText(QStringLiteral("0"));
    label("percentLabel", {45, 39, 16, 16}, Left, "D-DINCondensed-Bold", 14)->setText(QStringLiteral("%"));
    const QRect strip(8, 66, 48, 10);
    // The order matters: the second strip lies over the first, with the same frame and ticks.
    for (const char *name : {"backgroundProgressLine", "fanProgressView"}) {
        auto *s = placed(new FanTickStrip(view), name, QRectF(strip));
        s->setImage(FanTickStrip::ticks(strip.size()));
    }
    label("fanSpeedLabel", {4, 84, 56, 16}, Center, "SFCompactDisplay-Bold", 12)->setText(QStringLiteral("0 "));
    label("fanRPMLabel", {4, 100, 56, 12}, Center, "SFCompactDisplay-Bold", 9)
        ->setText(Localization::localized(QStringLiteral("rpm")));
    makeNoDataView(view, QRect(24, 32, 16, 16));
    return view;
}

} // namespace FanLayouts
