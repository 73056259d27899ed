/*
 * Builds the battery widget's eight layouts and feeds them charge, power state and colours. The
 * root class supplies card, size and look; the classes below it add the level view, then the
 * percent text, then the remaining time with its loader. An update normally runs the parent's
 * version first and then the variant's own additions, while variant 6 handles the power state
 * alone. Constructors create the child views, and variantViews() maps the keys of a look to them,
 * so a renamed key must change in both places.
 */
#include "widgets/battery/BatteryContentView.h"

#include "appearance/ApplyAppearance.h"
#include "uikit/BorderedText.h"
#include "uikit/Localization.h"
#include "uikit/StockBorderShapeView2.h"
#include "widgets/battery/BatteryLooks.h"
#include "widgets/battery/BatteryParts.h"
#include "widgets/common/BatteryFigures.h"
#include "widgets/common/BatteryLevelViews.h"
#include "widgets/common/ShapeViews.h"
#include "widgets/common/SystemWidgetFonts.h"
#include "widgets/common/ValueLabel.h"

#include <QPainter>
#include <algorithm>
#include <cmath>

namespace {
const auto Left = Qt::AlignLeft | Qt::AlignVCenter;
const auto Center = Qt::AlignHCenter | Qt::AlignVCenter;

// Names and places a new child and returns it with its own type, so creation, placing and
// assignment fit in one expression. toRect() rounds to whole pixels, so a fractional frame can
// move: a left edge of 19.5 becomes 20.
template<class T>
T *placed(T *w, const char *name, const QRectF &frame)
{
    w->setObjectName(QLatin1String(name));
    w->setGeometry(frame.toRect());
    return w;
}

// The face and colour a label shows before any look is applied: the first
// entry of the variant's table that names a face, in the white form.
void styleLabel(ValueLabel *label, int variant, const QString &key)
{
    // A key without an entry leaves the label's font and colour untouched, and an entry without a
    // primary colour sets the font only.
    if (const auto *e = SystemLooks::find(BatteryLooks::table(variant), key)) {
        label->setFont(SystemWidgetFonts::font(e->fontName, e->fontSize));
        if (e->primary)
            label->setTextColor(e->primary->light);
    }
}
} // namespace

// --- root

BatteryContentView::BatteryContentView(int variant, QWidget *parent) : WidgetContentView(parent), m_variant(variant)
{
    setAttribute(Qt::WA_TranslucentBackground);
    setDrawsBackgroundCard(true);
    // The size must be set here, before the variant's constructor body runs: variants 4 and 7 lay
    // their level view over rect().
    resize(BatteryLayouts::table().designSize(variant));
}

BatteryContentView::~BatteryContentView() = default;

void BatteryContentView::updateAppereanceWithColor(const QColor &, bool) {}

// The empty end of the chain of parent calls. A variant that shows power state overrides it.
void BatteryContentView::updateInterfaceWithConnectedToAC(bool, bool, float, qint64) {}

void BatteryContentView::makePreviewData()
{
    // Sample state: on AC, not critical, half full, 1800 seconds (30 minutes) to go. The call
    // reaches the variant's override, so each layout shows the sample in its own way.
    updateInterfaceWithConnectedToAC(true, false, 0.5f, 1800);
}

QString BatteryContentView::estimatedTimeText(qint64 seconds) const
{
    return BatteryFigures::estimatedTimeText(seconds);
}

std::shared_ptr<WidgetAppereanceInfo> BatteryContentView::defaultAppereance() const
{
    return BatteryLooks::build(m_variant);
}

QStringList BatteryContentView::sortTitles() const
{
    return BatteryLooks::sortTitles(m_variant);
}

QList<QWidget *> BatteryContentView::viewsforAppereanceKey(const QString &key) const
{
    // The variant supplies the views for the key, and an unknown key gives an empty list there.
    return elementViews(key, variantViews(key));
}

void BatteryContentView::updateAppereance(const std::shared_ptr<WidgetAppereanceInfo> &appearance, bool isWhite)
{
    // The form is stored before the look is applied, so code running during that step already
    // reads the new value. The leading :: below is needed, because name lookup would otherwise
    // stop at this method, which has the same name.
    m_isWhite = isWhite;
    ::updateAppereance(this, appearance, isWhite);
}

ValueLabel *BatteryContentView::makeLabel(const char *name, const QRectF &frame, Qt::Alignment alignment)
{
    auto *label = placed(new ValueLabel(this), name, frame);
    label->setAlignment(alignment);
    return label;
}

// --- level view

void MainBatteryContentView::updateAppereanceWithColor(const QColor &color, bool isWhite)
{
    BatteryContentView::updateAppereanceWithColor(color, isWhite);
    // The variant's constructor fills this pointer after the base class has been built, so the
    // shared code checks it before each use.
    if (batteryView)
        batteryView->setColor(color);
}

void MainBatteryContentView::updateAppereance(const std::shared_ptr<WidgetAppereanceInfo> &appearance, bool isWhite)
{
    // The level view learns the form first, so that the colours of the look are applied after it.
    if (batteryView)
        batteryView->setIsWhite(isWhite);
    BatteryContentView::updateAppereance(appearance, isWhite);
}

void MainBatteryContentView::updateInterfaceWithConnectedToAC(bool connectedToAC, bool isCriticalLevel,
                                                              float percentCapacityBattery, qint64 estimatedSeconds)
{
    BatteryContentView::updateInterfaceWithConnectedToAC(connectedToAC, isCriticalLevel, percentCapacityBattery,
                                                         estimatedSeconds);
    if (!batteryView)
        return;
    // Charging state and critical flag go in before the charge itself. demoPreview() later reads
    // these two back from the level view.
    batteryView->setChargingActive(connectedToAC);
    batteryView->setIsCritical(isCriticalLevel);
    batteryView->setBatteryCapacity(percentCapacityBattery);
}

// --- percent

void BatteryCapacityContentView::updateAppereanceWithColor(const QColor &color, bool isWhite)
{
    MainBatteryContentView::updateAppereanceWithColor(color, isWhite);
    if (percentBatteryCapacityLabel)
        percentBatteryCapacityLabel->setTextColor(color);
}

void BatteryCapacityContentView::updateInterfaceWithConnectedToAC(bool connectedToAC, bool isCriticalLevel,
                                                                  float percentCapacityBattery,
                                                                  qint64 estimatedSeconds)
{
    MainBatteryContentView::updateInterfaceWithConnectedToAC(connectedToAC, isCriticalLevel, percentCapacityBattery,
                                                             estimatedSeconds);
    // Variant 7 leaves this label unset and writes its percent text into a bordered field of its
    // own, so the check is needed beyond construction.
    if (percentBatteryCapacityLabel)
        percentBatteryCapacityLabel->setText(BatteryFigures::percentText(percentCapacityBattery));
}

// --- time and loader

void BatteryLoaderContentView::setScale(double scale)
{
    BatteryCapacityContentView::setScale(scale);
    // Reads the scale back from the base class instead of using the argument, so the icon follows
    // the value that was actually stored.
    if (chargeIcon)
        chargeIcon->setScale(this->scale());
}

void BatteryLoaderContentView::startAnimationLoader()
{
    if (batteryTimeLoader)
        batteryTimeLoader->startAnimation();
}

void BatteryLoaderContentView::stopAnimationLoader()
{
    if (batteryTimeLoader)
        batteryTimeLoader->stopAnimation();
}

void BatteryLoaderContentView::setHasPowerSource(bool hasPowerSource)
{
    BatteryCapacityContentView::setHasPowerSource(hasPowerSource);
    // Repeats the last wish with the new power source. A loader wanted while there was no source
    // stayed hidden and appears now, without waiting for another battery update.
    showLoader(m_loaderWanted);
}

void BatteryLoaderContentView::showLoader(bool wanted)
{
    // The wish is stored apart from the visibility, because the loader shows only when it is
    // wanted and a power source exists. Changing the visibility directly elsewhere would be undone
    // by the next call.
    m_loaderWanted = wanted;
    if (batteryTimeLoader)
        batteryTimeLoader->setVisible(wanted && hasPowerSource());
}

void BatteryLoaderContentView::updateAppereanceWithColor(const QColor &color, bool isWhite)
{
    BatteryCapacityContentView::updateAppereanceWithColor(color, isWhite);
    if (estimatedBatteryTimeLabel)
        estimatedBatteryTimeLabel->setTextColor(color);
    // The loader does not take the window's colour, only white or a fixed dark grey according to
    // the form.
    if (batteryTimeLoader)
        batteryTimeLoader->setColor(isWhite ? QColor(Qt::white) : QColor(0x55, 0x55, 0x55));
}

void BatteryLoaderContentView::updateInterfaceWithConnectedToAC(bool connectedToAC, bool isCriticalLevel,
                                                                float percentCapacityBattery, qint64 estimatedSeconds)
{
    BatteryCapacityContentView::updateInterfaceWithConnectedToAC(connectedToAC, isCriticalLevel,
                                                                 percentCapacityBattery, estimatedSeconds);
    // Time text and loader exclude each other. An estimate of 1800 shows the text and hides the
    // loader; 0 or a negative value clears the text and asks for the loader. The exception is a
    // charge of exactly 1.0 on AC, where both stay away; 0.99 on AC, or 1.0 without AC, still asks
    // for it.
    if (estimatedSeconds > 0) {
        if (estimatedBatteryTimeLabel)
            estimatedBatteryTimeLabel->setText(estimatedTimeText(estimatedSeconds));
        showLoader(false);
        return;
    }
    if (estimatedBatteryTimeLabel)
        estimatedBatteryTimeLabel->setText(QString());
    // Full on AC there is nothing left to estimate.
    showLoader(!(percentCapacityBattery == 1.0f && connectedToAC));
}

// --- variant 1

BatteryContentView1::BatteryContentView1(QWidget *parent) : BatteryLoaderContentView(1, parent)
{
    batteryView = placed(new MainBatteryView1(this), "batteryView", QRectF(16, 8, 28, 56));
    percentBatteryCapacityLabel = makeLabel("percentBatteryCapacityLabel", {52, 14, 56, 22}, Left);
    styleLabel(percentBatteryCapacityLabel, 1, "actual charge");
    estimatedBatteryTimeLabel = makeLabel("estimatedBatteryTimeLabel", {52, 38, 56, 18}, Left);
    styleLabel(estimatedBatteryTimeLabel, 1, "time");
    // Shares the left edge and the vertical middle of the time label (38 + 18 / 2 = 47 and 40 + 14
    // / 2 = 47), so the spinner stands where the text will appear.
    batteryTimeLoader = placed(new BatteryTimeLoader(this), "batteryTimeLoader", QRectF(52, 40, 14, 14));
    // The bolt sits on the level inside the body, outlined so it reads on any fill.
    chargeIcon = placed(new BatteryGlyphView(BatteryGlyphView::Glyph::Bolt, this), "chargeIcon",
                        QRectF(22, 26, 16, 24));
    chargeIcon->setOutlined(true);
}

void BatteryContentView1::updateAppereanceWithColor(const QColor &color, bool isWhite)
{
    // With a look of its own the configs colour everything; without one
    // (a face missing) the window's colour does.
    if (hasAppereance())
        return;
    BatteryLoaderContentView::updateAppereanceWithColor(color, isWhite);
    if (chargeIcon)
        chargeIcon->setShapeColor(isWhite ? Qt::white : Qt::black);
}

void BatteryContentView1::updateAppereance(const std::shared_ptr<WidgetAppereanceInfo> &appearance, bool isWhite)
{
    // The bolt and the loader are coloured after the look has been applied, as variantViews()
    // lists neither of them. Without these lines they would keep the colours of the previous form.
    BatteryLoaderContentView::updateAppereance(appearance, isWhite);
    // The bolt is a picture of the form, not an element of the look.
    if (chargeIcon)
        chargeIcon->setShapeColor(isWhite ? Qt::white : Qt::black);
    if (batteryTimeLoader)
        batteryTimeLoader->setColor(isWhite ? QColor(Qt::white) : QColor(0x55, 0x55, 0x55));
}

void BatteryContentView1::updateInterfaceWithConnectedToAC(bool connectedToAC, bool isCriticalLevel,
                                                           float percentCapacityBattery, qint64 estimatedSeconds)
{
    BatteryLoaderContentView::updateInterfaceWithConnectedToAC(connectedToAC, isCriticalLevel,
                                                               percentCapacityBattery, estimatedSeconds);
    if (chargeIcon)
        chargeIcon->setVisible(connectedToAC);
}

namespace {
// Variants 1 and 4: the first preview shows the charging state and sets the
// level view's demo mode; later previews keep the state the colour edits of
// the customisation window chose on the level view.
template<class View>
void demoPreview(View *view, MainBatteryView *level)
{
    // The demo flag marks that the first preview has happened. If the level view was set to
    // critical and not charging since then, the next preview passes those two values on and resets
    // only charge and time, to 0.5 and 1800.
    if (level && level->isDemo()) {
        view->updateInterfaceWithConnectedToAC(level->chargingActive(), level->isCritical(), 0.5f, 1800);
        return;
    }
    // The qualified name is needed: a plain call would enter the variant's makePreviewData(),
    // which comes back here with the flag still unset, and would never end.
    view->BatteryContentView::makePreviewData();
    if (level)
        level->setIsDemo(true);
}
} // namespace

void BatteryContentView1::makePreviewData()
{
    demoPreview(this, batteryView);
}

QList<QWidget *> BatteryContentView1::variantViews(const QString &key) const
{
    if (key == QLatin1String("actual charge"))
        return {percentBatteryCapacityLabel};
    if (key == QLatin1String("time"))
        return {estimatedBatteryTimeLabel};
    // Both keys lead to the same level view, so the views alone do not tell which of the two
    // states is being styled.
    if (key == QLatin1String("charge level") || key == QLatin1String("charge level (charging)"))
        return {batteryView};
    // The outline is a separate view inside the level view, which lets a look colour it apart from
    // the fill.
    if (key == QLatin1String("battery icon"))
        return {batteryView ? batteryView->contourView() : nullptr};
    return {};
}

// --- variant 2

BatteryContentView2::BatteryContentView2(QWidget *parent) : MainBatteryContentView(2, parent)
{
    // The column is stacked with gaps of 4: plus from 4 to 20, body from 24 to 216, minus from 220
    // to 236. The bolt's middle, 108 + 12 = 120, is also the middle of the body.
    iconPlus = placed(new BatteryGlyphView(BatteryGlyphView::Glyph::Plus, this), "iconPlus", QRectF(8, 4, 16, 16));
    mainBatteryView = placed(new MainBatteryView2(this), "batteryView", QRectF(4, 24, 24, 192));
    // Both pointers name one object. The base classes feed charge and colour through batteryView,
    // while setScale() uses the pointer of the variant's own type.
    batteryView = mainBatteryView.data();
    iconMinus = placed(new BatteryGlyphView(BatteryGlyphView::Glyph::Minus, this), "iconMinus",
                       QRectF(8, 220, 16, 16));
    chargeIcon = placed(new BatteryGlyphView(BatteryGlyphView::Glyph::Bolt, this), "chargeIcon",
                        QRectF(8, 108, 16, 24));
}

void BatteryContentView2::updateInterfaceWithConnectedToAC(bool connectedToAC, bool isCriticalLevel,
                                                           float percentCapacityBattery, qint64 estimatedSeconds)
{
    MainBatteryContentView::updateInterfaceWithConnectedToAC(connectedToAC, isCriticalLevel, percentCapacityBattery,
                                                             estimatedSeconds);
    chargeIcon->setVisible(connectedToAC);
}

void BatteryContentView2::setScale(double scale)
{
    MainBatteryContentView::setScale(scale);
    // The icon needs no check here or in the update above, since the constructor creates it.
    chargeIcon->setScale(this->scale());
    // The outline stays one screen point.
    if (mainBatteryView)
        mainBatteryView->setScale(this->scale());
}

QList<QWidget *> BatteryContentView2::variantViews(const QString &key) const
{
    if (key == QLatin1String("charge level"))
        return {batteryView};
    if (key == QLatin1String("charge icon"))
        return {chargeIcon};
    if (key == QLatin1String("plus icon"))
        return {iconPlus};
    if (key == QLatin1String("minus icon"))
        return {iconMinus};
    return {};
}

// --- variant 3

BatteryContentView3::BatteryContentView3(QWidget *parent) : BatteryCapacityContentView(3, parent)
{
    percentBatteryCapacityLabel = makeLabel("percentBatteryCapacityLabel", {0, 4, 56, 22}, Center);
    styleLabel(percentBatteryCapacityLabel, 3, "actual charge");
    // Created before the two bolts so that they lie above it, as Qt stacks later siblings on top.
    // Both bolts have the same frame because only one of them is visible at a time.
    auto *level = placed(new MainBatteryView3(this), "batteryView", QRectF(12, 32, 32, 208));
    batteryView = level;
    mainBatteryView = level;
    lightningIcon = placed(new BatteryGlyphView(BatteryGlyphView::Glyph::Bolt, this), "lightningIcon",
                           QRectF(16, 40, 24, 24));
    chargeIcon = placed(new BatteryGlyphView(BatteryGlyphView::Glyph::Bolt, this), "chargeIcon",
                        QRectF(16, 40, 24, 24));
}

void BatteryContentView3::updateAppereanceWithColor(const QColor &color, bool isWhite)
{
    // Once a look is set, its colours win and the window's colour is ignored, so m_currentColor
    // keeps the last colour that was accepted.
    if (hasAppereance())
        return;
    BatteryCapacityContentView::updateAppereanceWithColor(color, isWhite);
    m_currentColor = color;
    if (mainBatteryView)
        mainBatteryView->setIsWhite(isWhite);
}

void BatteryContentView3::updateInterfaceWithConnectedToAC(bool connectedToAC, bool isCriticalLevel,
                                                           float percentCapacityBattery, qint64 estimatedSeconds)
{
    BatteryCapacityContentView::updateInterfaceWithConnectedToAC(connectedToAC, isCriticalLevel,
                                                                 percentCapacityBattery, estimatedSeconds);
    // The two bolts swap: the full one shows on AC, the faint one, at an alpha of 0.28, without
    // it.
    chargeIcon->setVisible(connectedToAC);
    lightningIcon->setVisible(!connectedToAC);
    lightningIcon->setAlphaValue(0.28);
}

void BatteryContentView3::setScale(double scale)
{
    BatteryCapacityContentView::setScale(scale);
    chargeIcon->setScale(this->scale());
}

QList<QWidget *> BatteryContentView3::variantViews(const QString &key) const
{
    if (key == QLatin1String("actual charge"))
        return {percentBatteryCapacityLabel};
    // The faint bolt is styled together with the level, while the charging bolt has a key of its
    // own.
    if (key == QLatin1String("charge level"))
        return {mainBatteryView, lightningIcon};
    if (key == QLatin1String("charge icon"))
        return {chargeIcon};
    return {};
}

// --- variant 4

BatteryContentView4::BatteryContentView4(QWidget *parent) : BatteryLoaderContentView(4, parent)
{
    // The level covers the whole card, so it must be created first: the labels, bolt and loader
    // that follow are then stacked above it. A later creation would hide them behind the fill.
    mainBatteryView = placed(new MainBatteryView4(this), "batteryView", QRectF(rect()));
    mainBatteryView->setCornerRadius(8);
    batteryView = mainBatteryView.data();
    percentBatteryCapacityLabel = makeLabel("percentBatteryCapacityLabel", {16, 12, 76, 30}, Left);
    styleLabel(percentBatteryCapacityLabel, 4, "actual charge");
    chargeIcon = placed(new BatteryGlyphView(BatteryGlyphView::Glyph::Bolt, this), "chargeIcon",
                        QRectF(92, 16, 14, 21));
    estimatedBatteryTimeLabel = makeLabel("estimatedBatteryTimeLabel", {16, 46, 88, 22}, Left);
    styleLabel(estimatedBatteryTimeLabel, 4, "time");
    // Centred on the time label's line, as 49 + 8 and 46 + 11 both give 57; showLoader() hides it
    // whenever there is a time to show.
    batteryTimeLoader = placed(new BatteryTimeLoader(this), "batteryTimeLoader", QRectF(16, 49, 16, 16));
}

void BatteryContentView4::updateInterfaceWithConnectedToAC(bool connectedToAC, bool isCriticalLevel,
                                                           float percentCapacityBattery, qint64 estimatedSeconds)
{
    BatteryLoaderContentView::updateInterfaceWithConnectedToAC(connectedToAC, isCriticalLevel,
                                                               percentCapacityBattery, estimatedSeconds);
    // Follows the AC state alone, so the bolt also shows at full charge and in the critical state
    // as long as the power is connected.
    chargeIcon->setVisible(connectedToAC);
}

void BatteryContentView4::makePreviewData()
{
    demoPreview(this, batteryView);
}

void BatteryContentView4::customizeBackgroundWithColor(const QColor &fill, const QColor &stroke, double corner)
{
    // The card is changed first and the level then gets the same radius, replacing the 8 from the
    // constructor. With different radii the fill and the card would not line up at the corners.
    BatteryLoaderContentView::customizeBackgroundWithColor(fill, stroke, corner);
    // The level fills the card: it follows the card's corners.
    if (mainBatteryView)
        mainBatteryView->setCornerRadius(corner);
}

QList<QWidget *> BatteryContentView4::variantViews(const QString &key) const
{
    if (key == QLatin1String("actual charge"))
        return {percentBatteryCapacityLabel};
    if (key == QLatin1String("time"))
        return {estimatedBatteryTimeLabel};
    if (key == QLatin1String("charge level") || key == QLatin1String("charge level (charging)"))
        return {batteryView};
    if (key == QLatin1String("charge icon"))
        return {chargeIcon};
    return {};
}

// --- variant 5

BatteryContentView5::BatteryContentView5(QWidget *parent) : MainBatteryContentView(5, parent)
{
    chargeIcon = placed(new BatteryGlyphView(BatteryGlyphView::Glyph::Bolt, this), "chargeIcon",
                        QRectF(12, 8, 16, 24));
    indicatorLine = placed(new ShapeView(ShapeView::Style::Fill, this), "indicatorLine", QRectF(19.5, 40, 1, 480));
    // The line's frame starts at 19.5, which placed() rounds to 20. Column 19 is set outright and
    // matches what setScale() computes for a scale of 1.
    indicatorLine->setGeometry(QRect(19, 40, 1, 480));
    batteryView = placed(new MainBatteryView5(this), "batteryView", QRectF(12, 40, 16, 480));
    // Comes last because setScale() uses the bolt and the line without checking them. Called from
    // a constructor, it runs this class's version, even for an object of a derived class.
    setScale(1.0);
}

void BatteryContentView5::setScale(double scale)
{
    MainBatteryContentView::setScale(scale);
    chargeIcon->setScale(this->scale());
    const double s = this->scale();
    // Below a scale of 1 the line is widened so that it does not shrink with the card: at 0.5 it
    // is 2 wide, and 2 * 0.5 gives one point again. A scale of 0 falls back to 1, which avoids the
    // division.
    m_indicatorLineWidth = (s > 0 && s < 1) ? 1.0 / s : 1.0;
    // One screen point, centred on the level.
    const int w = std::max(1, int(std::lround(m_indicatorLineWidth)));
    // Column 20 is the middle of the level (12 + 16 / 2). Integer division places the line around
    // it: a width of 1 starts at 19, 2 also at 19, and 4 at 18.
    indicatorLine->setGeometry(QRect(20 - (w + 1) / 2, 40, w, 480));
}

QList<QWidget *> BatteryContentView5::variantViews(const QString &key) const
{
    if (key == QLatin1String("charge level"))
        return {batteryView};
    if (key == QLatin1String("charge icon"))
        return {chargeIcon};
    if (key == QLatin1String("indicator"))
        return {indicatorLine};
    return {};
}

// --- variant 6

BatteryContentView6::BatteryContentView6(QWidget *parent) : BatteryContentView(6, parent)
{
    percentBatteryCapacityLabel = makeLabel("percentBatteryCapacityLabel", {0, 2, 32, 16}, Center);
    styleLabel(percentBatteryCapacityLabel, 6, "actual charge");
    // The border leaves a margin of 3 around the cell on all sides: 4 + 3 = 7, 20 + 3 = 23, 24 - 6
    // = 18 and 88 - 6 = 82. Change both frames together.
    batteryImageBackground = placed(new StockBorderShapeView2(this), "batteryImageBackground", QRectF(4, 20, 24, 88));
    batteryImageBackground->setCornerRadius(3);
    batteryImage = placed(new BatteryBorderImageView6(this), "batteryImage", QRectF(7, 23, 18, 82));
}

void BatteryContentView6::updateInterfaceWithConnectedToAC(bool, bool, float percentCapacityBattery, qint64)
{
    // This variant has no shared level view, so it neither calls the parent nor uses the critical
    // flag it is passed. It decides from the whole percent: 9 is critical, 10 is not, and a charge
    // without a percent value counts as critical too.
    const auto p = BatteryFigures::wholePercent(percentCapacityBattery);
    percentBatteryCapacityLabel->setText(BatteryFigures::percentText(percentCapacityBattery));
    const bool critical = !p || *p < 10;
    batteryImage->setImageName(critical ? QStringLiteral("battery6_critical") : QStringLiteral("battery6"));
    batteryImage->setStateColor(critical ? 0 : 1);
    // No finite charge: an empty cell rather than a full one.
    batteryImage->setMaskHeight(std::isfinite(percentCapacityBattery) ? double(percentCapacityBattery) : 0.0);
}

void BatteryContentView6::setScale(double scale)
{
    BatteryContentView::setScale(scale);
    const double s = this->scale();
    // Keeps the border one point wide on a reduced card: a scale of 0.5 gives 2, while 2 is capped
    // to 1 and gives 1. Zero is handled apart because it would be a divisor.
    batteryImageBackground->setBorderWidth(s == 0 ? 1.0 : 1.0 / std::min(1.0, s));
}

QList<QWidget *> BatteryContentView6::variantViews(const QString &key) const
{
    if (key == QLatin1String("actual charge"))
        return {percentBatteryCapacityLabel};
    if (key == QLatin1String("charge level"))
        return {batteryImage};
    if (key == QLatin1String("border"))
        return {batteryImageBackground};
    return {};
}

// --- variant 7

BatteryContentView7::BatteryContentView7(QWidget *parent) : BatteryCapacityContentView(7, parent)
{
    batteryView = placed(new MainBatteryView7(this), "batteryView", QRectF(rect()));
    // A separate field, not the inherited percent label, which stays null here. The parent's
    // colour and text updates therefore pass it by, and this class sets its text itself.
    percentLabel = placed(new BorderedTextField(this), "percentBatteryCapacityLabel", QRectF(2, 50, 100, 44));
    percentLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    percentLabel->setFont(SystemWidgetFonts::font(QStringLiteral("SF Compact Rounded Black"), 32));
    percentLabel->setTextColor(QColor(Qt::white));
    // An alpha of 102 out of 255 makes the outline 40 percent black.
    percentLabel->setStrokeColor(QColor(0, 0, 0, 102));
}

void BatteryContentView7::updateInterfaceWithConnectedToAC(bool connectedToAC, bool isCriticalLevel,
                                                           float percentCapacityBattery, qint64 estimatedSeconds)
{
    BatteryCapacityContentView::updateInterfaceWithConnectedToAC(connectedToAC, isCriticalLevel,
                                                                 percentCapacityBattery, estimatedSeconds);
    // The parent has updated the level by now. The text is set only when it differs, so updates
    // that leave the percent unchanged do not touch the field.
    const QString text = BatteryFigures::percentText(percentCapacityBattery);
    if (percentLabel->text() != text)
        percentLabel->setText(text);
}

QList<QWidget *> BatteryContentView7::variantViews(const QString &key) const
{
    if (key == QLatin1String("actual charge"))
        return {percentLabel};
    if (key == QLatin1String("charge level"))
        return {batteryView};
    return {};
}

// --- variant 8

BatteryContentView8::BatteryContentView8(QWidget *parent) : BatteryCapacityContentView(8, parent)
{
    // Level, percent text and caption share the vertical axis at 72 (16 + 56 and 24 + 48). The
    // level comes first so that both labels lie above it, and the caption starts at 82, where the
    // percent label ends.
    batteryView = placed(new MainBatteryView8(this), "batteryView", QRectF(16, 16, 112, 112));
    percentBatteryCapacityLabel = makeLabel("percentBatteryCapacityLabel", {24, 50, 96, 32}, Center);
    styleLabel(percentBatteryCapacityLabel, 8, "actual charge");
    chargeLabel = makeLabel("chargeLabel", {24, 82, 96, 16}, Center);
    styleLabel(chargeLabel, 8, "charging");
    // The text is set once; afterwards only the label's visibility changes.
    chargeLabel->setText(Localization::localized(QStringLiteral("Charging")));
}

void BatteryContentView8::updateAppereance(const std::shared_ptr<WidgetAppereanceInfo> &appearance, bool isWhite)
{
    BatteryCapacityContentView::updateAppereance(appearance, isWhite);
    // The caption can be styled in the customisation window whatever the power state.
    if (isInCustomizationWindow())
        chargeLabel->setVisible(true);
}

void BatteryContentView8::updateInterfaceWithConnectedToAC(bool connectedToAC, bool isCriticalLevel,
                                                           float percentCapacityBattery, qint64 estimatedSeconds)
{
    BatteryCapacityContentView::updateInterfaceWithConnectedToAC(connectedToAC, isCriticalLevel,
                                                                 percentCapacityBattery, estimatedSeconds);
    // Repeats the customisation rule from updateAppereance(), as a battery update without AC would
    // otherwise hide the caption while it is being styled.
    chargeLabel->setVisible(isInCustomizationWindow() || connectedToAC);
}

QList<QWidget *> BatteryContentView8::variantViews(const QString &key) const
{
    if (key == QLatin1String("actual charge"))
        return {percentBatteryCapacityLabel};
    if (key == QLatin1String("charging"))
        return {chargeLabel};
    return {};
}

// --- layouts

namespace BatteryLayouts {

const WidgetLayoutTable<BatteryContentView> &table()
{
    using T = WidgetLayoutTable<BatteryContentView>;
    // Built on the first call and shared from then on. The number in each pair must equal the one
    // that the class passes to BatteryContentView's constructor, because design size, look and
    // sort titles are chosen by that number. A new variant needs an entry here.
    static const T t(2,
                     {{1, T::build<BatteryContentView1>}, {2, T::build<BatteryContentView2>},
                      {3, T::build<BatteryContentView3>}, {4, T::build<BatteryContentView4>},
                      {5, T::build<BatteryContentView5>}, {6, T::build<BatteryContentView6>},
                      {7, T::build<BatteryContentView7>}, {8, T::build<BatteryContentView8>}});
    return t;
}

} // namespace BatteryLayouts
