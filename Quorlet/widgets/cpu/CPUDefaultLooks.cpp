/*
 * Holds the built-in looks of the eight CPU layouts as rows of colours, fonts and target widget
 * names. Small builders fill one row each, the variant functions put rows in order, and table()
 * builds all the lists once and hands out references to them. The other look-ups read those lists,
 * so a row's details matter outside it: find() matches the key, sortTitles() follows the position,
 * and fontNames() reports the font that must be present for a default record.
 */
#include "widgets/cpu/CPUDefaultLooks.h"

namespace CPUDefaultLooks {

namespace {

// The OR makes the colour opaque before the real alpha is set, so rgb needs only its low 24 bits.
// hex(0xAAAAAA, 0.2) is first solid grey, then the same grey at 20 % alpha.
QColor hex(quint32 rgb, double alpha = 1.0)
{
    QColor c(QRgb(0xFF000000u | rgb));
    c.setAlphaF(static_cast<float>(alpha));
    return c;
}
QColor black(double alpha = 1.0) { return hex(0x000000, alpha); }
QColor white(double alpha = 1.0) { return hex(0xFFFFFF, alpha); }
// The warm yellow of the first variant, kept at its exact components because
// the bars compare against it to decide whether a look colour replaces their
// load gradient.
QColor amber() { return QColor::fromRgbF(1.0f, 0.7650543f, 0.0f, 1.0f); }

// For colours that do not change between the two forms.
ColorPair both(const QColor &c) { return {c, c}; }
ColorPair pair(const QColor &dark, const QColor &light) { return {dark, light}; }
// Fully transparent in both forms, yet still a present value, which matters because configFor
// reads the pair without testing it.
ColorPair clearPair() { return both(white(0)); }

Entry opacity()
{
    Entry e;
    e.key = QStringLiteral("opacity");
    e.kind = Kind::Opacity;
    e.targets = {QStringLiteral("self")};
    return e;
}

// Transparent fill and stroke with radius 0, so by default no card colour shows while the key is
// still there to be customised. variant8 changes the returned row for its own needs.
Entry background(QStringList targets = {QStringLiteral("self")})
{
    Entry e;
    e.key = QStringLiteral("background");
    e.kind = Kind::Background;
    e.primary = clearPair();
    e.secondary = clearPair();
    e.targets = std::move(targets);
    return e;
}

// The colour may be left out, and the label then keeps its own; the font name may not be empty, or
// applyDefaultLookToLabels skips the row.
Entry label(const QString &key, const QString &font, double size, std::optional<ColorPair> colour,
            QStringList targets)
{
    Entry e;
    e.key = key;
    e.kind = Kind::Label;
    e.fontName = font;
    e.fontSize = size;
    e.primary = std::move(colour);
    e.targets = std::move(targets);
    return e;
}

Entry shape(const QString &key, ColorPair fill, QStringList targets)
{
    Entry e;
    e.key = key;
    e.kind = Kind::Shape;
    e.primary = std::move(fill);
    e.targets = std::move(targets);
    return e;
}

// The background title is empty by default, which configFor takes as "keep the config's own
// title". The fill title is always passed on unless a caller empties it.
Entry progress(const QString &key, ColorPair fill, ColorPair back, std::optional<ColorPair> border,
               QStringList targets, const QString &fillTitle = QStringLiteral("Color"),
               const QString &backTitle = QString())
{
    Entry e;
    e.key = key;
    e.kind = Kind::ProgressShape;
    e.primary = std::move(fill);
    e.secondary = std::move(back);
    e.border = std::move(border);
    e.fillTitle = fillTitle;
    e.backgroundTitle = backTitle;
    e.targets = std::move(targets);
    return e;
}

// White text in both forms; only the strength of the black stroke differs, 0.4 in the dark half
// and 0.6 in the light one.
Entry bordered(const QString &key, const QString &font, double size, QStringList targets)
{
    Entry e;
    e.key = key;
    e.kind = Kind::BorderedLabel;
    e.fontName = font;
    e.fontSize = size;
    e.primary = both(white());
    e.secondary = pair(black(0.4), black(0.6));
    e.targets = std::move(targets);
    return e;
}

// Each name has to match an objectName exactly, or be one of the special names "self" and
// "cpuLoadView.lines" that viewsforAppereanceKey handles itself.
QStringList t(std::initializer_list<const char *> names)
{
    QStringList out;
    for (const char *n : names)
        out << QString::fromLatin1(n);
    return out;
}

// One row may style several widgets: "cpu value" sets the font and colour of both the number and
// its title, so they cannot be customised apart.
std::vector<Entry> variant1()
{
    const QString f = QStringLiteral("SF Pro Display Heavy");
    return {
        opacity(),
        progress("load graph", both(amber()), pair(black(0.1), white(0.1)), std::nullopt, t({"cpuLoadView"})),
        shape("temperature shape", both(amber()), t({"temperatureView"})),
        label("temp value", f, 10, both(black()), t({"temperatureLabel"})),
        label("cpu value", f, 16, pair(black(), white()), t({"fullCPULoadLabel", "cpuTextLabel"})),
        background(),
    };
}

// The ink is black in the dark half and grey 0xAAAAAA in the light half, and the code picks the
// light half when isWhite is true. The critical colour targets the bars inside the strip rather
// than the strip, which the "load graph" row styles.
std::vector<Entry> variant2()
{
    const QString f = QStringLiteral("SFCompactDisplay-Bold");
    const ColorPair ink = pair(hex(0x000000), hex(0xAAAAAA));
    // Built apart from the list because progress() has no parameter for invertAvailableKeys. Its
    // border uses the same ink as the fill, over a transparent background.
    Entry loadGraph = progress("load graph", ink, clearPair(), ink, t({"cpuLoadView"}));
    loadGraph.invertAvailableKeys = true;
    return {
        opacity(),
        shape("border", ink, t({"borderView"})),
        progress("cpu graph", ink, pair(hex(0x000000, 0.2), hex(0xAAAAAA, 0.2)), std::nullopt,
                 t({"cpuLoadGraphic"}), QStringLiteral("Color"), QStringLiteral("Grid")),
        loadGraph,
        shape("load critical color", both(hex(0x994A00)), t({"cpuLoadView.lines"})),
        label("temp value", f, 10, both(hex(0x994A00)), t({"temperatureLabel"})),
        label("cpu value", f, 10, ink, t({"fullCPULoadLabel"})),
        background(),
    };
}

// The slash shares the "temp value" row with the temperature, so the two stay in one colour. The
// title and the number have separate keys here although their defaults are equal.
std::vector<Entry> variant3()
{
    const QString f = QStringLiteral("SFCompactDisplay-Bold");
    return {
        opacity(),
        progress("cpu graph", pair(black(), white()), pair(black(0.1), white(0.1)), std::nullopt,
                 t({"cpuLoadView"})),
        label("temp value", f, 14, pair(hex(0x5AA000), hex(0x9DCE18)), t({"temperatureLabel", "slashLabel"})),
        label("cpu title", f, 14, pair(black(), white()), t({"cpuTextLabel"})),
        label("cpu value", f, 14, pair(black(), white()), t({"fullCPULoadLabel"})),
        background(),
    };
}

// The keys are those of variant 3 plus "graph background", but the sizes, order and temperature
// colours differ, so a change to one list does not carry over to the other.
std::vector<Entry> variant4()
{
    const QString f = QStringLiteral("SFCompactDisplay-Bold");
    return {
        opacity(),
        progress("cpu graph", pair(black(), white()), pair(black(0.1), white(0.1)), std::nullopt,
                 t({"cpuLoadView"})),
        shape("graph background", pair(black(0.3), white(0.1)), t({"backgroundAlphaView"})),
        label("cpu title", f, 18, pair(black(), white()), t({"cpuTextLabel"})),
        label("cpu value", f, 18, pair(black(), white()), t({"fullCPULoadLabel"})),
        label("temp value", f, 18, pair(hex(0x477D00), hex(0x90E920)), t({"temperatureLabel"})),
        background(),
    };
}

// The grid is the ink at 15 % alpha, so changing the ink means changing both lines to keep them
// matched. Both graphs name their rows "Line" and "Grid" in place of the default titles.
std::vector<Entry> variant5()
{
    const ColorPair ink = pair(hex(0x000000), hex(0x13EC00));
    const ColorPair grid = pair(hex(0x000000, 0.15), hex(0x13EC00, 0.15));
    return {
        opacity(),
        shape("separator", ink, t({"separatorLine"})),
        progress("cpu graph", ink, grid, std::nullopt, t({"cpuLoadGraphic"}), QStringLiteral("Line"),
                 QStringLiteral("Grid")),
        progress("temperature graph", ink, grid, std::nullopt, t({"temperatureGraphic"}),
                 QStringLiteral("Line"), QStringLiteral("Grid")),
        label("title", QStringLiteral("SourceCodePro-Black"), 16, ink, t({"titleLabel"})),
        label("cpu text", QStringLiteral("SourceCodePro-Regular"), 16, ink, t({"fullCPULoadLabel"})),
        label("temperature text", QStringLiteral("SourceCodePro-Regular"), 16, ink, t({"temperatureLabel"})),
        background(),
    };
}

// The graph parts are separate single-fill shapes, so each has its own key and no progress row is
// needed. "cpu value" and "cpu values" differ by one letter but are distinct rows for distinct
// labels.
std::vector<Entry> variant6()
{
    const QString f = QStringLiteral("SFCompactDisplay-Bold");
    return {
        opacity(),
        shape("cpu graph", both(hex(0xFFC300)), t({"cpuGraph"})),
        shape("cpu separators", both(hex(0xFFC300)), t({"cpuSeparators"})),
        shape("temperature graph", pair(black(0.5), white(0.2)), t({"temperatureGraph"})),
        shape("temperature separators", pair(black(0.2), white(0.2)), t({"temperatureSeparators"})),
        shape("grid", pair(hex(0x000000, 0.1), hex(0x686868, 0.2)), t({"lineGraph"})),
        shape("background graph", pair(black(), black(0.7)), t({"backgroundGraphImage"})),
        shape("decor line", pair(black(0.5), white(0.5)), t({"separatorImage"})),
        shape("title background", pair(black(0.3), white(0.1)), t({"backgroundAlphaView"})),
        label("cpu value", f, 8, both(hex(0xFFC300)), t({"cpuValueLabel"})),
        label("cpu values", f, 8, both(hex(0xFFC300)), t({"cpuValuesLabel"})),
        label("temperature value", f, 8, pair(black(), white()), t({"temperatureValueLabel"})),
        label("temperature values", f, 8, pair(black(), white()), t({"temperatureValuesLabel"})),
        label("cpu title", f, 10, pair(black(), white()), t({"titleLabel"})),
        background(),
    };
}

// Only the temperature bar has a border; std::nullopt leaves the cpu bar without one. The four
// texts are bordered labels, so each carries a stroke colour as well as a text colour.
std::vector<Entry> variant7()
{
    const QString f = QStringLiteral("SF Compact Rounded Black");
    return {
        opacity(),
        progress("temperature", both(hex(0xF4BB40)), pair(black(0.4), white(0.1)), pair(black(0.4), white(0.4)),
                 t({"temperatureLoadLine"})),
        progress("cpu", both(hex(0x19E2B2)), pair(black(0.4), white(0.1)), std::nullopt, t({"cpuLoadLine"})),
        bordered("temp title", f, 18, t({"tempTitle"})),
        bordered("temp value", f, 18, t({"temperatureLabel"})),
        bordered("cpu title", f, 18, t({"cpuTitle"})),
        bordered("cpu value", f, 18, t({"fullCPULoadLabel"})),
        background(),
    };
}

// The background row is adjusted first but listed last, which keeps its place in the panel order.
// It targets two inner views instead of the content view, with black at 0.75 or 0.25 alpha and a
// radius of 16; the stroke stays transparent.
std::vector<Entry> variant8()
{
    Entry back = background(t({"backgroundTemperatureView", "backgroundCPUView"}));
    back.primary = pair(black(0.75), black(0.25));
    back.cornerRadius = 16;
    return {
        opacity(),
        label("cpu value", QStringLiteral("SF Compact Display Semibold"), 32, both(white()), t({"fullCPULoadLabel"})),
        label("cpu title", QStringLiteral("Russo One"), 20, both(hex(0xF6D098)), t({"cpuTitleLabel"})),
        label("temp value", QStringLiteral("SFCompactDisplay-Bold"), 20, both(white()), t({"temperatureLabel"})),
        label("temp title", QStringLiteral("Russo One"), 16, both(hex(0xF6D098)), t({"temperatureTitleLabel"})),
        back,
    };
}

} // namespace

const std::vector<Entry> &table(int variant)
{
    // Built on the first call and kept until the program ends, so references and row pointers
    // handed out stay valid. The index is the variant number: slot 0 is the empty list used for
    // unknown variants, and a ninth variant would need a larger array and a wider range check.
    static const std::vector<Entry> tables[9] = {
        {}, variant1(), variant2(), variant3(), variant4(), variant5(), variant6(), variant7(), variant8(),
    };
    // Without this test a negative number or 9 would read outside the array.
    if (variant < 1 || variant > 8)
        return tables[0];
    return tables[variant];
}

// Row order is the only source of this order, so moving a row in a variant function moves it here
// too.
QStringList sortTitles(int variant)
{
    QStringList keys;
    for (const Entry &e : table(variant))
        keys << e.key;
    return keys;
}

// Exact, case-sensitive match, and the first row wins if a key is repeated. find(3, "cpu graph")
// gives a row, while find(3, "load graph") gives nullptr because only variants 1 and 2 use that
// key.
const Entry *find(int variant, const QString &key)
{
    for (const Entry &e : table(variant)) {
        if (e.key == key)
            return &e;
    }
    return nullptr;
}

// Each name appears once, in order of first use: variant 5 has three label rows but gives two
// names. defaultAppereance tests every one of them, so adding a font to a row also adds a
// condition for that variant's default record.
QStringList fontNames(int variant)
{
    QStringList names;
    for (const Entry &e : table(variant)) {
        if (!e.fontName.isEmpty() && !names.contains(e.fontName))
            names << e.fontName;
    }
    return names;
}

} // namespace CPUDefaultLooks
