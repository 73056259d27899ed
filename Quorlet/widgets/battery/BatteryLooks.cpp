/*
 * Supplies the default appearance of each battery variant as a table of keyed entries and turns it
 * into an appearance record. The tables are filled once, on the first request, and handed out by
 * reference afterwards. Building a record takes a variant's table through SystemLooks::build, then
 * adjusts the charge-level configs it finds by key. The key strings are the only link between the
 * tables, those lookups and the panel order, so a renamed key has to change in all three places.
 */
#include "widgets/battery/BatteryLooks.h"

#include "appearance/WidgetAppereanceInfo.h"
#include "appearance/WidgetShapeAppereanceConfig.h"
#include "appearance/WidgetStockPriceChangeAppereanceConfig.h"

#include <QMap>

using namespace SystemLooks;

namespace BatteryLooks {

namespace {
const QColor black = Qt::black;
const QColor white = Qt::white;

// The critical colours go into primary and the normal ones into secondary; build gives the two
// colours their titles to match.
Entry priceChange(const QString &key, Pair red, Pair green)
{
    Entry e;
    e.key = key;
    e.kind = Kind::PriceChange;
    e.primary = red;
    e.secondary = green;
    return e;
}

// Starts from the common background entry, so what isn't overwritten here stays as in the other
// variants. The second colour is fully transparent.
Entry tintedBackground(Pair fill, int radius)
{
    Entry e = background();
    e.primary = fill;
    e.secondary = same(QColor(Qt::transparent));
    e.cornerRadius = radius;
    return e;
}

QMap<int, Table> makeTables()
{
    QMap<int, Table> t;
    // The order inside the pair matters: black first, white second, as in the explicit pairs
    // further down.
    const Pair bw{black, white};
    t[1] = {opacity(),
            label("actual charge", "SF Pro Display Heavy", 16, bw),
            label("time", "SF Pro Display Regular", 12, bw),
            priceChange("charge level", same(QColor(0xFF1200)), bw),
            shape("charge level (charging)", hex(0x76A700, 0xD5FF00)),
            shape("battery icon", bw),
            background()};
    t[2] = {opacity(),
            shape("plus icon", hex(0x000000, 0xAAAAAA)),
            shape("minus icon", hex(0x000000, 0xAAAAAA)),
            shape("charge icon", hex(0x000000, 0xAAAAAA)),
            progress("charge level", same(QColor(0x994A00)), hex(0x000000, 0xAAAAAA), std::nullopt, "Level"),
            background()};
    t[3] = {opacity(),
            label("actual charge", "SF Compact Display Bold", 16, bw),
            progress("charge level", bw, blackWhite(0.15), std::nullopt, "Level"),
            shape("charge icon", hex(0x5AA000, 0x9DCE18)),
            background()};
    t[4] = {opacity(),
            label("time", "SFProDisplay-Semibold", 16, bw),
            label("actual charge", "SFCompactDisplay-Bold", 24, bw),
            priceChange("charge level", same(QColor(0xFF4B3E)), Pair{withAlpha(black, 0.1), withAlpha(white, 0.2)}),
            shape("charge icon", bw),
            shape("charge level (charging)", same(QColor(0x477D00))),
            tintedBackground(blackWhite(0.1), 8)};
    t[5] = {opacity(),
            shape("indicator", hex(0x000000, 0x13EC00)),
            shape("charge level", hex(0x000000, 0x13EC00)),
            shape("charge icon", hex(0x000000, 0x13EC00)),
            background()};
    t[6] = {opacity(),
            label("actual charge", "SFCompactDisplay-Bold", 11, bw),
            shape("border", blackWhite(0.3)),
            priceChange("charge level", same(QColor(0xAA1313)), same(QColor(0xC57124))),
            background()};
    t[7] = {opacity(),
            bordered("actual charge", "SF Compact Rounded Black", 32, same(white), same(withAlpha(black, 0.4))),
            progress("charge level", Pair{withAlpha(black, 0.4), withAlpha(white, 0.2)},
                     same(QColor::fromRgbF(1.0f, 0.76505429f, 0.0f)), std::nullopt, "Level"),
            background()};
    t[8] = {opacity(),
            label("actual charge", "SF Compact Display Semibold", 24, same(white)),
            label("charging", "SF Pro Display Regular", 12, same(withAlpha(white, 0.5))),
            dimmedBackground()};
    return t;
}
} // namespace

// The escape makes the Cyrillic letter visible in the source. A Latin C would look the same on
// screen but compare unequal to the stored title.
QString criticalLevelTitle()
{
    return QStringLiteral("\u0421ritical level");
}

const Table &table(int variant)
{
    // Both statics live until the program ends, so the returned reference stays valid. An unknown
    // variant, say 9, gets the shared empty table.
    static const QMap<int, Table> tables = makeTables();
    static const Table empty;
    auto it = tables.constFind(variant);
    return it == tables.constEnd() ? empty : *it;
}

std::shared_ptr<WidgetAppereanceInfo> build(int variant)
{
    auto look = SystemLooks::build(table(variant));
    if (!look)
        return nullptr;
    // The cast gives null when the key is absent, as in variant 8, or when its config is of
    // another type, so such looks pass through untouched. Variants 1, 4 and 6 declare this key as
    // a price change.
    if (auto level = std::dynamic_pointer_cast<WidgetStockPriceChangeAppereanceConfig>(look->config("charge level"))) {
        level->customStockRedTitle = criticalLevelTitle();
        level->customStockGreenTitle = QStringLiteral("Normal level");
    }
    // Only variants 1 and 4 have this key, a separate colour beside their ordinary charge level.
    if (auto charging = std::dynamic_pointer_cast<WidgetShapeAppereanceConfig>(look->config("charge level (charging)")))
        charging->isCharging = true;
    return look;
}

QStringList sortTitles(int variant)
{
    // Each list holds the same keys as that variant's table in a different order, so a key added
    // there needs a place here too.
    switch (variant) {
    case 1: return {"opacity", "charge level (charging)", "charge level", "battery icon", "actual charge", "time",
                    "background"};
    case 2: return {"opacity", "charge level", "charge icon", "plus icon", "minus icon", "background"};
    case 3: return {"opacity", "charge level", "charge icon", "actual charge", "background"};
    case 4: return {"opacity", "charge level (charging)", "charge level", "charge icon", "actual charge", "time",
                    "background"};
    case 5: return {"opacity", "charge level", "charge icon", "indicator", "background"};
    case 6: return {"opacity", "border", "charge level", "actual charge", "background"};
    default: return {};
    }
}

} // namespace BatteryLooks
