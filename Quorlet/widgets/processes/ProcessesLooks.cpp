/*
 * Holds the default looks of the processes variants as tables of entries and turns one table into
 * an appearance record. The tables are made once, on first use, and are then shared read-only by
 * later calls. Building runs the common table builder first and then goes over the same entries
 * again to give the price-change elements their font. A caller has to expect a null record.
 */
#include "widgets/processes/ProcessesLooks.h"

#include "appearance/FontResolver.h"
#include "appearance/WidgetAppereanceInfo.h"
#include "appearance/WidgetStockPriceChangeAppereanceConfig.h"

#include <QMap>

using namespace SystemLooks;

namespace ProcessesLooks {

namespace {
const QColor black = Qt::black;
const QColor white = Qt::white;

// The first colour pair goes into the primary slot and the second into the secondary one. The font
// name and size stored here are read again in build(), which sets the face on the finished
// element.
Entry priceChange(const QString &key, const QString &font, double size, Pair red, Pair green)
{
    Entry e;
    e.key = key;
    e.kind = Kind::PriceChange;
    e.fontName = font;
    e.fontSize = size;
    e.primary = red;
    e.secondary = green;
    return e;
}

// The map key is the variant number, 1 to 8. An entry's key must stay unique within its table,
// since build() finds the finished element by it.
QMap<int, Table> makeTables()
{
    const Pair bw{black, white};
    const QString sys = QLatin1String(systemFontName);
    QMap<int, Table> t;
    t[1] = {opacity(), label("header", "SF Compact Display Bold", 12, bw), label("table", sys, 12, bw), background()};
    t[2] = {opacity(), label("header", "SFCompactDisplay-Bold", 12, hex(0x000000, 0xAAAAAA)),
            label("table", sys, 12, hex(0x000000, 0xAAAAAA)), background()};
    t[3] = {opacity(), label("header", "SFCompactDisplay-Bold", 12, bw), label("table", sys, 12, bw),
            priceChange("total label", "SFCompactDisplay-Bold", 12, same(QColor(0xFF644E)), hex(0x5AA000, 0x9DCE18)),
            background()};
    // Starts as the common background entry and replaces its two colour pairs and corner radius;
    // only variant 4 uses the result. Each pair keeps its hue and goes from an alpha of 0.1 in the
    // primary slot to 0 in the secondary.
    Entry panel = background();
    panel.primary = Pair{withAlpha(black, 0.1), withAlpha(white, 0.1)};
    panel.secondary = Pair{withAlpha(black, 0), withAlpha(white, 0)};
    panel.cornerRadius = 8;
    t[4] = {opacity(), label("header", "SFCompactDisplay-Bold", 14, bw), label("table", "SFCompactDisplay-Bold", 14, bw),
            label("stats", "SFCompactDisplay-Bold", 16, bw),
            priceChange("total", "SFCompactDisplay-Bold", 16, same(QColor::fromRgbF(1.0f, 0.39108574f, 0.30703217f)),
                        hex(0x477D00, 0x90E920)),
            panel};
    // QColor ignores the alpha byte of a plain RGB number, so this is opaque; the fainter greens
    // below set their alpha explicitly.
    const QColor green(0x13EC00);
    t[5] = {opacity(), label("title", "SourceCodePro-Black", 16, hex(0x000000, 0x13EC00)),
            label("not select button text", "SFCompactDisplay-Bold", 14, hex(0x000000, 0x13EC00)),
            label("select button text", "SFCompactDisplay-Bold", 14, Pair{white, black}),
            shape("select button color", hex(0x000000, 0x13EC00)),
            shape("not select button color", Pair{withAlpha(black, 0.25), withAlpha(green, 0.25)}),
            label("table text", "SourceCodePro-Regular", 14, hex(0x000000, 0x13EC00)),
            label("number table text", "SourceCodePro-Regular", 14, Pair{withAlpha(black, 0.5), withAlpha(green, 0.5)}),
            shape("separate", hex(0x000000, 0x13EC00)),
            shape("table background", Pair{withAlpha(black, 0.1), withAlpha(green, 0.1)}), background()};
    const QColor cyan(0x18FEFE);
    // The black is made with fromRgb because a literal zero passed to the QColor constructor could
    // also be read as a null string pointer.
    t[6] = {opacity(), label("title", "SFProDisplay-Bold", 12, bw),
            label("title table", "SFCompactDisplay-Bold", 10, Pair{QColor::fromRgb(0x000000), cyan}),
            label("value table", "SFCompactDisplay-Bold", 10, blackWhite(0.75)),
            shape("gradient", same(withAlpha(cyan, 0.1))), background()};
    const Pair stroke = same(withAlpha(black, 0.4));
    t[7] = {opacity(), bordered("title", "SF Compact Rounded Black", 18, same(white), stroke),
            bordered("table", "SF Compact Rounded Bold", 14, same(white), stroke),
            shape("header", Pair{withAlpha(black, 0.75), withAlpha(white, 0.1)}), background()};
    // The header title is given no colour in this table, unlike the other text entries.
    t[8] = {opacity(), label("header title", "Russo One", 16, std::nullopt),
            label("header cpu/ram", "SF Compact Display Regular", 15, same(QColor(0xF8F8F8))),
            label("row application", "SFCompactDisplay-Regular", 16, same(white)),
            label("row cpu/ram", "SFCompactDisplay-Regular", 16, same(white)),
            shape("separator", same(withAlpha(white, 0.15))), dimmedBackground()};
    return t;
}
} // namespace

// The reference stays valid until the program ends, so callers may keep it. An unknown variant
// gets one shared empty table, not an error.
const Table &table(int variant)
{
    static const QMap<int, Table> tables = makeTables();
    static const Table empty;
    auto it = tables.constFind(variant);
    return it == tables.constEnd() ? empty : *it;
}

std::shared_ptr<WidgetAppereanceInfo> build(int variant)
{
    const Table &t = table(variant);
    // Skin 8 also needs this face to exist, though no element uses it.
    if (variant == 8 && !FontResolver::isAvailable(QStringLiteral("SF Compact Display Regular")))
        return nullptr;
    // The record is new for each call, so changing fonts in it below leaves the shared table as it
    // was.
    auto info = SystemLooks::build(t);
    if (!info)
        return nullptr;
    for (const Entry &e : t) {
        // Only variants 3 and 4 have price-change entries; for the others this loop changes
        // nothing.
        if (e.kind != Kind::PriceChange || e.fontName.isEmpty())
            continue;
        // A missing element or one of another type makes the cast null and is skipped. In variant
        // 3, "total label" gets SFCompactDisplay-Bold at 12 here.
        if (auto cfg = std::dynamic_pointer_cast<WidgetStockPriceChangeAppereanceConfig>(info->config(e.key)))
            cfg->font = FontPair::withFace(e.fontName, e.fontSize);
    }
    return info;
}

} // namespace ProcessesLooks
