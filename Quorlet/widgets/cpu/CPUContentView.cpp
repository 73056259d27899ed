/*
 * Feeds CPU samples to the labels and bars a layout has built, and turns the default look table
 * into styling for those same widgets. The two sides meet through text: makeLabel gives a label
 * its objectName, the table rows list that name as a target, and viewsforAppereanceKey joins them.
 * The subclasses extend the sample hooks and test their outlet pointers, so a layout may leave out
 * what it does not show. m_isWhite starts true, so labels styled before a look arrives take the
 * light half of each colour pair.
 */
#include "widgets/cpu/CPUContentView.h"

#include "appearance/ApplyAppearance.h"
#include "appearance/FontResolver.h"
#include "appearance/WidgetAppereanceInfo.h"
#include "appearance/WidgetBackgroundAppereanceConfig.h"
#include "appearance/WidgetBorderedLabelAppereanceConfig.h"
#include "appearance/WidgetLabelAppereanceConfig.h"
#include "appearance/WidgetOpacityAppereanceConfig.h"
#include "appearance/WidgetShapeAppereanceConfig.h"
#include "widgets/common/CPULoadLine.h"
#include "widgets/common/CPULoadView.h"
#include "widgets/common/LoadMath.h"
#include "widgets/common/ShapeViews.h"
#include "widgets/common/ValueLabel.h"
#include "widgets/cpu/CPUDefaultLooks.h"

#include <QPainter>
#include <QRandomGenerator>

#include <algorithm>

namespace {

// Both arguments are colours, so a swapped order would still compile and exchange the two forms:
// dark goes first, then light.
ColorPair toPair(const CPUDefaultLooks::ColorPair &p)
{
    return ColorPair::withColors(p.dark, p.light);
}

// Reads the optional colours of a row without testing them where the kind needs them. The table's
// builders fill primary for shapes, and primary and secondary for bordered labels, progress shapes
// and backgrounds; a row made by hand must do the same.
std::shared_ptr<WidgetElementAppereanceConfig> configFor(const CPUDefaultLooks::Entry &e)
{
    using K = CPUDefaultLooks::Kind;
    switch (e.kind) {
    case K::Opacity:
        return WidgetOpacityAppereanceConfig::make();
    case K::Label: {
        std::optional<ColorPair> colour;
        if (e.primary)
            colour = toPair(*e.primary);
        return WidgetLabelAppereanceConfig::make(FontPair::withFace(e.fontName, e.fontSize), colour);
    }
    case K::BorderedLabel:
        return WidgetBorderedLabelAppereanceConfig::make(FontPair::withFace(e.fontName, e.fontSize),
                                                         toPair(*e.primary), toPair(*e.secondary));
    case K::Shape:
        return WidgetShapeAppereanceConfig::make(toPair(*e.primary));
    case K::ProgressShape: {
        std::optional<ColorPair> border;
        if (e.border)
            border = toPair(*e.border);
        auto c = WidgetProgressShapeAppereanceConfig::make(toPair(*e.primary), toPair(*e.secondary), border);
        // An empty title in the row leaves the title the config was made with, so only rows that
        // name one replace it.
        if (!e.fillTitle.isEmpty())
            c->customFillColorTitle = e.fillTitle;
        if (!e.backgroundTitle.isEmpty())
            c->customForegroundColorTitle = e.backgroundTitle;
        c->invertAvailableKeys = e.invertAvailableKeys;
        return c;
    }
    case K::Background:
        return WidgetBackgroundAppereanceConfig::make(toPair(*e.primary), toPair(*e.secondary),
                                                      IntPair(qint64(e.cornerRadius)));
    }
    // Reached only for a kind without a case above; defaultAppereance skips the null.
    return nullptr;
}

// The default face of a look, or the closest the machine has: a layout must
// show its design even where the look's face is missing.
QFont defaultFont(const QString &name, double size)
{
    // The size is set again in pixels, which do not vary with the screen's DPI as points do.
    // Rounding could give 0, which Qt does not accept as a pixel size, hence the floor of 1: 0.3
    // rounds to 0 and becomes 1.
    if (auto f = FontResolver::fontForName(name, size)) {
        QFont font = *f;
        font.setPixelSize(std::max(1, int(std::lround(size))));
        return font;
    }
    // Without the face, the name's own words choose the weight of the application font.
    // "SourceCodePro-Black" gives a black weight and, through "code", a monospace hint; "Russo
    // One" matches no word and keeps the normal weight.
    QFont font;
    const QString lower = name.toLower();
    if (lower.contains(QLatin1String("heavy")) || lower.contains(QLatin1String("black")))
        font.setWeight(QFont::Black);
    else if (lower.contains(QLatin1String("bold")))
        font.setWeight(QFont::Bold);
    else if (lower.contains(QLatin1String("semibold")))
        font.setWeight(QFont::DemiBold);
    if (lower.contains(QLatin1String("code")))
        font.setStyleHint(QFont::Monospace);
    font.setPixelSize(std::max(1, int(std::lround(size))));
    return font;
}

} // namespace

CPUContentView::CPUContentView(int variant, const QSize &designSize, QWidget *parent)
    : WidgetContentView(parent), m_variant(variant)
{
    setObjectName(QStringLiteral("cpuContentView"));
    setAttribute(Qt::WA_TranslucentBackground);
    setDrawsBackgroundCard(true);
    setBackgroundInsetWithoutBorder(1);
    resize(designSize);
}

CPUContentView::~CPUContentView() = default;

// Only the no-data badge depends on the form here. The cast gives null for a missing view or one
// of another class, and the QPointer clears itself if the view is deleted.
void CPUContentView::updateAppereanceWithColor(const QColor &, bool isWhite)
{
    m_isWhite = isWhite;
    if (auto *badge = qobject_cast<NoSensorBadge *>(m_noDataView.data()))
        badge->setWhite(isWhite);
}

// The no-data view is the opposite of a reading: it shows exactly when hasTemperature says there
// is none.
void CPUContentView::updateStatsWithIsActive(bool, bool, qint64 temperature)
{
    if (m_noDataView)
        m_noDataView->setVisible(!LoadMath::hasTemperature(temperature));
}

// A null label is accepted, so callers can pass an outlet their layout never created.
void CPUContentView::updateLoadLabel(ValueLabel *label, const QString &aditionalText, bool, float load)
{
    if (label)
        label->setText(LoadMath::loadText(aditionalText, load));
}

void CPUContentView::updateTemperatureLabel(ValueLabel *label, qint64 temperature, bool)
{
    if (label)
        label->setText(LoadMath::temperatureText(double(temperature)));
}

void CPUContentView::makePreviewData()
{
    // At once: a preview's picture is taken as soon as it is built.
    runPreviewFill();
}

// The hooks are virtual, so the sample values reach whatever the variant overrides. The core count
// goes first because the bars must be set up before loads are given by index. Each load is 20 plus
// a random part below 80, over 100: a draw of 35 gives 0.55.
void CPUContentView::runPreviewFill()
{
    configureLoadWithCoresCount(8);
    for (unsigned core = 0; core < 8; ++core)
        updateProgressLoad(float((20.0 + QRandomGenerator::global()->bounded(80.0)) / 100.0), core);
    updateStatsWithIsActive(true, true, 50);
    updateTotalLoad(0.5f, QString(), true);
}

// All or nothing: one missing font makes the whole result null, so callers must handle that.
// Labels can still be styled through applyDefaultLookToLabels, which falls back to a substitute
// font.
std::shared_ptr<WidgetAppereanceInfo> CPUContentView::defaultAppereance() const
{
    for (const QString &name : CPUDefaultLooks::fontNames(m_variant)) {
        if (!FontResolver::isAvailable(name))
            return nullptr;
    }
    WidgetAppereanceInfoImplementation::ConfigMap configs;
    for (const CPUDefaultLooks::Entry &e : CPUDefaultLooks::table(m_variant)) {
        if (auto c = configFor(e))
            configs.insert(e.key, c);
    }
    return WidgetAppereanceInfoImplementation::make(configs);
}

QStringList CPUContentView::sortTitles() const
{
    return CPUDefaultLooks::sortTitles(m_variant);
}

// An unknown key gives an empty list, and a target with no matching child is left out silently. A
// renamed outlet therefore stops being styled without any error.
QList<QWidget *> CPUContentView::viewsforAppereanceKey(const QString &key) const
{
    QList<QWidget *> views;
    const CPUDefaultLooks::Entry *entry = CPUDefaultLooks::find(m_variant, key);
    if (!entry)
        return views;
    // The method is const but its callers restyle the widgets it returns, the view itself
    // included.
    auto *self = const_cast<CPUContentView *>(this);
    for (const QString &name : entry->targets) {
        if (name == QLatin1String("self")) {
            views << self;
        } else if (name == QLatin1String("cpuLoadView.lines")) {
            // The critical colour reaches the bars of the framed strip only.
            if (auto *strip = findChild<CPULoadView2 *>(QStringLiteral("cpuLoadView"))) {
                // Lists the bars that exist at the time of the call; a list fetched earlier does
                // not gain bars added later.
                for (CPULoadLine *line : strip->lines())
                    views << line;
            }
        } else if (QWidget *w = findChild<QWidget *>(name)) {
            views << w;
        }
    }
    return views;
}

void CPUContentView::updateAppereance(const std::shared_ptr<WidgetAppereanceInfo> &appearance, bool isWhite)
{
    // Stored before the look is applied, so code that asks isWhite() meanwhile gets the new form.
    m_isWhite = isWhite;
    ::updateAppereance(this, appearance, isWhite);
}

void CPUContentView::setScale(double scale)
{
    WidgetContentView::setScale(scale);
    // The no-data mark is drawn, so it follows the scale without help.
}

// The view is the parent and owns the label. The name must equal a target in the variant's table,
// or no look reaches the label.
ValueLabel *CPUContentView::makeLabel(const char *name, const QRect &frame, Qt::Alignment alignment)
{
    auto *label = new ValueLabel(this);
    label->setObjectName(QString::fromLatin1(name));
    label->setGeometry(frame);
    label->setAlignment(alignment);
    return label;
}

// Call it after the labels are built, since it finds them by name. If two rows target the same
// label, the later one wins. Targets that are not a ValueLabel are passed over.
void CPUContentView::applyDefaultLookToLabels()
{
    for (const CPUDefaultLooks::Entry &e : CPUDefaultLooks::table(m_variant)) {
        if (e.fontName.isEmpty())
            continue;
        const QFont font = defaultFont(e.fontName, e.fontSize);
        for (QWidget *w : viewsforAppereanceKey(e.key)) {
            if (auto *label = qobject_cast<ValueLabel *>(w)) {
                label->setFont(font);
                if (e.primary)
                    label->setTextColor(m_isWhite ? e.primary->light : e.primary->dark);
                // The second colour is a stroke only for bordered labels; in other kinds it has
                // another meaning.
                if (e.secondary && e.kind == CPUDefaultLooks::Kind::BorderedLabel)
                    label->setStrokeColor(m_isWhite ? e.secondary->light : e.secondary->dark);
            }
        }
    }
}

// --- intermediate classes ---------------------------------------------------

void CPUTemperatureContentView::updateStatsWithIsActive(bool isActive, bool showNonExistValues, qint64 temperature)
{
    CPUContentView::updateStatsWithIsActive(isActive, showNonExistValues, temperature);
    if (!m_temperatureLabel)
        return;
    m_temperatureLabel->setAlphaValue(LoadMath::temperatureAlpha(temperature));
    updateTemperatureLabel(m_temperatureLabel, temperature, isActive);
    if (!showNonExistValues)
        m_temperatureLabel->setVisible(LoadMath::hasTemperature(temperature));
}

void CPULoadContentView::updateAppereanceWithColor(const QColor &color, bool isWhite)
{
    CPUContentView::updateAppereanceWithColor(color, isWhite);
    if (m_cpuLoadView)
        m_cpuLoadView->updateColors(color);
}

void CPULoadContentView::updateProgressLoad(float load, unsigned core)
{
    if (m_cpuLoadView)
        m_cpuLoadView->setProgress(load, core);
}

void CPULoadContentView::configureLoadWithCoresCount(unsigned count)
{
    if (m_cpuLoadView)
        m_cpuLoadView->setLinesCount(count);
}

// Naming CPUContentView skips the parent's override, which would recolour the bars, yet still
// updates m_isWhite and the badge.
void FullCPULoadContentView::updateAppereanceWithColor(const QColor &color, bool isWhite)
{
    // The per-core strip keeps its look colours here; only the title's state
    // colour would change, and these layouts use a plain title.
    CPUContentView::updateAppereanceWithColor(color, isWhite);
}

// The helper takes the load last, unlike this hook, and does the null check for the label.
void FullCPULoadContentView::updateTotalLoad(float load, const QString &aditionalText, bool isActive)
{
    updateLoadLabel(m_fullCPULoadLabel, aditionalText, isActive, load);
}
