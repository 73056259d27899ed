/*
 * Picks font sizes for labels in two separate ways. The CalculateFontSize fields pass each font
 * change to FontFittingState, which keeps the given font and shows it at the size its style's
 * table lists for the family. QRLFitableTextField instead measures its text and steps down from a
 * default size whenever the text, width or default changes. Both set the font from inside a
 * reaction to a change, so each holds a flag that stops it from re-entering itself.
 */
#include "uikit/FittedTextFields.h"

#include "uikit/QRLFont.h"

#include <QFontInfo>
#include <QFontMetricsF>

#include <cmath>

namespace FontFitting {

std::optional<CalculateFontSizeStyle> styleFromInt(int raw)
{
    // The bound relies on fan7 being the last enumerator and on the values running from 0 without
    // gaps. A style added after it needs this bound moved, or its raw value falls back to the
    // field's default style.
    if (raw < 0 || raw > int(CalculateFontSizeStyle::fan7))
        return std::nullopt;
    return CalculateFontSizeStyle(raw);
}

QList<QPair<QString, double>> sizeTable(CalculateFontSizeStyle style)
{
    using T = QList<QPair<QString, double>>;
    auto k = [](const char *s) { return QString::fromLatin1(s); };
    switch (style) {
    case CalculateFontSizeStyle::clock1:
        return T{{k("Expanded"), 86}, {k("DIN"), 97}, {k("Rounded"), 97}, {k("Rowdies"), 97}, {k("SFPro"), 86},
                 {k("SourceCodePro"), 80}, {k("PTMono"), 82}};
    case CalculateFontSizeStyle::clock6:
        return T{{k("Expanded"), 96}, {k("DIN"), 108},       {k("OpenSans"), 90},     {k("Rubik"), 78},
                 {k("NanumBrush"), 96}, {k("Barlow"), 84},   {k("Rowdies"), 72},      {k("Roboto"), 90},
                 {k("SFCompact"), 78}, {k("CevicheOne"), 84}, {k("Rounded"), 72},     {k("SFPro"), 72},
                 {k("PTMono"), 84},    {k("SourceCodePro"), 88}, {k("Creepster"), 96}, {k("ArchivoNarrow"), 90}};
    case CalculateFontSizeStyle::weather6:
        return T{{k("SourceCodePro"), 10}, {k("SFPro"), 10},      {k("Barlow"), 14},     {k("OpenSans"), 12},
                 {k("PTMono"), 10},        {k("Roboto"), 12},     {k("Rowdies"), 12},    {k("Rubik"), 10},
                 {k("SFCompact"), 12},     {k("Tiny5"), 12},      {k("Rounded"), 12},    {k("ArchivoNarrow"), 12},
                 {k("CevicheOne"), 12},    {k("VT323"), 14},      {k("Most"), 12},       {k("Expanded"), 10}};
    case CalculateFontSizeStyle::clock3:
        return T{{k("PTMono"), 48}, {k("SourceCodePro"), 48}, {k("Rowdies"), 48}, {k("DIN"), 48},
                 {k("SFCompact"), 54}, {k("SFPro"), 48},      {k("Rounded"), 48}, {k("Rubik"), 48}};
    case CalculateFontSizeStyle::networkData2:
        return T{{k("SourceCodePro"), 6}, {k("SFPro"), 5}, {k("PTMono"), 6}};
    case CalculateFontSizeStyle::calendar8:
        return T{{k("SFPro"), 10}, {k("Rounded"), 10}, {k("Rowdies"), 9}, {k("OpenSans"), 9},
                 {k("Roboto"), 9}, {k("Rubik"), 10},   {k("Expanded"), 9}};
    case CalculateFontSizeStyle::weather5:
        return T{{k("OpenSans"), 12}, {k("DIN"), 12}};
    case CalculateFontSizeStyle::clock5:
        return T{{k("Rowdies"), 90}};
    case CalculateFontSizeStyle::clock1_am:
        return T{{k("Expanded"), 30}, {k("DIN"), 34}, {k("Roboto"), 26}, {k("Rowdies"), 30}, {k("SFPro"), 30}};
    case CalculateFontSizeStyle::weather4:
        return T{{k("SourceCodePro"), 60}, {k("SFPro"), 54},   {k("Rubik"), 60},    {k("Rowdies"), 60},
                 {k("PTMono"), 50},        {k("Rounded"), 50}, {k("SFCompact"), 50}};
    case CalculateFontSizeStyle::clock4:
        return T{{k("Expanded"), 100}, {k("Rubik"), 180},  {k("Rowdies"), 180},    {k("SFPro"), 170},
                 {k("Most"), 180},     {k("SourceCodePro"), 180}, {k("PTMono"), 180}, {k("CevicheOne"), 180},
                 {k("Rounded"), 180}};
    case CalculateFontSizeStyle::clock3_date:
        return T{{k("Rowdies"), 26}};
    case CalculateFontSizeStyle::weather6_1:
        return T{{k("SourceCodePro"), 24}, {k("SFPro"), 24}, {k("Rounded"), 24},
                 {k("Rubik"), 24},         {k("Rowdies"), 24}, {k("PTMono"), 24}};
    case CalculateFontSizeStyle::networkSpeed6:
        return T{{k("SourceCodePro"), 16}, {k("Roboto"), 16}, {k("OpenSans"), 16}, {k("ArchivoNarrow"), 16}};
    case CalculateFontSizeStyle::fan7:
        return T{{k("OpenSans"), 14}, {k("ArchivoNarrow"), 14}};
    }
    // Only a value outside the enumerators gets here; the empty table makes calculatedFont return
    // the font unchanged.
    return {};
}

std::optional<QFont> calculatedFont(const std::optional<QFont> &original, CalculateFontSizeStyle style)
{
    if (!original)
        return std::nullopt;
    // The look's name, not the stand-in's: a clock field given
    // "SFProDisplay-Bold" takes the SFPro size even where Inter draws it.
    const QString name = QRLFont::postScriptName(*original);
    // Order decides when a name contains two keys. A name with both "SFPro" and "Rounded" gets 97
    // in clock1, where Rounded is listed first, but 10 in weather6, where SFPro is.
    for (const auto &entry : sizeTable(style)) {
        if (name.contains(entry.first, Qt::CaseSensitive))
            return QRLFontSize::withSize(*original, entry.second);
    }
    // A family missing from the table keeps its given size, as Roboto does under weather5.
    return original;
}

double nextSmallerSize(double size)
{
    // A fractional size lands on a whole one at the first step: 24.5 becomes 24, then 23.
    return std::ceil(size - 1.0);
}

double fittedFontSize(const QString &text, double defaultSize, const std::function<bool(double)> &fits)
{
    double size = defaultSize;
    // The length counts UTF-16 units, and a short text keeps the default size even when it is too
    // wide.
    if (text.size() <= 3)
        return size;
    // At 10 the loop ends without asking `fits`, so a long text may still overflow. A default of
    // 10 or less is returned as it is, never raised.
    while (size > 10.0 && !fits(size))
        size = nextSmallerSize(size);
    return size;
}

} // namespace FontFitting

void FontFittingState::fontChanged(QWidget *owner)
{
    // The setFont below can bring the owner back here. Without this check the table-sized font
    // would be recorded as the original, and originalFont() would no longer give the font the
    // field was given.
    if (m_applying)
        return;
    m_original = owner->font();
    m_applying = true;
    owner->setFont(FontFitting::calculatedFont(m_original, style()).value_or(QFont()));
    m_applying = false;
}

void FontFittingState::clearFont(QWidget *owner)
{
    m_original.reset();
    // Raised here too, so that the default font is neither recorded as an original nor resized by
    // the table.
    m_applying = true;
    owner->setFont(QFont());
    m_applying = false;
}

CalculateFontSizeTextField::CalculateFontSizeTextField(QWidget *parent) : CapHeightLabel(parent)
{
    setElides(false); // clipping, as a fitted layout expects
}

CalculateFontSizeGradientTextField::CalculateFontSizeGradientTextField(QWidget *parent)
    : QRGradientTextField(parent)
{
    setElides(false);
}

CalculateFontSizeBorderedTextField::CalculateFontSizeBorderedTextField(QWidget *parent) : BorderedTextField(parent)
{
    setElides(false);
}

QRLFitableTextField::QRLFitableTextField(QWidget *parent) : QRLLabel(parent) {}

void QRLFitableTextField::setDefaultFontSize(double size)
{
    m_defaultFontSize = size;
    fit();
}

void QRLFitableTextField::setText(const QString &text)
{
    // The text is stored first because fit() measures what text() returns.
    QRLLabel::setText(text);
    fit();
}

void QRLFitableTextField::resizeEvent(QResizeEvent *event)
{
    QRLLabel::resizeEvent(event);
    fit();
}

void QRLFitableTextField::fit()
{
    // Fitting sets the font, which may lay the field out again; the guard
    // and the pure size computation make repeated passes settle at once.
    if (m_fitting)
        return;
    m_fitting = true;
    const QFont base = font();
    const double available = width();
    // The search starts from the default size, not from the size now shown, so a field that shrank
    // grows back when it is widened or its text gets shorter. `base` supplies the face; its size
    // is replaced at each try.
    const double size = FontFitting::fittedFontSize(text(), m_defaultFontSize, [&](double s) {
        return QFontMetricsF(QRLFontSize::withSize(base, s)).horizontalAdvance(text()) <= available;
    });
    // Setting the font only when the size differs spares a needless font change and the layout
    // pass it may cause.
    if (QRLFontSize::of(font()) != size)
        setFont(QRLFontSize::withSize(base, size));
    m_fitting = false;
}
