/*
 * Holds the default look of network-data variants 1 to 8 as tables of named elements with their
 * fonts, sizes and colour pairs. makeTables() fills the map once, table() hands out references
 * into it, and build() passes one variant's table on to SystemLooks to get an appearance object.
 * sortTitles() stands apart from that path and lists element names in a fixed order for variants
 * 2, 5 and 6.
 */
#include "widgets/networkdata/NetworkDataLooks.h"

#include <QMap>

using namespace SystemLooks;

namespace NetworkDataLooks {

namespace {
const QColor black = Qt::black;
const QColor white = Qt::white;

// The map key is the variant number that table(), build() and sortTitles() take. An element's name
// is repeated in sortTitles() where the variant has a list there, so rename it in both places.
QMap<int, Table> makeTables()
{
    QMap<int, Table> t;
    const Pair bw{black, white};
    t[1] = {opacity(),
            label("title", "SF Pro Display Semibold", 14, bw),
            label("total", "SF Pro Display Bold", 16, bw),
            progress("lines", Pair{withAlpha(black, 0.1), withAlpha(white, 0.1)}, bw, std::nullopt, QString()),
            background()};
    const Pair gray = hex(0x000000, 0xAAAAAA);
    // This local hides the SystemLooks::bordered function for the rest of the body, which is why
    // variant 7 calls it by its qualified name.
    Entry bordered = background();
    bordered.primary = same(QColor(Qt::transparent));
    bordered.secondary = gray;
    t[2] = {opacity(),
            label("title", "SFCompactDisplay-Bold", 10, gray),
            label("total", "SFCompactDisplay-Bold", 16, gray),
            label("date", "SFProDisplay-Regular", 8, gray),
            label("value", "SFProDisplay-Regular", 8, gray),
            progress("graph", Pair{withAlpha(black, 0.3), withAlpha(QColor(0xAAAAAA), 0.3)}, gray, gray, "Lines"),
            shape("active graph", same(QColor(0x994A00))),
            bordered};
    // The opaque pair stands first in this progress entry and the faint one second, the reverse of
    // variants 1, 2 and 4, so the arguments can't be copied across unchanged.
    t[3] = {opacity(),
            label("title", "SFCompactDisplay-Regular", 12, Pair{black, withAlpha(white, 0.5)}),
            label("total", "SFProDisplay-Bold", 16, bw),
            progress("graph", hex(0x000000, 0x9DCE18), Pair{withAlpha(black, 0.1), withAlpha(white, 0.1)},
                     std::nullopt, "Line"),
            background()};
    // The reverse of variant 2's background: a faint primary colour with a transparent secondary
    // one, and corners of 8.
    Entry panel4 = background();
    panel4.primary = Pair{withAlpha(black, 0.15), withAlpha(white, 0.15)};
    panel4.secondary = same(QColor(Qt::transparent));
    panel4.cornerRadius = 8;
    t[4] = {opacity(),
            label("title", "SFProDisplay-Bold", 12, Pair{black, withAlpha(white, 0.75)}),
            label("total", "SFProDisplay-Bold", 16, bw),
            progress("graph", Pair{withAlpha(black, 0.15), withAlpha(white, 0.15)}, bw, std::nullopt, QString()),
            shape("point", hex(0x477D00, 0x90E920)),
            panel4};
    const Pair G = hex(0x000000, 0x13EC00);
    // One pair serves the texts, the lines and the separator, so changing G recolours them
    // together.
    t[5] = {opacity(),
            label("title", "SourceCodePro-Bold", 16, G),
            label("total", "SourceCodePro-Bold", 16, G),
            progress("lines", G, Pair{withAlpha(black, 0.2), withAlpha(QColor(0x13EC00), 0.2)}, std::nullopt,
                     QString()),
            shape("separate", G),
            background()};
    t[6] = {opacity(),
            label("title", "SFCompactDisplay-Bold", 10, bw),
            label("total", "D-DINCondensed-Bold", 24, hex(0x000000, 0x18FEFE)),
            shape("title background", same(withAlpha(black, 0.1))),
            label("values", "SFCompactDisplay-Medium", 8, same(white)),
            shape("scale", same(withAlpha(white, 0.2))),
            shape("lines", same(white)),
            shape("background graph", Pair{withAlpha(black, 0.7), withAlpha(black, 0.5)}),
            shape("grid", same(withAlpha(white, 0.05))),
            shape("dots color", bw),
            background()};
    // S goes to both texts, while B fills two arguments of the progress entry, so the two pairs
    // can be changed independently.
    const Pair S{withAlpha(black, 0.4), withAlpha(black, 0.2)};
    const Pair B{withAlpha(black, 0.4), withAlpha(white, 0.1)};
    t[7] = {opacity(),
            SystemLooks::bordered("title", "SF Compact Rounded Bold", 14, same(white), S),
            SystemLooks::bordered("total", "SF Compact Rounded Bold", 18, same(white), S),
            progress("lines", same(QColor(0x19E2B2)), B, B, "Color"),
            background()};
    // The title carries no colour pair, and there is no entry for the bars: NetworkDataLine8
    // paints in fixed colours of its own.
    t[8] = {opacity(),
            label("title", "Russo One", 16, std::nullopt),
            label("total", "SF Compact Display Bold", 20, same(white)),
            dimmedBackground()};
    return t;
}
} // namespace

const Table &table(int variant)
{
    // Built on the first call and never changed afterwards, so the returned references stay valid
    // for later callers.
    static const QMap<int, Table> tables = makeTables();
    static const Table empty;
    auto it = tables.constFind(variant);
    // An unknown variant, such as 9, gets the shared empty table instead of a failure, and build()
    // then works from no entries.
    return it == tables.constEnd() ? empty : *it;
}

std::shared_ptr<WidgetAppereanceInfo> build(int variant)
{
    return SystemLooks::build(table(variant));
}

QStringList sortTitles(int variant)
{
    switch (variant) {
    case 2: return {"opacity", "graph", "active graph", "title", "total", "value", "date", "background"};
    case 5: return {"opacity", "separate", "lines", "title", "total", "background"};
    case 6: return {"opacity", "lines", "grid", "scale", "background graph", "dots color", "title background",
                    "values", "title", "total", "background"};
    // Variants without a list of their own, and unknown numbers, get an empty one.
    default: return {};
    }
}

} // namespace NetworkDataLooks
