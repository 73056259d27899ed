/*
 * Holds the fonts, sizes and colours of the eight clock skins as tables of keyed entries and turns
 * a skin's table into an appearance object. build() gets the table for a skin number from table(),
 * which fills all eight on its first call, hands it to SystemLooks and then adjusts skin 7 alone.
 * sortTitles() spells its keys out separately, so a key renamed in a table must be renamed there
 * too.
 */
#include "widgets/clock/ClockLooks.h"

#include "appearance/WidgetAppereanceInfo.h"
#include "appearance/WidgetStockPriceChangeAppereanceConfig.h"

#include <QMap>

using namespace SystemLooks;

namespace ClockLooks {

namespace {
const QColor black = Qt::black;
const QColor white = Qt::white;

QMap<int, Table> makeTables()
{
    QMap<int, Table> t;
    const Pair bw{black, white};
    t[1] = {opacity(),
            label("am / pm", "SF Compact Display Bold", 38, bw),
            label("location", "SF Compact Display Medium", 18, bw),
            label("date", "SF Compact Display Bold", 38, bw),
            label("time", "SF Compact Display Bold", 108, bw),
            background()};
    // Brown has the same value on both sides, so the hour parts and the second point keep their
    // colour when the pair switches, while grey goes from black to 0xAAAAAA.
    const Pair grey = hex(0x000000, 0xAAAAAA), brown = hex(0x994A00, 0x994A00);
    t[2] = {opacity(),
            shape("clock face", grey),
            shape("hour line", brown),
            shape("minute line", grey),
            shape("second point", brown),
            label("am / pm", "SFCompactDisplay-Bold", 32, grey),
            label("location", "SFProDisplay-Semibold", 32, bw),
            label("hour time", "SFCompactDisplay-Bold", 60, brown),
            label("minute time", "SFCompactDisplay-Bold", 60, grey),
            background()};
    t[3] = {opacity(),
            label("am / pm", "RobotoSlab-Bold", 32, bw),
            label("location", "RobotoSlab-Bold", 16, bw),
            label("date", "RobotoSlab-Bold", 32, bw),
            label("time", "RobotoSlab-Bold", 60, bw),
            background()};
    t[4] = {opacity(),
            label("am / pm", "SFCompactDisplay-Bold", 42, bw),
            label("location", "SFCompactDisplay-Bold", 24, bw),
            label("date", "SFCompactDisplay-Heavy", 42, bw),
            label("time", "SFCompactDisplay-Bold", 200, bw),
            background()};
    const Pair green = hex(0x000000, 0x13EC00);
    t[5] = {opacity(),
            shape("separator", green),
            label("am / pm", "SourceCodePro-Black", 16, green),
            label("location", "SourceCodePro-Bold", 14, green),
            label("time", "SourceCodePro-Bold", 100, green),
            label("uptime", "SourceCodePro-Bold", 14, green),
            background()};
    const Pair cyan = hex(0x000000, 0x18FEFE);
    // With alpha 0 the first colour of the pair draws nothing, so the glow shows only with the
    // second, as cyan at 0.3.
    t[6] = {opacity(),
            shape("shadow", Pair{withAlpha(black, 0), withAlpha(QColor(0x18FEFE), 0.3)}),
            label("am / pm", "D-DINCondensed-Bold", 32, cyan),
            label("time", "D-DINCondensed-Bold", 120, cyan),
            label("colon", "D-DINCondensed-Bold", 90, cyan),
            label("location", "D-DINCondensed-Bold", 18, cyan),
            background()};
    const Pair timeStroke{withAlpha(black, 0.4), withAlpha(white, 0.2)};
    // Filled in by hand because it carries two colour pairs, primary and secondary, and a kind of
    // its own. The key must stay "shadow", since build() looks the entry up by that string.
    Entry shadow;
    shadow.key = QStringLiteral("shadow");
    shadow.kind = Kind::PriceChange;
    shadow.primary = same(QColor(0xFFB800));
    shadow.secondary = same(QColor(0x0047FF));
    t[7] = {opacity(),
            bordered("time", "Rowdies Bold", 96, same(white), timeStroke),
            bordered("am / pm", "Rowdies Bold", 24, same(white), timeStroke),
            bordered("bottom", "SF Compact Rounded Black", 24, same(white), same(withAlpha(black, 0.4))),
            shape("lines", Pair{withAlpha(black, 0.4), withAlpha(white, 0.1)}),
            shadow,
            background()};
    t[8] = {opacity(), label("location", "SF Pro Display Regular", 12, same(white)), background()};
    return t;
}
} // namespace

// An unknown number, such as 0 or 9, gives an empty table. Both tables are static and unchanged
// after the first call, so the returned reference stays valid between calls.
const Table &table(int variant)
{
    static const QMap<int, Table> tables = makeTables();
    static const Table empty;
    auto it = tables.constFind(variant);
    return it == tables.constEnd() ? empty : *it;
}

QStringList sortTitles(int variant)
{
    switch (variant) {
    case 1: return {"opacity", "am / pm", "location", "date", "time", "background"};
    case 2: return {"opacity", "clock face", "hour line", "minute line", "second point", "am / pm", "location",
                    "hour time", "minute time", "background"};
    case 3: return {"opacity", "am / pm", "location", "date", "time", "values", "background"};
    case 4: return {"opacity", "am / pm", "location", "date", "time", "background"};
    case 5: return {"opacity", "separator", "am / pm", "location", "time", "uptime", "background"};
    case 6: return {"opacity", "shadow", "am / pm", "time", "colon", "location", "background"};
    // Numbers outside 1 to 8 end up here as well, so an empty list does not prove that the skin
    // exists.
    default: return {}; // skins 7 and 8 give no order
    }
}

std::shared_ptr<WidgetAppereanceInfo> build(int variant)
{
    auto look = SystemLooks::build(table(variant));
    if (look && variant == 7) {
        // The cast gives null if the entry is absent or of another type, and the titles are then
        // left alone. Skin 6 also has a "shadow" key, but as a plain shape, hence the check for 7.
        if (auto shadow = std::dynamic_pointer_cast<WidgetStockPriceChangeAppereanceConfig>(
                look->config(QStringLiteral("shadow")))) {
            shadow->customStockRedTitle = QStringLiteral("AM shadow");
            shadow->customStockGreenTitle = QStringLiteral("PM shadow");
        }
    }
    return look;
}

} // namespace ClockLooks
