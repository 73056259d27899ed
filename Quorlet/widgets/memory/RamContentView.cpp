/*
 * Lays out and fills the memory widget's content views, one class per variant on a shared base.
 * The base turns the raw figures into strings once and hands them to the variant's showValues,
 * which picks those it displays; variant 7 also feeds the raw usage to its bar. Theming asks the
 * other way round: viewsforAppereanceKey takes an appearance key and, through variantViews,
 * answers with the widgets it applies to. The layout table at the end builds a variant from its
 * number and also supplies the design size.
 */
#include "widgets/memory/RamContentView.h"

#include "appearance/ApplyAppearance.h"
#include "uikit/BorderedText.h"
#include "widgets/common/DiskInfoLine.h"
#include "widgets/common/SystemWidgetFonts.h"
#include "widgets/common/SystemWidgetText.h"
#include "widgets/memory/RamFormatting.h"
#include "widgets/memory/RamLooks.h"
#include "widgets/memory/RamViews.h"

#include <QPainter>
#include <cmath>

using SystemWidgetFonts::label;

namespace {

const auto Left = Qt::AlignLeft | Qt::AlignVCenter;
const auto Right = Qt::AlignRight | Qt::AlignVCenter;
const auto Center = Qt::AlignHCenter | Qt::AlignVCenter;

QString localizedText(const char *key)
{
    return SystemWidgetText::localized(QString::fromLatin1(key));
}

// Fills the %@ places of a localised pattern in order; a translation with
// other conversions than the key's falls back to the key.
QString fillText(const char *key, const QStringList &args)
{
    // For the key "%@%@ free" the places start at 0 and 2, so the arguments go in back to back and
    // the tail " free" is added at the end. A translation with positional forms such as %1$@ has
    // no plain %@, so its count differs and the key is used.
    const QString keyText = QString::fromLatin1(key);
    QString pattern = SystemWidgetText::localized(keyText);
    if (pattern.count(QLatin1String("%@")) != keyText.count(QLatin1String("%@")))
        pattern = keyText;
    QString out;
    qsizetype pos = 0;
    int next = 0;
    for (qsizetype i = pattern.indexOf(QLatin1String("%@")); i >= 0; i = pattern.indexOf(QLatin1String("%@"), pos)) {
        out += pattern.mid(pos, i - pos);
        // A place without an argument becomes empty text. The search runs over the pattern and not
        // the result, so a %@ inside an argument is left as it is.
        out += next < args.size() ? args[next++] : QString();
        pos = i + 2;
    }
    return out + pattern.mid(pos);
}

void setText(QLabel *l, const QString &text)
{
    // A null label is skipped, and unchanged text is not set again, so a sample that moves no
    // figure leaves the label untouched.
    if (l && l->text() != text)
        l->setText(text);
}

void setText(QRLLabel *l, const QString &text)
{
    if (l && l->text() != text)
        l->setText(text);
}

template<class T>
T *named(T *w, const char *name, const QRect &frame)
{
    // The name is more than a debugging aid: the stylesheets set in configure select ramValuesView
    // by it.
    w->setObjectName(QLatin1String(name));
    w->setGeometry(frame);
    return w;
}

BorderedTextField *stroked(QWidget *parent, const char *name, const QRect &frame, Qt::Alignment align)
{
    auto *l = named(new BorderedTextField(parent), name, frame);
    l->setFont(SystemWidgetFonts::font(QStringLiteral("SF Compact Rounded Bold"), 18));
    l->setAlignment(align);
    return l;
}

} // namespace

// --- base

RamContentView::RamContentView(int variant, QWidget *parent)
    : WidgetContentView(parent), m_variant(variant)
{
    // The look's "background" is this view's own card.
    setDrawsBackgroundCard(true);
    setBackgroundInsetWithoutBorder(1);
    setAttribute(Qt::WA_TranslucentBackground);
    // The variants' constructors place their children from width() and height(), so the design
    // size has to be set here, before they run.
    resize(RamLayouts::table().designSize(variant));
}

void RamContentView::updateWithIsActive(bool, double total, double used, double usage, const QString &units)
{
    // Mind the argument order: format takes the total first, showValues takes the used figure
    // first.
    const RamDisplayValues v = RamFormatting::format(total, used, usage, units);
    showValues(v.used, v.total, v.usage, v.progress, v.percent, v.free, v.units);
}

void RamContentView::makePreviewData()
{
    // The usage share is passed in and not worked out from the figures, so it has to agree with
    // them: 4 of 8 is 0.5.
    updateWithIsActive(true, 8.0, 4.0, 0.5, QStringLiteral("GB"));
}

std::shared_ptr<WidgetAppereanceInfo> RamContentView::defaultAppereance() const
{
    return SystemLooks::build(RamLooks::table(m_variant));
}

QStringList RamContentView::sortTitles() const
{
    return RamLooks::sortTitles(m_variant);
}

// The leading :: is needed because this member hides the free function of the same name.
void RamContentView::updateAppereance(const std::shared_ptr<WidgetAppereanceInfo> &appearance, bool isWhite)
{
    ::updateAppereance(this, appearance, isWhite);
}

QList<QWidget *> RamContentView::viewsforAppereanceKey(const QString &key) const
{
    // Opacity belongs to the whole view, so the variant is not asked; for the background the card
    // comes first and the variant may add views of its own.
    if (key == QLatin1String("opacity"))
        return {const_cast<RamContentView *>(this)};
    QList<QWidget *> out;
    if (key == QLatin1String("background"))
        out << const_cast<RamContentView *>(this);
    for (QWidget *w : variantViews(key))
        if (w)
            out << w;
    return out;
}

// --- variant 1: bar with a value pill

RamContentView1::RamContentView1(QWidget *parent) : RamContentView(1, parent)
{
    const int w = width();
    ramTextLabel = label(this, "ramTextLabel", {12, 4, 44, 22}, "SF Pro Display Heavy", 16);
    ramTextLabel->setText(localizedText("RAM"));
    totalRAMLabel = label(this, "totalRAMLabel", {58, 4, 72, 22}, "SF Pro Display Heavy", 16);
    // The pill starts at w - 132 and is 120 wide, so it ends 12 short of the right edge, as the
    // bar below does: at a width of 264 both end at 252.
    ramValuesView = named(new QWidget(this), "ramValuesView", QRect(w - 132, 6, 120, 18));
    ramValuesView->setAutoFillBackground(false);
    // Lets the stylesheet paint the pill's fill and rounded corners; auto fill is off so that the
    // palette does not fill the corners square.
    ramValuesView->setAttribute(Qt::WA_StyledBackground);
    ramValuesLabel = label(ramValuesView, "ramValuesLabel", {0, 0, 120, 18}, "SF Pro Display Heavy", 10, Center,
                           Qt::black);
    rapProgressView = named(new RamView(this), "rapProgressView", QRect(12, 30, w - 24, 6));
}

void RamContentView1::configure()
{
    // The #ramValuesView selector limits the style to the pill; without it the label inside would
    // get the fill too.
    ramValuesView->setStyleSheet(QStringLiteral("#ramValuesView { background: rgba(255,255,255,220); border-radius: 2px; }"));
}

void RamContentView1::showValues(const QString &used, const QString &total, const QString &usage, double progress,
                                 const QString &, const QString &, const QString &units)
{
    // Despite its name this label shows the usage text; the total goes into the pill.
    setText(totalRAMLabel, usage);
    setText(ramValuesLabel, QStringLiteral("%1 / %2 (%3)").arg(used, total, units));
    rapProgressView->setProgress(progress);
}

QList<QWidget *> RamContentView1::variantViews(const QString &key) const
{
    if (key == QLatin1String("progress"))
        return {rapProgressView};
    if (key == QLatin1String("value"))
        return {ramValuesLabel};
    if (key == QLatin1String("ram"))
        return {totalRAMLabel, ramTextLabel};
    return {};
}

// --- variant 2: framed line with a hatched fill

RamContentView2::RamContentView2(QWidget *parent) : RamContentView(2, parent)
{
    const int w = width(), h = height();
    borderView = named(new DiskBorderView(this), "borderView", QRect(0, 0, w, h));
    ramTextLabel = label(this, "ramTextLabel", {5, 1, double(w) - 64, 13}, "SFCompactDisplay-Bold", 10);
    absoluteRamLabel = label(this, "absoluteRamLabel", {double(w) - 61, 1, 56, 13}, "SFCompactDisplay-Bold", 10, Right);
    // The frame is 7 high and the bar 5, set in by one on each side: at a height of 24 the frame
    // covers 14 to 21 and the bar 15 to 20. The bar is created later and so lies on top.
    borderView2 = named(new DiskBorderView(this), "borderView2", QRect(4, h - 10, w - 8, 7));
    ramProgressView = named(new RamProgressView2(this), "ramProgressView", QRect(5, h - 9, w - 10, 5));
}

void RamContentView2::showValues(const QString &, const QString &total, const QString &, double progress,
                                 const QString &, const QString &free, const QString &units)
{
    const QString unit = units.toLower();
    setText(absoluteRamLabel, total + unit);
    setText(ramTextLabel, localizedText("RAM") + QStringLiteral(" = ") + free + unit + QLatin1Char(' ') + localizedText("free"));
    ramProgressView->setProgress(progress);
}

void RamContentView2::setScale(double scale)
{
    RamContentView::setScale(scale);
    // The frame width is the inverse of the scale, so a line stays one unit thick after scaling:
    // at scale 0.5 it is 2, drawn as 1. A scale of zero gives infinity and falls back to 1.
    const double x = 1.0 / scale;
    const double width = std::isfinite(x) ? x : 1.0;
    for (DiskBorderView *b : {borderView.data(), borderView2.data()})
        if (b)
            b->setBorderWidth(width);
}

QList<QWidget *> RamContentView2::variantViews(const QString &key) const
{
    if (key == QLatin1String("ram"))
        return {ramTextLabel};
    if (key == QLatin1String("value"))
        return {absoluteRamLabel};
    if (key == QLatin1String("progress"))
        return {ramProgressView};
    if (key == QLatin1String("border"))
        return {borderView, borderView2};
    return {};
}

// --- variant 4: wide bar with a figures panel

RamContentView4::RamContentView4(QWidget *parent) : RamContentView(4, parent)
{
    const double w = width();
    ramTextLabel = label(this, "ramTextLabel", {16, 2, 48, 24}, "SFCompactDisplay-Bold", 16);
    ramTextLabel->setText(localizedText("RAM"));
    totalRAMLabel = label(this, "totalRAMLabel", {64, 2, 72, 24}, "SFCompactDisplay-Bold", 16);
    ramValuesView = named(new QWidget(this), "ramValuesView", QRect(int(w) - 184, 3, 168, 22));
    ramValuesView->setAttribute(Qt::WA_StyledBackground);
    // The used figure is right-aligned and ends at 84, the total is left-aligned from 88, so the
    // two labels read as one phrase with a fixed gap of 4.
    ramValuesLabel = label(ramValuesView, "ramValuesLabel", {4, 0, 80, 22}, "SFCompactDisplay-Bold", 16, Right);
    absoluteRAMLabel = label(ramValuesView, "absoluteRAMLabel", {88, 2, 76, 20}, "SFProDisplay-Semibold", 12);
    rapProgressView = named(new RamView4(this), "rapProgressView", QRect(16, 30, int(w) - 32, 12));
}

void RamContentView4::configure()
{
    ramValuesView->setStyleSheet(QStringLiteral("#ramValuesView { background: rgba(255,255,255,28); border-radius: 2px; }"));
}

void RamContentView4::showValues(const QString &used, const QString &total, const QString &usage, double progress,
                                 const QString &, const QString &, const QString &units)
{
    const QString unit = units.toLower();
    setText(totalRAMLabel, usage);
    rapProgressView->setProgress(progress);
    setText(absoluteRAMLabel, QStringLiteral("%1 %2 %3").arg(localizedText("of"), total, unit));
    setText(ramValuesLabel, used + QLatin1Char(' ') + unit);
}

QList<QWidget *> RamContentView4::variantViews(const QString &key) const
{
    if (key == QLatin1String("progress"))
        return {rapProgressView};
    if (key == QLatin1String("ram"))
        return {totalRAMLabel, ramTextLabel};
    if (key == QLatin1String("used memory"))
        return {ramValuesLabel};
    if (key == QLatin1String("total memory"))
        return {absoluteRAMLabel};
    return {};
}

// --- variant 5: terminal cells

RamContentView5::RamContentView5(QWidget *parent) : RamContentView(5, parent)
{
    const double w = width();
    ramLabel = label(this, "ramLabel", {16, 8, w - 32, 22}, "SourceCodePro-Black", 16);
    ramLabel->setText(localizedText("RAM"));
    absoluteRAMLabel = label(this, "absoluteRAMLabel", {16, 30, w - 32, 20}, "SourceCodePro-Regular", 14);
    backgroundView = named(new RamTintImageView(this), "backgroundView", QRect(16, 56, int(w) - 32, 16));
    // Both strips share one rectangle; this one is created later and lies on top, so where its
    // mask cuts it off the background strip shows.
    ramProgressView = named(new RamTintImageView(this), "ramProgressView", QRect(16, 56, int(w) - 32, 16));
}

void RamContentView5::updateImage(const QImage &image, const QColor &)
{
    // The window calls this with every sample as well as when the picture is set, so it should
    // stay cheap; a QImage shares its pixels when copied.
    ramProgressView->setImage(image);
    backgroundView->setImage(image);
}

void RamContentView5::showValues(const QString &used, const QString &total, const QString &usage, double progress,
                                 const QString &, const QString &, const QString &units)
{
    setText(absoluteRAMLabel, usage + QStringLiteral(" / ") + used + units + QLatin1Char(' ') + localizedText("of")
                                  + QLatin1Char(' ') + total + units);
    ramProgressView->setMaskFraction(progress);
}

QList<QWidget *> RamContentView5::variantViews(const QString &key) const
{
    if (key == QLatin1String("title"))
        return {ramLabel};
    if (key == QLatin1String("value"))
        return {absoluteRAMLabel};
    if (key == QLatin1String("progress background"))
        return {backgroundView};
    if (key == QLatin1String("progress"))
        return {ramProgressView};
    return {};
}

// --- variant 6: big percentage beside a tick strip

RamContentView6::RamContentView6(QWidget *parent) : RamContentView(6, parent)
{
    const double w = width();
    ramLabel = label(this, "ramLabel", {16, 6, 72, 16}, "SFCompactDisplay-Bold", 12);
    ramLabel->setText(localizedText("RAM"));
    // Digits are right-aligned and end at 70, and the sign has its own label from 72, so it stays
    // in place when the number gains a digit.
    ramValuesLabel = label(this, "ramValuesLabel", {14, 18, 56, 42}, "D-DINCondensed-Bold", 36, Right);
    percentLabel = label(this, "percentLabel", {72, 38, 20, 18}, "D-DINCondensed-Bold", 14);
    percentLabel->setText(QStringLiteral("%"));
    const QRect strip(104, 16, int(w) - 120, 32);
    borderView = named(new RamTintImageView(this), "borderView", strip);
    backgroundView = named(new RamTintImageView(this), "backgroundView", strip.adjusted(4, 4, -4, -4));
    ramProgressView = named(new RamTintImageView(this), "ramProgressView", strip.adjusted(4, 4, -4, -4));
    // The frame around the strip is part of the layout.
    QImage frame(QSize(strip.width() * 2, strip.height() * 2), QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds undefined pixels, so it is cleared before anything is drawn.
    frame.fill(Qt::transparent);
    {
        QPainter p(&frame);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(Qt::white, 3));
        // The picture is twice the strip's size. Moving the outline in by half the pen width keeps
        // the whole stroke of 3 inside it; seen at strip size the line is 1.5 thick and the corner
        // radius 7.
        p.drawRoundedRect(QRectF(frame.rect()).adjusted(1.5, 1.5, -1.5, -1.5), 14, 14);
    }
    borderView->setImage(frame);
}

void RamContentView6::updateImage(const QImage &image, const QColor &)
{
    ramProgressView->setImage(image);
    backgroundView->setImage(image);
    ramProgressView->setIsTemplate(true);
    backgroundView->setIsTemplate(true);
}

void RamContentView6::showValues(const QString &, const QString &, const QString &, double progress,
                                 const QString &percent, const QString &, const QString &)
{
    setText(ramValuesLabel, percent);
    ramProgressView->setMaskFraction(progress);
}

QList<QWidget *> RamContentView6::variantViews(const QString &key) const
{
    if (key == QLatin1String("progress"))
        return {ramProgressView};
    if (key == QLatin1String("progress background"))
        return {backgroundView};
    if (key == QLatin1String("border"))
        return {borderView};
    if (key == QLatin1String("title"))
        return {ramLabel};
    if (key == QLatin1String("value"))
        return {ramValuesLabel};
    if (key == QLatin1String("percent"))
        return {percentLabel};
    return {};
}

// --- variant 7: outlined figures over a level bar

RamContentView7::RamContentView7(QWidget *parent) : RamContentView(7, parent)
{
    const int w = width();
    titleLabel = stroked(this, "titleLabel", QRect(14, 6, 64, 28), Left);
    titleLabel->setText(localizedText("RAM"));
    // The middle label fills the gap exactly: it starts at 80 and is w - 180 wide, so it ends at w
    // - 100, where the usage label begins.
    freeRAMLabel = stroked(this, "freeRAMLabel", QRect(80, 6, w - 180, 28), Center);
    totalRAMLabel = stroked(this, "totalRAMLabel", QRect(w - 100, 6, 86, 28), Right);
    ramProgressView = named(new DiskInfoLine7(this), "ramProgressView", QRect(16, 42, w - 32, 18));
    ramProgressView->setBorderWidth(2);
}

void RamContentView7::updateWithIsActive(bool isActive, double total, double used, double usage, const QString &units)
{
    RamContentView::updateWithIsActive(isActive, total, used, usage, units);
    // The bar takes the raw usage instead of the formatted progress, which showValues ignores
    // here; a NaN or infinite usage counts as 0.
    const float rate = std::isfinite(usage) ? float(usage) : 0.0f;
    ramProgressView->setFillPercentRate(rate);
}

void RamContentView7::showValues(const QString &, const QString &, const QString &usage, double,
                                 const QString &, const QString &free, const QString &units)
{
    setText(totalRAMLabel, usage);
    setText(freeRAMLabel, fillText("%@%@ free", {free, units.toLower()}));
}

void RamContentView7::setScale(double scale)
{
    RamContentView::setScale(scale);
    // At scale 0.5 the border becomes 4; at scale 0 the last width is kept.
    if (scale != 0 && ramProgressView)
        ramProgressView->setBorderWidth(2.0 / scale);
}

QList<QWidget *> RamContentView7::variantViews(const QString &key) const
{
    if (key == QLatin1String("critical level") || key == QLatin1String("progress"))
        return {ramProgressView};
    if (key == QLatin1String("title"))
        return {titleLabel};
    if (key == QLatin1String("value"))
        return {totalRAMLabel};
    if (key == QLatin1String("free space"))
        return {freeRAMLabel};
    return {};
}

// --- variant 8: figures under a coloured band

RamContentView8::RamContentView8(QWidget *parent) : RamContentView(8, parent)
{
    const double w = width();
    ramTopView = named(new RamTopView8(this), "ramTopView", QRect(0, 0, int(w), 32));
    titleLabel = label(ramTopView, "titleLabel", {16, 4, w - 32, 24}, "Russo One", 16, Center);
    titleLabel->setText(localizedText("RAM"));
    ramValuesLabel = label(this, "ramValuesLabel", {16, 38, w - 32, 24}, "SF Pro Display Semibold", 16, Center);
    ramborderImageView = named(new RamScaledImageView(this), "ramborderImageView", QRect(16, 62, int(w) - 32, 2));
    percentLabel = label(this, "percentLabel", {16, 66, w - 32, 24}, "SF Pro Display Semibold", 16, Center);
}

void RamContentView8::showValues(const QString &, const QString &, const QString &usage, double, const QString &,
                                 const QString &free, const QString &units)
{
    setText(ramValuesLabel, fillText("%@%@ free", {free, units.toLower()}));
    setText(percentLabel, QStringLiteral("[ %1 ]").arg(usage));
}

void RamContentView8::setScale(double scale)
{
    RamContentView::setScale(scale);
    // Read back from the base, not from the argument, so the picture follows the scale the base
    // actually holds.
    if (ramborderImageView)
        ramborderImageView->setScale(this->scale());
}

QList<QWidget *> RamContentView8::variantViews(const QString &key) const
{
    if (key == QLatin1String("title"))
        return {titleLabel};
    if (key == QLatin1String("value"))
        return {percentLabel, ramValuesLabel};
    // Under "background" the base has already added the card, so card and band are both returned;
    // "top background" reaches the band alone.
    if (key == QLatin1String("top background") || key == QLatin1String("background"))
        return {ramTopView};
    return {};
}

// --- layouts

namespace RamLayouts {

const WidgetLayoutTable<RamContentView> &table()
{
    using T = WidgetLayoutTable<RamContentView>;
    // Built on the first call and kept from then on. Variant 3 has no entry.
    static const T t(7,
                     {{1, T::build<RamContentView1>}, {2, T::build<RamContentView2>}, {4, T::build<RamContentView4>},
                      {5, T::build<RamContentView5>}, {6, T::build<RamContentView6>}, {7, T::build<RamContentView7>},
                      {8, T::build<RamContentView8>}},
                     [](RamContentView *view, const QString &) {
                         // Plain text keeps QLabel from reading a translation or figure with angle
                         // brackets as rich text. findChildren is recursive, so labels inside the
                         // pill and the band are covered too.
                         for (QLabel *l : view->findChildren<QLabel *>())
                             l->setTextFormat(Qt::PlainText);
                     });
    return t;
}

} // namespace RamLayouts

