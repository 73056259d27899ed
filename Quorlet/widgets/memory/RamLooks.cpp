/*
 * Holds the default looks of the memory variants as data: a table of named elements with their
 * fonts and colours per variant, and the order in which some variants list them. The tables are
 * built together on the first lookup and then shared for the rest of the run. An element's name is
 * what ties a table entry to the order list.
 */
#include "widgets/memory/RamLooks.h"

#include <QMap>

using namespace SystemLooks;

namespace RamLooks {

namespace {
const QColor black = Qt::black;
const QColor white = Qt::white;

QMap<int, Table> makeTables()
{
    QMap<int, Table> t;
    // This amber equals RamFormatting::defaultAmber, and that match is what makes the bar change
    // colour by level. If one is edited without the other, the bar keeps a single colour.
    t[1] = {opacity(),
            progress("progress", same(QColor::fromRgbF(1.0f, 0.722f, 0.0f)), blackWhite(0.1), std::nullopt, "Color"),
            label("value", "SF Pro Display Heavy", 10, same(black)),
            label("ram", "SF Pro Display Heavy", 16, Pair{black, white}),
            background()};
    t[2] = {opacity(),
            label("ram", "SFCompactDisplay-Bold", 10, hex(0x000000, 0xAAAAAA)),
            label("value", "SFCompactDisplay-Bold", 10, hex(0x994A00, 0x994A00)),
            shape("progress", hex(0x000000, 0xAAAAAA)),
            shape("border", hex(0x000000, 0xAAAAAA)),
            background()};
    t[4] = {opacity(),
            progress("progress", blackWhite(0.1), blackWhite(0.1), std::nullopt, "Color"),
            label("ram", "SFCompactDisplay-Bold", 16, Pair{black, white}),
            label("used memory", "SFCompactDisplay-Bold", 16, Pair{black, white}),
            label("total memory", "SFProDisplay-Semibold", 12, Pair{black, white}),
            background()};
    // The track uses the bar's own colours at 0.3 alpha, so a new green has to be entered in both
    // shapes.
    t[5] = {opacity(),
            label("title", "SourceCodePro-Black", 16, hex(0x000000, 0x13EC00)),
            label("value", "SourceCodePro-Regular", 14, hex(0x000000, 0x13EC00)),
            shape("progress background", Pair{withAlpha(black, 0.3), withAlpha(QColor(0x13EC00), 0.3)}),
            shape("progress", hex(0x000000, 0x13EC00)),
            background()};
    t[6] = {opacity(),
            shape("progress", Pair{black, white}),
            shape("progress background", blackWhite(0.3)),
            shape("border", blackWhite(0.3)),
            label("title", "SFCompactDisplay-Bold", 12, blackWhite(0.5)),
            label("value", "D-DINCondensed-Bold", 36, Pair{black, white}),
            label("percent", "D-DINCondensed-Bold", 14, Pair{black, white}),
            background()};
    // Shared by the three outlined texts, so their strokes stay alike.
    const Pair stroke{withAlpha(black, 0.4), withAlpha(black, 0.6)};
    t[7] = {opacity(),
            shape("critical level", same(QColor(0xE26117))),
            progress("progress", same(QColor(0x19E2B2)), Pair{withAlpha(black, 0.4), withAlpha(white, 0.1)},
                     Pair{withAlpha(black, 0.4), withAlpha(white, 0.1)}, "Normal level color"),
            bordered("title", "SF Compact Rounded Bold", 18, same(white), stroke),
            bordered("value", "SF Compact Rounded Bold", 18, same(white), stroke),
            bordered("free space", "SF Compact Rounded Bold", 18, same(white), stroke),
            background()};
    t[8] = {opacity(),
            label("title", "Russo One", 16, std::nullopt),
            label("value", "SF Pro Display Semibold", 16, same(white)),
            shape("top background", same(withAlpha(black, 0.25))),
            dimmedBackground()};
    return t;
}
} // namespace

const Table &table(int variant)
{
    // Both objects are static because a reference is returned and has to outlive the call; a
    // variant without an entry, such as 3, gets the empty table.
    static const QMap<int, Table> tables = makeTables();
    static const Table empty;
    auto it = tables.constFind(variant);
    return it == tables.constEnd() ? empty : *it;
}

QStringList sortTitles(int variant)
{
    // The titles repeat the element names of makeTables in the same order, so an element that is
    // added or renamed there needs the same change here.
    switch (variant) {
    case 1: return {"opacity", "progress", "value", "ram", "background"};
    case 4: return {"opacity", "progress", "ram", "used memory", "total memory", "background"};
    case 6: return {"opacity", "progress", "progress background", "border", "title", "value", "percent", "background"};
    case 7: return {"opacity", "critical level", "progress", "title", "value", "free space", "background"};
    default: return {};
    }
}

} // namespace RamLooks
