/*
 * Holds the default look of each disk design as a table of entries, along with the order in which
 * its elements are listed. table() builds all eight on first use and returns a shared one by
 * number, which HDDContentView::defaultAppereance turns into an appearance. The entry keys tie the
 * two sides together: they must match the strings tested in the variantViews methods, since an
 * unknown key there gives an empty list and no error.
 */
#include "widgets/disk/HDDLooks.h"

#include <QMap>

using namespace SystemLooks;

namespace HDDLooks {

namespace {
const QColor black = Qt::black;
const QColor white = Qt::white;

// Builds an entry by hand with red as the primary and green as the secondary pair. Swapping the
// arguments compiles without complaint, so mind the order.
Entry priceChange(const QString &key, Pair red, Pair green)
{
    Entry e;
    e.key = key;
    e.kind = Kind::PriceChange;
    e.primary = red;
    e.secondary = green;
    return e;
}

QMap<int, Table> makeTables()
{
    // Black as the first colour of the pair and white as the second, shared by most text and icon
    // entries.
    const Pair bw{black, white};
    QMap<int, Table> t;
    t[1] = {opacity(), shape("disk icon", bw),
            label("disk name", "SF Pro Display Semibold", 12, bw),
            label("value", "SF Pro Display", 10, bw),
            progress("progress", bw, blackWhite(0.1), std::nullopt, "Normal Level Color"),
            shape("critical level", same(QColor(0xEA0E0E))), background()};
    t[2] = {opacity(), label("disk name", "SFCompactDisplay-Bold", 10, hex(0x000000, 0xAAAAAA)),
            label("value", "SFCompactDisplay-Bold", 10, hex(0x994A00, 0x994A00)),
            shape("progress", hex(0x000000, 0xAAAAAA)), shape("border", hex(0x000000, 0xAAAAAA)), background()};
    // Kept in a variable because one more field has to be set before it goes into the table.
    Entry pie = progress("progress", blackWhite(0.19), blackWhite(0.0), bw, "Color");
    pie.invertAvailableKeys = true;
    t[3] = {opacity(), label("disk name", "SFCompactDisplay-Bold", 12, bw),
            label("value", "SFCompactDisplay-Regular", 10, bw), pie, background()};
    // Copies the usual background and changes only its colours and corner radius, so its other
    // fields stay the same as in the other designs.
    Entry clear = background();
    clear.primary = same(QColor(Qt::transparent));
    clear.secondary = same(QColor(Qt::transparent));
    clear.cornerRadius = 8;
    t[4] = {opacity(), label("disk name", "SFCompactDisplay-Bold", 18, bw),
            label("used space", "SFCompactDisplay-Bold", 16, bw),
            label("total space", "SFCompactDisplay-Semibold", 12, bw),
            label("value", "SFCompactDisplay-Bold", 18, bw),
            progress("progress", blackWhite(0.1), blackWhite(0.1), std::nullopt, "Color"), clear};
    // The name and value get a font but no colours; HDDContentView5 applies the "progress" and
    // "critical level" entries to those labels too.
    t[5] = {opacity(), label("disk name", "SourceCodePro-Regular", 10, std::nullopt),
            label("value", "SourceCodePro-Regular", 14, std::nullopt),
            label("title", "SourceCodePro-Black", 16, hex(0x000000, 0x13EC00)),
            progress("progress", hex(0x000000, 0x13EC00),
                     Pair{withAlpha(black, 0.1), withAlpha(QColor(0x13EC00), 0.1)}, std::nullopt,
                     "Normal Level Color"),
            shape("separator", hex(0x000000, 0x13EC00)), shape("critical level", same(QColor(0xFF390E))),
            background()};
    t[6] = {opacity(), label("disk name", "SFCompactDisplay-Bold", 12, bw),
            label("value", "SFCompactDisplay-Medium", 12, blackWhite(0.7)),
            progress("progress", Pair{withAlpha(QColor(0x2F7A00), 0.4), withAlpha(QColor(0xA0D800), 0.4)},
                     Pair{withAlpha(QColor(0x2F7A00), 0.2), withAlpha(QColor(0xA0D800), 0.2)}, std::nullopt,
                     "Normal Level Color"),
            priceChange("disk icon", same(QColor(0xFF390E)), hex(0x2F7A00, 0xA0D800)),
            shape("critical level", same(QColor(0xFF390E))), background()};
    // The outline shared by both texts of design 7: black in either case, at 0.4 and at 0.6
    // opacity.
    const Pair stroke{withAlpha(black, 0.4), withAlpha(black, 0.6)};
    t[7] = {opacity(), bordered("disk name", "SFCompactRounded-Bold", 16, same(white), stroke),
            bordered("value", "SF Compact Rounded Black", 18, same(white), stroke),
            progress("progress", same(QColor(0x19E2B2)), Pair{withAlpha(black, 0.4), withAlpha(white, 0.2)},
                     Pair{withAlpha(black, 0.4), withAlpha(white, 0.1)}, "Normal Level Color"),
            shape("critical level", same(QColor(0xE26117))), background()};
    // A single text entry, since HDDContentView8 answers to "disk info" for both of its labels.
    t[8] = {opacity(), label("disk info", "SF Pro Display Semibold", 14, same(white)), dimmedBackground()};
    return t;
}
} // namespace

// The reference stays valid for the rest of the run, as both objects behind it are static and
// const.
const Table &table(int variant)
{
    static const QMap<int, Table> tables = makeTables();
    // An unknown number, such as 0 or 9, needs a lasting object to refer to; a temporary would
    // dangle.
    static const Table empty;
    auto it = tables.constFind(variant);
    return it == tables.constEnd() ? empty : *it;
}

// The strings are the keys of the tables above in a different order, so an element added to a
// table has to be added here as well.
QStringList sortTitles(int variant)
{
    switch (variant) {
    case 1: return {"opacity", "disk icon", "progress", "critical level", "disk name", "value", "background"};
    case 2: return {"opacity", "border", "progress", "disk name", "value", "background"};
    case 3: return {"opacity", "progress", "disk name", "value", "background"};
    case 4: return {"opacity", "progress", "disk name", "value", "used space", "total space", "background"};
    case 5: return {"opacity", "separator", "progress", "critical level", "title", "disk name", "value", "background"};
    case 6: return {"opacity", "disk icon", "progress", "critical level", "disk name", "value", "background"};
    case 7: return {"opacity", "progress", "critical level", "disk name", "value", "background"};
    // Covers design 8 and any unknown number.
    default: return {};
    }
}

} // namespace HDDLooks
